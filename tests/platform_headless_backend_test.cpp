// The headless backend driven the way the frame loop drives it: one peek per turn, a get
// when a message waits.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"

using platform::Message;
using platform::MessageKind;

namespace {

// Writes the script to a temporary file and builds the backend from it, with standard error
// captured around the construction alone. err and code are filled even when the script is refused
// and the result is null; on success the window already exists, 8 by 6.
std::unique_ptr<platform::Backend> backend_for(const std::string& script, const std::string& file = "",
                                               std::string* err = nullptr, int* code = nullptr) {
    platform::LaunchOptions options;
    options.headless = true;
    options.file = file;
    options.script_path = make_temp_dir() + "/script.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the backend opens it.
    std::ofstream(options.script_path, std::ios::binary) << script;
    int exit_code = -1;
    testing::internal::CaptureStderr();
    std::unique_ptr<platform::Backend> backend = platform::make_headless_backend(options, exit_code);
    std::string captured = testing::internal::GetCapturedStderr();
    if (err) *err = captured;
    if (code) *code = exit_code;
    if (backend) backend->create_window("test", 8, 6);
    return backend;
}

// One entry per turn: "-" for a turn without a message, else the message handled.
struct Turn {
    bool had_message = false;
    Message message;
};

// Each turn peeks once and takes at most one message. Quit is kept as the last entry; max_turns
// bounds a script that does not reach it, so the test fails a check instead of hanging.
std::vector<Turn> run_loop(platform::Backend& backend, int max_turns = 1000) {
    std::vector<Turn> turns;
    for (int i = 0; i < max_turns; ++i) {
        Turn t;
        if (backend.peek_message()) {
            t.had_message = true;
            t.message = backend.get_message();
            // What the window procedure does with Destroy.
            if (t.message.kind == MessageKind::Destroy) backend.post_quit(0);
        }
        turns.push_back(t);
        if (t.had_message && t.message.kind == MessageKind::Quit) break;
    }
    return turns;
}

}  // namespace

// With no commands to run, the end of the script itself produces Quit with code 0 on the first
// peek. No Destroy precedes it, unlike with the quit command.
TEST(HeadlessBackend, EmptyScriptRendersOneFrameThenQuits) {
    auto backend = backend_for("");
    ASSERT_TRUE(backend);
    std::vector<Turn> turns = run_loop(*backend);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_EQ(turns[0].message.kind, MessageKind::Quit);
    EXPECT_EQ(turns[0].message.code, 0);
}

// Key n gives 78, the code of capital N; frames 2 gives two turns without a message; click 3 4
// gives a press and a release at one point, a turn each. The quit command gives Destroy, run_loop
// answers that with post_quit(0), and Quit arrives on the next turn. Key X stands after quit and
// must not appear.
TEST(HeadlessBackend, InputCommandsEachTakeATurnAndFramesAddIdleTurns) {
    auto backend = backend_for(
        "key n\nframes 2\nclick 3 4\nmove -1 2\nrdown 5 6\nrup 7 8\n"
        "ldown 1 1\nlup 2 2\nwheel 9 10 -3\nquit\nkey X\n");
    ASSERT_TRUE(backend);
    std::vector<Turn> turns = run_loop(*backend);
    std::vector<std::string> seen;
    for (const Turn& t : turns) {
        if (!t.had_message) {
            seen.push_back("-");
            continue;
        }
        const Message& m = t.message;
        switch (m.kind) {
        case MessageKind::KeyDown: seen.push_back("key " + std::to_string(m.key)); break;
        case MessageKind::LButtonDown:
            seen.push_back("ld " + std::to_string(m.x) + "," + std::to_string(m.y));
            break;
        case MessageKind::LButtonUp:
            seen.push_back("lu " + std::to_string(m.x) + "," + std::to_string(m.y));
            break;
        case MessageKind::RButtonDown:
            seen.push_back("rd " + std::to_string(m.x) + "," + std::to_string(m.y));
            break;
        case MessageKind::RButtonUp:
            seen.push_back("ru " + std::to_string(m.x) + "," + std::to_string(m.y));
            break;
        case MessageKind::MouseMove:
            seen.push_back("mv " + std::to_string(m.x) + "," + std::to_string(m.y));
            break;
        case MessageKind::Close: seen.push_back("close"); break;
        case MessageKind::Destroy: seen.push_back("destroy"); break;
        case MessageKind::Quit: seen.push_back("quit"); break;
        case MessageKind::Paint: seen.push_back("paint"); break;
        case MessageKind::MouseLeave: seen.push_back("leave"); break;
        case MessageKind::Resize: seen.push_back("resize"); break;
        case MessageKind::MouseWheel:
            seen.push_back("wh " + std::to_string(m.x) + "," + std::to_string(m.y) + " " +
                           std::to_string(m.code));
            break;
        }
    }
    const std::vector<std::string> want = {"key 78",     "-",       "-",      "ld 3,4", "lu 3,4",
                                           "mv -1,2",    "rd 5,6",  "ru 7,8", "ld 1,1", "lu 2,2",
                                           "wh 9,10 -3", "destroy", "quit"};
    EXPECT_EQ(seen, want);
}

