/*
 * Runs the program through the shell and returns its exit code and captured output, reads PNG
 * files into pixel arrays, and locates test data. Each run keeps its files in a temporary folder
 * whose path joins one process-wide list, and that list's destructor deletes the folders at normal
 * exit. Failures come back as values rather than exceptions, such as exit code -1 or an image of
 * width 0.
 */
#include "test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

std::string testdata_dir() {
    const char* env = std::getenv("POLYVU_TESTDATA_DIR");
    // A set variable wins even when it names a missing folder: the result is then "", not the
    // built-in path.
    std::string dir = env ? env : POLYVU_TESTDATA_DIR;
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    return dir;
}

std::string source_path(const std::string& relative) {
    return std::string(POLYVU_SOURCE_DIR) + "/" + relative;
}

static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

namespace {

// Every test process removes the folders it made when it ends, so that runs of the suite do
// not pile up files (some tests write 8 GiB sparse files and whole saved objects). A child
// made by a death test shares the list but is not the maker and leaves them alone.
struct TempDirs {
    std::mutex lock;
    std::vector<std::string> made;
    pid_t maker = getpid();
    ~TempDirs() {
        if (getpid() != maker) return;
        for (const std::string& dir : made) {
            std::error_code ignored;
            // The error_code overload keeps a failed removal from throwing out of a destructor,
            // which would terminate the process.
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

TempDirs& temp_dirs() {
    static TempDirs dirs;
    return dirs;
}

}  // namespace

std::string make_temp_dir() {
    char pattern[] = "/tmp/polyvu_test_XXXXXX";
    char* dir = mkdtemp(pattern);
    // The shared fallback is not put on the list, so cleanup can't delete /tmp itself.
    if (!dir) return "/tmp";
    TempDirs& dirs = temp_dirs();
    std::lock_guard<std::mutex> hold(dirs.lock);
    dirs.made.push_back(dir);
    return dir;
}

RunResult run_headless(const std::string& script, const std::string& args, const std::string& cwd,
                       const std::string& prefix) {
    std::string dir = make_temp_dir();
    std::string script_path = dir + "/script.txt";
    // The unnamed stream closes at the end of this statement, so the script is on disk before the
    // shell opens it.
    std::ofstream(script_path, std::ios::binary) << script;
    std::string out_path = dir + "/out.txt", err_path = dir + "/err.txt";
    std::string command;
    if (!cwd.empty()) command += "cd '" + cwd + "' && ";
    // The parentheses make a limit set by the prefix and the redirections apply to the program
    // together.
    command += "( " + prefix + " '" + POLYVU_BINARY + "' --headless " + args + " --script - < '" +
               script_path + "' ) > '" + out_path + "' 2> '" + err_path + "'";
    int status = std::system(command.c_str());
    RunResult result;
    // This is the shell's status: a shell that outlives a program killed by signal n reports 128 +
    // n, so 137 for SIGKILL.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(out_path);
    result.err = slurp(err_path);
    return result;
}

RunResult run_program_args(const std::string& args, const std::string& cwd) {
    std::string dir = make_temp_dir();
    std::string out_path = dir + "/out.txt", err_path = dir + "/err.txt";
    std::string command;
    if (!cwd.empty()) command += "cd '" + cwd + "' && ";
    command += "'" + std::string(POLYVU_BINARY) + "' " + args + " < /dev/null > '" + out_path + "' 2> '" +
               err_path + "'";
    int status = std::system(command.c_str());
    RunResult result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(out_path);
    result.err = slurp(err_path);
    return result;
}

Image load_png(const std::string& path) {
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(static_cast<size_t>(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return image;
    // On a little-endian machine the bytes 10 20 30 FF (hex) read as 0xFF302010; dropping alpha
    // leaves 0x302010.
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels = std::move(pixels);
    return image;
}

// The rectangle must lie inside the image, since at() checks no bounds. Loaded pixels have a zero
// top byte, so a background of 0xFF000000 would differ from all of them.
int Image::count_not(uint32_t background, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += at(x, y) != background;
    return n;
}
