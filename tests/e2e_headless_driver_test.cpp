// The headless driver's interface, end to end: the real program run with the command
// line and scripts that outside tests use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "test_support.h"

namespace {

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the program with `args` as given (no --headless added), standard input empty or
// read from `input`; `env` goes in front of the program (variables, a time limit).
RunResult run_program_with(const std::string& args, const std::string& env = "",
                           const std::string& input = "/dev/null") {
    std::string dir = make_temp_dir();
    std::string command = env + " '" + POLYVU_BINARY + "' " + args + " < '" + input + "' > '" + dir +
                          "/out' 2> '" + dir + "/err'";
    int status = std::system(command.c_str());
    RunResult r;
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(dir + "/out");
    r.err = slurp(dir + "/err");
    return r;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string stat_line(const std::string& out, const std::string& name, size_t from = 0) {
    size_t at = out.find(name + ": ", from);
    if (at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
}

}  // namespace

TEST(HeadlessDriver, BadCommandLinesPrintTheUsageAndExitWithTwo) {
    for (const char* args : {"--headless --bogus", "--headless --screen 12", "--headless a b",
                             "--screen 1024x768", "--headless --script"}) {
        RunResult r = run_program_with(args);
        EXPECT_EQ(r.exit_code, 2) << args;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(r.out, "") << args;
    }
}

TEST(HeadlessDriver, WindowModeWithoutADisplayPointsToHeadless) {
    RunResult r = run_program_with("", "env -u DISPLAY -u WAYLAND_DISPLAY");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(HeadlessDriver, MalformedLinesAreReportedWithTheirNumbersBeforeStartUp) {
    RunResult r = run_headless("# fine\nkey N\nkey Banana\nclick 1 2\nwarp 9\n",
                               quoted(source_path("assets/torus.3ds")));
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("line 3"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 5"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("line 4"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");  // nothing ran
}

TEST(HeadlessDriver, ScriptFromAFileAndTimedOutput) {
    std::string dir = make_temp_dir();
    std::ofstream(dir + "/script.txt") << "timed 5\nstats\n";
    RunResult r = run_program_with("--headless --script " + quoted(dir + "/script.txt") + " " +
                                   quoted(source_path("assets/torus.3ds")));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string timed = stat_line(r.out, "timed");
    EXPECT_EQ(timed.rfind("timed: 5 frames in ", 0), 0u) << r.out;
    EXPECT_NE(timed.find(" s ("), std::string::npos) << timed;
    EXPECT_EQ(timed.substr(timed.size() - 5), " fps)") << timed;
    EXPECT_NE(stat_line(r.out, "Faces"), "") << r.out;
    // Standard output carries only the driver's lines.
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        bool known = false;
        for (const char* prefix : {"timed: ", "status: ", "message: ", "Unique edges: ", "Faces: ",
                                   "Vertices: ", "Collided edges: ", "Separate chunks count: "})
            known = known || line.rfind(prefix, 0) == 0;
        EXPECT_TRUE(known) << line;
    }
}

TEST(HeadlessDriver, FileArgumentAnswersFirstAndScriptAnswersFollowInOrder) {
    // The FILE argument answers the start-up dialog; the script's `open` then answers
    // the dialog of `key N`, which replaces the object.
    RunResult r = run_headless("open " + source_path("assets/sphere.asc") + "\nstats\nkey N\nstats\n",
                               quoted(source_path("assets/torus.3ds")));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    size_t second = r.out.find("Faces: ", r.out.find("Faces: ") + 1);
    ASSERT_NE(second, std::string::npos) << r.out;
    EXPECT_NE(stat_line(r.out, "Faces"), stat_line(r.out, "Faces", second)) << r.out;

    // A `cancel` ahead of the dialog leaves the object as it was.
    RunResult kept = run_headless("cancel\nstats\nkey N\nstats\n", quoted(source_path("assets/torus.3ds")));
    ASSERT_EQ(kept.exit_code, 0) << kept.err;
    size_t again = kept.out.find("Faces: ", kept.out.find("Faces: ") + 1);
    ASSERT_NE(again, std::string::npos) << kept.out;
    EXPECT_EQ(stat_line(kept.out, "Faces"), stat_line(kept.out, "Faces", again));
}

TEST(HeadlessDriver, ScriptsThatCannotBeReadGiveALineAndExitWithTwo) {
    // A FIFO would block the read for ever: it is refused like any file that is not a
    // regular one. The time limit ends a hang as a failure.
    const std::string dir = make_temp_dir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string torus = quoted(source_path("assets/torus.3ds"));
    for (const std::string& script : {fifo, dir, std::string("/dev/zero")}) {
        RunResult r =
            run_program_with("--headless --script " + quoted(script) + " " + torus, "timeout -s KILL 60");
        EXPECT_EQ(r.exit_code, 2) << script;
        EXPECT_NE(r.err.find("cannot read script"), std::string::npos) << script << ": " << r.err;
        EXPECT_EQ(r.out, "") << script;
    }
    // Standard input that can't be read, or never ends, is no script either, not an empty
    // one nor a read until memory runs out.
    for (const std::string& input : {dir, std::string("/dev/zero")}) {
        RunResult r = run_program_with("--headless --script - " + torus, "timeout -s KILL 60", input);
        EXPECT_EQ(r.exit_code, 2) << input;
        EXPECT_NE(r.err.find("cannot read script '-'"), std::string::npos) << input << ": " << r.err;
        EXPECT_EQ(r.out, "") << input;
    }
}

TEST(HeadlessDriver, QuitEndsTheScriptEarly) {
    std::string dir = make_temp_dir();
    RunResult r =
        run_headless("quit\nsnapshot " + dir + "/never.png\n", quoted(source_path("assets/torus.3ds")));
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(load_png(dir + "/never.png").width, 0);
}
