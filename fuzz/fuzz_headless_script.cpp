// libFuzzer target: the headless script parser on arbitrary text. Besides running clean
// under the sanitizers, every parsed command must satisfy the parser's contract.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless_script.h"

namespace {

bool blank_at_either_end(const std::string& s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
    return !s.empty() && (blank(s.front()) || blank(s.back()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const platform::HeadlessScript script = platform::parse_headless_script(text);

    int lines = 1;
    for (char c : text) lines += c == '\n';
    int previous = 0;
    for (const platform::ScriptCommand& command : script.commands) {
        if (command.line <= previous || command.line > lines) std::abort();
        previous = command.line;
        if (command.x < -32768 || command.x > 32767 || command.y < -32768 || command.y > 32767) std::abort();
        // Wheel notches go both ways (> 0 away from the user); every other count is a number
        // of frames or nothing.
        if (command.op == platform::ScriptOp::Wheel) {
            if (command.count == 0 || command.count < -1000 || command.count > 1000) std::abort();
        } else if (command.count < 0 || command.count > 0x7FFFFFFF) {
            std::abort();
        }
        if (command.op == platform::ScriptOp::Key && command.key == 0) std::abort();
        if ((command.op == platform::ScriptOp::Snapshot || command.op == platform::ScriptOp::Save) &&
            (command.path.empty() || blank_at_either_end(command.path)))
            std::abort();
    }
    for (const platform::DialogAnswer& answer : script.dialog_answers)
        if (!answer.cancel && (answer.path.empty() || blank_at_either_end(answer.path))) std::abort();
    previous = 0;
    for (const platform::ScriptError& error : script.errors) {
        if (error.line <= previous || error.line > lines || error.text.empty()) std::abort();
        previous = error.line;
    }
    return 0;
}
