/*
 * Feeds script text to parse_headless_script and key names to parse_key_name, then checks the
 * plain data that comes back; no command is run. A parsed script has three lists: commands in
 * script order, dialog answers in a queue of their own, and errors with their line numbers.
 * Comments and blank lines go into none of them. The tests assert that there are no errors and
 * that the sizes are right before they index commands or answers.
 */
#include "platform/headless_script.h"
#include "platform/platform.h"

#include <gtest/gtest.h>

using platform::DialogAnswer;
using platform::HeadlessScript;
using platform::parse_headless_script;
using platform::parse_key_name;
using platform::ScriptOp;

TEST(HeadlessScript, ParsesEveryCommandInOrder) {
    HeadlessScript s = parse_headless_script(
        "# a comment\n"
        "\n"
        "key N\n"
        "click 10 20\n"
        "ldown 1 2\n"
        "lup 3 4\r\n"
        "rdown -5 6\n"
        "rup 7 8\n"
        "move 32767 -32768\n"
        "frames 3\n"
        "timed 0\n"
        "snapshot  out dir/shot 1.png  \n"
        "stats\n"
        "   # indented comment\n"
        "quit\n");
    // The streamed text is evaluated just when the assertion fails, so errors[0] is not touched
    // while the list is empty.
    ASSERT_TRUE(s.errors.empty()) << s.errors[0].text;
    ASSERT_EQ(s.commands.size(), 12u);
    const ScriptOp ops[] = {ScriptOp::Key,   ScriptOp::Click,    ScriptOp::LDown, ScriptOp::LUp,
                            ScriptOp::RDown, ScriptOp::RUp,      ScriptOp::Move,  ScriptOp::Frames,
                            ScriptOp::Timed, ScriptOp::Snapshot, ScriptOp::Stats, ScriptOp::Quit};
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(s.commands[i].op, ops[i]) << i;
    EXPECT_EQ(s.commands[0].key, uint32_t('N'));
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].x, 10);
    EXPECT_EQ(s.commands[1].y, 20);
    EXPECT_EQ(s.commands[4].x, -5);
    EXPECT_EQ(s.commands[6].x, 32767);
    EXPECT_EQ(s.commands[6].y, -32768);
    EXPECT_EQ(s.commands[7].count, 3);
    EXPECT_EQ(s.commands[8].count, 0);
    EXPECT_EQ(s.commands[9].path, "out dir/shot 1.png");
    EXPECT_EQ(s.commands[11].line, 15);
    EXPECT_TRUE(s.dialog_answers.empty());
}

// The open and cancel lines go to dialog_answers, so five lines become two commands and three
// answers. Outer spaces of a path are dropped and inner ones kept.
TEST(HeadlessScript, DialogAnswersFormTheirOwnQueueInScriptOrder) {
    HeadlessScript s = parse_headless_script(
        "open model.3ds\n"
        "key F2\n"
        "cancel\n"
        "open  path with spaces/b.asc \n"
        "key N\n");
    ASSERT_TRUE(s.errors.empty());
    ASSERT_EQ(s.commands.size(), 2u);
    ASSERT_EQ(s.dialog_answers.size(), 3u);
    EXPECT_FALSE(s.dialog_answers[0].cancel);
    EXPECT_EQ(s.dialog_answers[0].path, "model.3ds");
    EXPECT_TRUE(s.dialog_answers[1].cancel);
    EXPECT_EQ(s.dialog_answers[2].path, "path with spaces/b.asc");
}

TEST(HeadlessScript, EmptyScriptHasNothing) {
    for (const char* text : {"", "\n\n", "# only\n  \n"}) {
        HeadlessScript s = parse_headless_script(text);
        EXPECT_TRUE(s.errors.empty());
        EXPECT_TRUE(s.commands.empty());
        EXPECT_TRUE(s.dialog_answers.empty());
    }
}

