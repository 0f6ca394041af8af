// Helpers shared by the tests: locating test data and running the program headless.
#pragma once

#include <string>

// The folder of real model files, or "" when it is absent (tests then skip).
std::string testdata_dir();
// A path inside the source tree, e.g. source_path("assets/torus.3ds").
std::string source_path(const std::string& relative);

struct RunResult {
    int exit_code = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};
// Runs `polyvu_sse2 --headless <args>` with the script text on standard input
// (`--script -`), from the working directory `cwd` (or the current one when empty).
RunResult run_headless(const std::string& script, const std::string& args = "",
                       const std::string& cwd = "");
// A fresh temporary directory for one test.
std::string make_temp_dir();