// Dialog answers wait in a queue apart from the input commands, so they are available here without
// a turn of the loop, and key N between them holds nothing up. The file from the launch options
// goes ahead of the script's answers.
TEST(HeadlessBackend, DialogsTakeAnswersInOrderWithTheFileArgumentFirst) {
    auto backend = backend_for("open second.3ds\nkey N\ncancel\nopen third.asc\n", "first.3ds");
    ASSERT_TRUE(backend);
    std::vector<platform::FileFilter> filters = {{"3ds objects (*.3ds)", "*.3ds"}};
    std::string last;
    EXPECT_EQ(backend->open_file_dialog(filters, last), std::optional<std::string>("first.3ds"));
    EXPECT_EQ(last, "first.3ds");
    EXPECT_EQ(backend->open_file_dialog(filters, last), std::optional<std::string>("second.3ds"));
    // A scripted cancel and an empty queue both return nullopt. The third.asc answer that follows
    // shows that this call used up the cancel entry and no more.
    EXPECT_EQ(backend->open_file_dialog(filters, last), std::nullopt);
    EXPECT_EQ(last, "second.3ds");  // a cancel keeps the proposal
    EXPECT_EQ(backend->open_file_dialog(filters, last), std::optional<std::string>("third.asc"));
    EXPECT_EQ(backend->open_file_dialog(filters, last), std::nullopt);  // queue empty
}

// Calls the factory directly, because backend_for always sets a script path. The first dialog uses
// up the one answer from options.file, so the second counts as cancelled.
TEST(HeadlessBackend, WithoutAScriptTheFileAnswersTheFirstDialog) {
    platform::LaunchOptions options;
    options.headless = true;
    options.file = "model.asc";
    int code = -1;
    auto backend = platform::make_headless_backend(options, code);
    ASSERT_TRUE(backend);
    EXPECT_EQ(code, 0);
    std::string last;
    EXPECT_EQ(backend->open_file_dialog({}, last), std::optional<std::string>("model.asc"));
    EXPECT_EQ(backend->open_file_dialog({}, last), std::nullopt);
}

TEST(HeadlessBackend, MalformedScriptIsRefusedWithItsLineNumbers) {
    std::string err;
    int code = -1;
    auto backend = backend_for("key N\n\nfly away\nclick 1\n", "", &err, &code);
    EXPECT_FALSE(backend);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("line 3"), std::string::npos) << err;
    EXPECT_NE(err.find("line 4"), std::string::npos) << err;
    EXPECT_EQ(err.find("line 1"), std::string::npos) << err;
}

// The message has to name the path that could not be opened, and the exit code is the same 2 as
// for a malformed script.
TEST(HeadlessBackend, UnreadableScriptIsAUsageError) {
    platform::LaunchOptions options;
    options.headless = true;
    options.script_path = make_temp_dir() + "/missing.txt";
    int code = -1;
    testing::internal::CaptureStderr();
    auto backend = platform::make_headless_backend(options, code);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(backend);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("missing.txt"), std::string::npos);
}

