// Parser of the headless driver's script (see headless_script.h), a plain function over
// text so that every malformed line can be reported with its number before start-up.
#include "platform/headless_script.h"

#include <cctype>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {

namespace {

// No '\n' here, because parse_headless_script splits the text at it. '\r' counts as blank, so a
// script with CRLF line ends parses the same.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string trim(const std::string& s) {
    // The text kept is [b, e). For a line of blanks only, b reaches e and the result is empty.
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::vector<std::string> split_words(const std::string& s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && is_blank(s[i])) ++i;
        size_t b = i;
        while (i < s.size() && !is_blank(s[i])) ++i;
        // The test keeps trailing blanks from adding an empty word; runs of blanks between words
        // count as one separator.
        if (i > b) words.push_back(s.substr(b, i - b));
    }
    return words;
}

std::string lower(std::string s) {
    // The cast matters for bytes above 127: std::tolower is undefined for a negative char.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A decimal integer with an optional minus sign, within [lo, hi].
bool parse_int(const std::string& s, int64_t lo, int64_t hi, int64_t& value) {
    size_t i = 0;
    bool negative = false;
    // Steps over either sign, so "+5" is accepted as 5.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    // Refuses an empty text and a lone sign. At most 12 digits, leading zeros included, keep v far
    // below the int64_t limit, so the loop cannot overflow.
    if (i == s.size() || s.size() - i > 12) return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    // Written only on success; a caller's default survives a refused text.
    value = v;
    return true;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The rest of `line` after its first word, trimmed.
std::string rest_after_word(const std::string& line) {
    // Used for paths, which may hold spaces: `open a  b.stl` gives "a  b.stl" with both spaces,
    // where split_words would make two words of it.
    size_t i = 0;
    while (i < line.size() && !is_blank(line[i])) ++i;
    return trim(line.substr(i));
}

struct MouseWord {
    const char* word;
    ScriptOp op;
};
// These commands share one syntax, a word and X Y, so parse_line handles them in one loop and a
// further one needs only a row here.
constexpr MouseWord kMouseWords[] = {
    {"click", ScriptOp::Click}, {"ldown", ScriptOp::LDown}, {"lup", ScriptOp::LUp},
    {"rdown", ScriptOp::RDown}, {"rup", ScriptOp::RUp},     {"move", ScriptOp::Move},
};

// Parses one non-blank, non-comment line; returns an error text or "".
std::string parse_line(const std::string& line, int line_number, HeadlessScript& script) {
    std::vector<std::string> words = split_words(line);
    // There is a first word because the caller skips empty lines. This is a reference into words,
    // which must therefore stay unchanged below.
    const std::string& word = words[0];
    ScriptCommand command;
    // Kept with the command so that a failure while the script runs can still name its line.
    command.line = line_number;
    // Counts the arguments after the command word, hence the one more.
    auto want_args = [&](size_t n) { return words.size() == n + 1; };

    if (word == "open") {
        std::string path = rest_after_word(line);
        if (path.empty()) return "open needs a path";
        // Answers go to a list of their own, not among the commands, so only their order among
        // themselves counts: an `open` may stand after the key that brings up the dialog.
        script.dialog_answers.push_back({false, path});
        return "";
    }
    if (word == "cancel") {
        if (!want_args(0)) return "cancel takes no argument";
        script.dialog_answers.push_back({true, ""});
        return "";
    }
    if (word == "key") {
        if (!want_args(1)) return "key needs one key name";
        std::string name = words[1];
        // Takes prefixes off one at a time, in either order and any letter case: "Ctrl+Shift+F5"
        // becomes "Shift+F5", then "F5", with both modifiers set. The size tests leave a bare
        // "ctrl+" whole, and parse_key_name then refuses it.
        for (;;) {
            const std::string prefix = lower(name.substr(0, 6));
            if (prefix.compare(0, 5, "ctrl+") == 0 && name.size() > 5) {
                command.modifiers |= MOD_CTRL;
                name = name.substr(5);
            } else if (prefix == "shift+" && name.size() > 6) {
                command.modifiers |= MOD_SHIFT;
                name = name.substr(6);
            } else {
                break;
            }
        }
        std::optional<uint32_t> key = parse_key_name(name);
        // Quotes the word as written, since name has lost its prefixes by now.
        if (!key) return "unknown key name '" + words[1] + "'";
        command.op = ScriptOp::Key;
        command.key = *key;
        script.commands.push_back(command);
        return "";
    }
    if (word == "save") {
        command.path = rest_after_word(line);
        if (command.path.empty()) return "save needs a path";
        command.op = ScriptOp::Save;
        script.commands.push_back(command);
        return "";
    }
    for (const MouseWord& mouse : kMouseWords) {
        if (word != mouse.word) continue;
        int64_t x = 0, y = 0;
        // The count is tested first, so words[1] and words[2] are read only when they exist.
        if (!want_args(2) || !parse_int(words[1], -32768, 32767, x) || !parse_int(words[2], -32768, 32767, y))
            return word + " needs a client position X Y (integers -32768 .. 32767)";
        command.op = mouse.op;
        command.x = int(x);
        command.y = int(y);
        script.commands.push_back(command);
        return "";
    }
    if (word == "wheel") {
        int64_t x = 0, y = 0, notches = 0;
        if (!want_args(3) || !parse_int(words[1], -32768, 32767, x) ||
            !parse_int(words[2], -32768, 32767, y) || !parse_int(words[3], -1000, 1000, notches) ||
            notches == 0)
            return "wheel needs a client position X Y and notches N (-1000 .. 1000, not 0)";
        command.op = ScriptOp::Wheel;
        command.x = int(x);
        command.y = int(y);
        command.count = notches;
        script.commands.push_back(command);
        return "";
    }
    if (word == "resize") {
        int64_t w = 0, h = 0;
        if (!want_args(2) || !parse_int(words[1], 1, 8192, w) || !parse_int(words[2], 1, 8192 + 30, h))
            return "resize needs the window's new client size W H (1 .. 8192, 1 .. 8222)";
        command.op = ScriptOp::Resize;
        command.x = int(w);
        command.y = int(h);
        script.commands.push_back(command);
        return "";
    }
    if (word == "frames" || word == "timed") {
        int64_t n = 0;
        // Zero is valid and runs no turn.
        if (!want_args(1) || !parse_int(words[1], 0, 0x7FFFFFFF, n))
            return word + " needs a count N (0 .. 2147483647)";
        command.op = word == "frames" ? ScriptOp::Frames : ScriptOp::Timed;
        command.count = n;
        script.commands.push_back(command);
        return "";
    }
    if (word == "snapshot") {
        command.path = rest_after_word(line);
        if (command.path.empty()) return "snapshot needs a path";
        command.op = ScriptOp::Snapshot;
        script.commands.push_back(command);
        return "";
    }
    // Commands of a key: `orient` is key Y; `close holes [N]` key Z with N, the largest hole
    // to close in boundary edges (none: every hole).
    if (word == "orient") {
        if (!want_args(0)) return "orient takes no argument";
        // Builds the same command as `key Y` does, so both take the same way through the backend.
        command.op = ScriptOp::Key;
        command.key = 'Y';
        script.commands.push_back(command);
        return "";
    }
    if (word == "close") {
        // Stays 0 when no size is given, which is how the command says every hole. A written 0 is
        // refused by the range from 1, so the two cannot be confused.
        int64_t n = 0;
        // "holes" may be in any letter case, but the command word itself must be in lower case, as
        // for every command.
        if (words.size() < 2 || lower(words[1]) != "holes" || words.size() > 3 ||
            (words.size() == 3 && !parse_int(words[2], 1, 0x7FFFFFFF, n)))
            return "close holes takes at most a hole size N (1 .. 2147483647)";
        command.op = ScriptOp::Key;
        command.key = 'Z';
        command.count = n;
        script.commands.push_back(command);
        return "";
    }
    if (word == "stats" || word == "quit" || word == "report") {
        if (!want_args(0)) return word + " takes no argument";
        command.op = word == "stats" ? ScriptOp::Stats : word == "quit" ? ScriptOp::Quit : ScriptOp::Report;
        script.commands.push_back(command);
        return "";
    }
    return "unknown command '" + word + "'";
}

}  // namespace

// Letters give their upper-case code, whatever case was typed, and digits their character code.
// The other names are compared in lower case, and an unknown or empty one gives no value.
std::optional<uint32_t> parse_key_name(const std::string& name) {
    // Single characters are settled first, so "f" is the letter F and never a function key without
    // a number.
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(name[0]);
        if (std::isalpha(c)) return uint32_t(std::toupper(c));
        if (std::isdigit(c)) return uint32_t(c);
        return std::nullopt;
    }
    std::string n = lower(name);
    if (n == "tab") return uint32_t(VK_TAB);
    if (n == "space") return uint32_t(VK_SPACE);
    if (n == "esc") return uint32_t(VK_ESCAPE);
    if (n == "add") return uint32_t(VK_ADD);
    if (n == "subtract") return uint32_t(VK_SUBTRACT);
    if (n == "home") return uint32_t(VK_HOME);
    if (n[0] == 'f') {
        int64_t f = 0;
        // parse_int would accept a sign and leading zeros, so "f+1" and "f05" are refused here.
        // "f12" gives VK_F1 + 11.
        if (n[1] != '+' && n[1] != '-' && parse_int(n.substr(1), 1, 12, f) && n[1] != '0')
            return uint32_t(VK_F1 + f - 1);
        return std::nullopt;
    }
    // One or two hex digits after the 0x, so the code is at most 255: "0x1B" is 1 * 16 + 11 = 27.
    if (n.size() >= 3 && n.size() <= 4 && n[0] == '0' && n[1] == 'x') {
        uint32_t code = 0;
        for (size_t i = 2; i < n.size(); ++i) {
            int d = hex_digit(n[i]);
            if (d < 0) return std::nullopt;
            code = code * 16 + uint32_t(d);
        }
        // Code 0 would match every control whose second key is unset.
        if (code == 0) return std::nullopt;
        return code;
    }
    return std::nullopt;
}

