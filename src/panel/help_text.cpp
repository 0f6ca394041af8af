/*
 * Builds the help text in one pass: controls with a key, controls without one, commands without a
 * button, undo and redo, then the mouse. The first three parts are read from the control and
 * command tables, so they follow changes there; the undo and mouse lines are fixed texts in this
 * code and must be kept in step by hand.
 */
#include "panel/help_text.h"

#include "panel/commands/command_table.h"
#include "panel/control_descriptions.h"
#include "platform/platform.h"

namespace {

struct KeyHelp {
    const char* keys;
    const char* effect;
};

// Undo and redo, which the window procedure takes before any command.
constexpr KeyHelp UNDO_KEYS[] = {
    {"Ctrl+Z", "undo the last command that changed the object"},
    {"Ctrl+Y, Ctrl+Shift+Z", "redo what was undone"},
};

constexpr KeyHelp MOUSE[] = {
    {"click a button", "step the control (press and release on the same button)"},
    {"drag the scroll bar", "scroll the panel; the wheel over the panel does too"},
    {"wheel over the view", "zoom in (away from you) and out"},
    {"drag in the view", "turn the object, with \"rotary\" at \"cust\""},
    {"drag a yellow corner", "move the triangulation area's corner, with \"set t.area\" on"},
    {"drag a yellow marker", "move a vertex, face or edge, with \"edit mesh.\" on"},
    {"drag a control point", "reshape the Bezier surface, with \"b.der.edit\" on"},
    {"drag a curve marker", "move the long pipe's control point, with \"Long pipe\" at \"edit\""},
    {"drag a placement handle", "move or scale the merged object, with \"NextM edit\" on"},
    {"right drag", "pan the texture; turn the curve with \"Long pipe\" at \"edit\""},
    {"hover over a button", "show its name, what it does and its key"},
    {"close the window", "quit, asking first while changes are unsaved, as Esc does"},
};

void add_line(std::string& text, const std::string& left, const std::string& right) {
    std::string line = "  " + left;
    // The right column starts at character 24. "Ctrl+Z" with its indent takes 8 and gets 16
    // spaces; "drag a placement handle" takes 25, so its effect follows after two spaces instead.
    if (line.size() < 24)
        line.resize(24, ' ');
    else
        line += "  ";
    text += line + right + "\n";
}

}  // namespace

std::string keys_and_mouse_help_text(const ControlTable& table) {
    std::string text = "Keys of the panel's controls (a click on the button does the same):\n";
    std::string mouse_only;
    // Control ids start at 1, so the last one equals CONTROL_COUNT.
    for (int i = 1; i <= CONTROL_COUNT; ++i) {
        const ControlId id = static_cast<ControlId>(i);
        // A copy, so trimming the padding leaves the table's label as it is.
        std::string label = table[id].label;
        while (!label.empty() && label.back() == ' ') label.pop_back();
        const std::string keys = control_keys(table, id);
        if (keys.empty()) {
            // Held back and listed together on one line after the controls that have keys.
            mouse_only += (mouse_only.empty() ? "" : ", ") + ("\"" + label + "\"");
            continue;
        }
        add_line(text, keys, "\"" + label + "\": " + control_description(id));
    }
    if (!mouse_only.empty()) text += "  Mouse only: " + mouse_only + "\n";
    text += "Keys without a button:\n";
    // Relies on the command table keeping the controls' rows first; the rows from CONTROL_COUNT on
    // are those without a button.
    for (size_t i = CONTROL_COUNT; i < command_row_count(); ++i) {
        const CommandRow& row = command_rows()[i];
        std::string keys = key_name(row.key);
        // Shift is put on before Ctrl, so a key with both reads "Ctrl+Shift+Z", as in UNDO_KEYS.
        if (row.modifiers & platform::MOD_SHIFT) keys = "Shift+" + keys;
        if (row.modifiers & platform::MOD_CTRL) keys = "Ctrl+" + keys;
        // A row without a help text shows its name.
        add_line(text, keys, row.help ? row.help : row.name);
    }
    for (const KeyHelp& k : UNDO_KEYS) add_line(text, k.keys, k.effect);
    text += "Mouse:\n";
    for (const KeyHelp& m : MOUSE) add_line(text, m.keys, m.effect);
    return text;
}