// Nine lines are expected: one for the message box, one for the status, three from the first
// stats, one for timed and three from the second stats. The provider is set before the loop
// because the first peek already runs stats.
TEST(HeadlessBackend, PrintsMessagesStatusStatsAndTimingsOnStandardOutput) {
    auto backend = backend_for("stats\ntimed 3\nstats\n");
    ASSERT_TRUE(backend);
    int stats_calls = 0;
    backend->stats_provider = [&] {
        ++stats_calls;
        return std::string("Unique edges: 6\nFaces: 4\nVertices: 4\n");
    };
    testing::internal::CaptureStdout();
    backend->message_box("Memory fail.");
    backend->status_shown("Calculating edges ..");
    std::vector<Turn> turns = run_loop(*backend);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(stats_calls, 2);
    // stats runs at once; timed 3 is three idle turns, then the second stats and quit.
    ASSERT_EQ(turns.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(turns[i].had_message) << i;
    EXPECT_EQ(turns[3].message.kind, MessageKind::Quit);

    std::vector<std::string> lines;
    for (size_t b = 0; b < out.size();) {
        size_t e = out.find('\n', b);
        lines.push_back(out.substr(b, e - b));
        b = e + 1;
    }
    ASSERT_EQ(lines.size(), 9u) << out;
    EXPECT_EQ(lines[0], "message: Memory fail.");
    EXPECT_EQ(lines[1], "status: Calculating edges ..");
    EXPECT_EQ(lines[2], "Unique edges: 6");
    EXPECT_EQ(lines[4], "Vertices: 4");
    // Searching backwards from position 0 can match just at the start, so this is a prefix test.
    // The seconds and the rate differ from run to run, so the checks cover the fixed text around
    // them.
    EXPECT_EQ(lines[5].rfind("timed: 3 frames in ", 0), 0u) << lines[5];
    EXPECT_EQ(lines[5].back(), ')');
    EXPECT_NE(lines[5].find(" s ("), std::string::npos);
    EXPECT_NE(lines[5].find(" fps)"), std::string::npos);
    EXPECT_EQ(lines[6], "Unique edges: 6");
}

// A snapshot takes no turn: peek_message runs such commands until one yields a message. The first
// peek therefore stops at key N, and b.png must not exist until that key has been taken and the
// next peek moves on.
TEST(HeadlessBackend, SnapshotWritesTheClientImageAtItsPlaceInTheScript) {
    std::string dir = make_temp_dir();
    auto backend = backend_for("snapshot " + dir + "/a.png\nkey N\nsnapshot " + dir + "/b.png\n");
    ASSERT_TRUE(backend);
    ASSERT_TRUE(backend->peek_message());  // a.png written, key N waits
    EXPECT_TRUE(platform::read_whole_file(dir + "/a.png").has_value());
    EXPECT_FALSE(platform::read_whole_file(dir + "/b.png").has_value());
    backend->get_message();
    ASSERT_TRUE(backend->peek_message());  // b.png written, then quit
    EXPECT_TRUE(platform::read_whole_file(dir + "/b.png").has_value());
    EXPECT_EQ(backend->get_message().kind, MessageKind::Quit);
}

// The window is taller than the screen, 798 against 768, and the client image must keep the
// requested size instead of being cut to the screen.
TEST(HeadlessBackend, ScreenSizeComesFromTheOptions) {
    platform::LaunchOptions options;
    options.headless = true;
    options.screen_width = 1024;
    options.screen_height = 768;
    int code = -1;
    auto backend = platform::make_headless_backend(options, code);
    ASSERT_TRUE(backend);
    int w = 0, h = 0;
    backend->screen_size(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    ASSERT_TRUE(backend->create_window("t", 1024, 798));
    EXPECT_EQ(backend->client_image().width, 1024);
    EXPECT_EQ(backend->client_image().height, 798);
    EXPECT_EQ(backend->client_image().pixels.size(), 1024u * 798u);
}
