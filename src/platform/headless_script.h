// The headless driver's script: one command a line, parsed completely before start-up.
// Blank lines and lines whose first non-blank character is `#` are ignored; a trailing
// carriage return is dropped. Dialog answers (`open PATH`, `cancel`) go to their own
// queue in script order; every other command runs in order after start-up.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ScriptOp {
    Key,    // key down of `key`, with `count` as the argument of its command (0: none)
    Click,  // left button down, then up, at (x, y)
    LDown,
    LUp,
    RDown,
    RUp,
    Move,
    Frames,    // run `count` turns of the frame loop
    Timed,     // the same, then print the time they took
    Snapshot,  // write the client image to `path` as PNG
    Stats,     // print the statistics text
    Quit,      // close the window
    Save,      // Ctrl+S with the save dialog answering `path`
    Wheel,     // `count` notches of the mouse wheel at (x, y), > 0 away from the user
    Report,    // print the mesh report of the object as it is now
    Resize,    // the window's client area becomes x by y pixels, as a window resize does
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Frames;
    uint32_t key = 0;        // virtual-key code
    uint32_t modifiers = 0;  // KeyModifier bits held with it
    int x = 0, y = 0;        // client position, -32768 .. 32767
    int64_t count = 0;       // turns, 0 .. 2^31 - 1
    std::string path;
    int line = 0;  // 1-based line of the script
};

// One answer for an open-file dialog: a path, or cancel.
struct DialogAnswer {
    bool cancel = false;
    std::string path;
};

struct ScriptError {
    int line = 0;  // 1-based
    std::string text;
};

struct HeadlessScript {
    std::vector<ScriptCommand> commands;
    std::vector<DialogAnswer> dialog_answers;  // in script order
    std::vector<ScriptError> errors;           // one per malformed line; empty when sound
};

// Parses the whole script text. Paths (`open`, `snapshot`, `save`) are the rest of the
// line after the command word, with surrounding blanks removed, so they may hold spaces.
// A key name may carry the prefixes `Ctrl+` and `Shift+` (either order, any case).
HeadlessScript parse_headless_script(const std::string& text);

// The script commands, a line each with what it does (for `--help`).
std::string script_commands_help_text();

// The virtual-key code of a key name: one letter or digit (its upper-case ASCII code),
// F1 .. F12 (0x70 .. 0x7B), Tab, Space, Esc, Home (0x24), Add (0x6B), Subtract (0x6D), or a code
// 0xNN (one or two hex digits, not 0). Named keys are matched without regard to case.
std::optional<uint32_t> parse_key_name(const std::string& name);

}  // namespace platform
