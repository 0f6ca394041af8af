// Helpers shared by the tests: locating test data and running the program headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// `prefix` is shell text put before the program in its subshell: a time limit
// ("timeout -s KILL 60") or a resource limit ("ulimit -v 400000;").
RunResult run_headless(const std::string& script, const std::string& args = "", const std::string& cwd = "",
                       const std::string& prefix = "");
// Runs `polyvu_sse2 <args>` as it stands (no --headless, no script; standard input
// empty), from `cwd` when given.
RunResult run_program_args(const std::string& args, const std::string& cwd = "");
// True in a sanitizer build: those reserve terabytes of address space at start, so a
// test that limits the program's address space (ulimit -v) can't run there.
constexpr bool sanitizer_build() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

// True in a ThreadSanitizer build, where tests that check no sharing run on fewer files.
#if defined(__SANITIZE_THREAD__)
constexpr bool THREAD_SANITIZER = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool THREAD_SANITIZER = true;
#else
constexpr bool THREAD_SANITIZER = false;
#endif
#else
constexpr bool THREAD_SANITIZER = false;
#endif

// A fresh temporary directory for one test.
std::string make_temp_dir();

// A PNG file read back as 0x00RRGGBB pixels (width 0 when it can't be read).
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Pixels of the rectangle [x0, x1) x [y0, y1) that differ from `background`.
    int count_not(uint32_t background, int x0, int y0, int x1, int y1) const;
};
Image load_png(const std::string& path);