TEST(HeadlessScript, ReportsEveryMalformedLineWithItsNumber) {
    HeadlessScript s = parse_headless_script(
        "key N\n"              // 1 fine
        "jump 3\n"             // 2 unknown command
        "key\n"                // 3 missing key
        "key F13\n"            // 4 no such key
        "click 10\n"           // 5 one coordinate
        "click 10 20 30\n"     // 6 three
        "move x 4\n"           // 7 not a number
        "move 40000 0\n"       // 8 out of range
        "frames -1\n"          // 9 negative
        "frames 2147483648\n"  // 10 too large
        "timed\n"              // 11 no count
        "snapshot\n"           // 12 no path
        "open\n"               // 13 no path
        "cancel now\n"         // 14 extra word
        "stats 1\n"            // 15 extra word
        "quit now\n"           // 16 extra word
        "KEY N\n"              // 17 commands are lower case
        "frames 1.5\n"         // 18 not an integer
        "save\n"               // 19 no path
        "key Ctrl+\n"          // 20 a prefix without a key
        "key Alt+S\n"          // 21 no such prefix
        "wheel 1 2\n"          // 22 no notches
        "wheel 1 2 0\n"        // 23 no movement
        "wheel 1 2 1001\n");   // 24 too many
    std::vector<int> lines;
    for (const auto& e : s.errors) {
        lines.push_back(e.line);
        EXPECT_FALSE(e.text.empty());
    }
    std::vector<int> expected;
    for (int i = 2; i <= 24; ++i) expected.push_back(i);
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(s.commands.size(), 1u);
}

// Names ignore case, and a letter gives its capital's code. Function keys count up from 0x70, so
// F12 is 0x70 + 11 = 0x7B. A hex code may have one or two digits.
TEST(HeadlessScript, KeyNames) {
    struct Case {
        const char* name;
        uint32_t code;
    };
    const Case cases[] = {
        {"a", 'A'},     {"Z", 'Z'},     {"0", '0'},    {"9", '9'},         {"F1", 0x70},
        {"f5", 0x74},   {"F10", 0x79},  {"F12", 0x7B}, {"Tab", 0x09},      {"space", 0x20},
        {"Esc", 0x1B},  {"ESC", 0x1B},  {"Add", 0x6B}, {"Subtract", 0x6D}, {"0x1E", 0x1E},
        {"0xee", 0xEE}, {"0x16", 0x16}, {"0x7", 0x07}, {"0XFF", 0xFF},
    };
    for (const Case& c : cases) {
        std::optional<uint32_t> code = parse_key_name(c.name);
        ASSERT_TRUE(code.has_value()) << c.name;
        EXPECT_EQ(*code, c.code) << c.name;
    }
    // A function key number must be 1 to 12 without a sign or leading zero, and a hex code must
    // lie from 0x01 to 0xFF.
    for (const char* bad :
         {"", "F0", "F13", "F01", "F+1", "0x", "0x00", "0x100", "0xG1", "+", "Enter", "ab", "é"}) {
        EXPECT_FALSE(parse_key_name(bad).has_value()) << bad;
    }
}

// Prefixes ignore case and order and end up as bits in modifiers, while key holds the plain key:
// shift+ctrl+z gives Z with both bits set.
TEST(HeadlessScript, ModifierPrefixesAndSave) {
    HeadlessScript s = parse_headless_script(
        "key Ctrl+S\nkey shift+ctrl+z\nkey CTRL+F2\nkey Shift+Space\nsave  out/my model.stl \n");
    ASSERT_TRUE(s.errors.empty());
    ASSERT_EQ(s.commands.size(), 5u);
    const uint32_t ctrl = platform::MOD_CTRL, shift = platform::MOD_SHIFT;
    EXPECT_EQ(s.commands[0].key, uint32_t('S'));
    EXPECT_EQ(s.commands[0].modifiers, ctrl);
    EXPECT_EQ(s.commands[1].key, uint32_t('Z'));
    EXPECT_EQ(s.commands[1].modifiers, ctrl | shift);
    EXPECT_EQ(s.commands[2].key, uint32_t(platform::VK_F1 + 1));
    EXPECT_EQ(s.commands[2].modifiers, ctrl);
    EXPECT_EQ(s.commands[3].modifiers, shift);
    EXPECT_EQ(s.commands[4].op, ScriptOp::Save);
    EXPECT_EQ(s.commands[4].path, "out/my model.stl");
    // A save answers no open dialog.
    EXPECT_TRUE(s.dialog_answers.empty());
}