// Written by hand beside parse_line; a command added or changed there must be changed here too.
std::string script_commands_help_text() {
    return "  open PATH / cancel     answer the next open-file dialog\n"
           "  key NAME               key down: a letter or digit, F1..F12, Tab, Space, Esc, Home,\n"
           "                         Add, Subtract or 0xNN, with Ctrl+ and Shift+ prefixes\n"
           "  click X Y              left button down and up at a client position\n"
           "  ldown, lup, rdown, rup, move X Y\n"
           "                         single mouse messages\n"
           "  wheel X Y N            N notches of the mouse wheel (N > 0 away from you)\n"
           "  frames N, timed N      run N turns of the frame loop (timed prints the rate)\n"
           "  snapshot PATH          write the whole window image as PNG\n"
           "  save PATH              save the object as Ctrl+S does (.stl, .ply or .obj)\n"
           "  resize W H             the window's client area becomes W x H: the screen is laid out\n"
           "                         anew (the panel keeps its size, the view takes the rest)\n"
           "  stats                  print the statistics\n"
           "  report                 print the mesh report: holes, defects, area, volume\n"
           "  orient                 turn the faces one way, as key Y does\n"
           "  close holes [N]        stitch seams and close the holes (only those of at most N\n"
           "                         boundary edges), as key Z does\n"
           "  quit                   end the program\n";
}

// Goes on after a bad line, so all errors are reported in one run. The good lines are still in the
// result, so a caller must look at errors before using the commands.
HeadlessScript parse_headless_script(const std::string& text) {
    HeadlessScript script;
    size_t start = 0;
    int line_number = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may lack its newline. A newline at the very end starts no further line.
        if (end == std::string::npos) end = text.size();
        // Counted before blank and comment lines are skipped, so the numbers match those of a text
        // editor.
        ++line_number;
        std::string line = trim(text.substr(start, end - start));
        start = end + 1;
        // The line is trimmed already, so an indented '#' starts a comment as well. Further along
        // a line it is ordinary text, and a path may contain it.
        if (line.empty() || line[0] == '#') continue;
        std::string error = parse_line(line, line_number, script);
        if (!error.empty()) script.errors.push_back({line_number, error});
    }
    return script;
}

}  // namespace platform
