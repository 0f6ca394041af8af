// The desktop's open-file dialog program, found on PATH and started with posix_spawn.
#include "platform/desktop_dialog.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

namespace {

bool is_executable_file(const std::string& path) {
    struct stat st;
    // The regular-file test is needed because access with X_OK also succeeds on a directory that
    // may be searched.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string find_on_path(const std::string& search_path, const char* name) {
    size_t i = 0;
    // The bound includes size() so that the last entry is handled like the others; i then becomes
    // size() + 1 and ends the loop.
    while (i <= search_path.size()) {
        size_t e = search_path.find(':', i);
        if (e == std::string::npos) e = search_path.size();
        std::string folder = search_path.substr(i, e - i);
        i = e + 1;
        // Empty and relative entries are skipped, so the result does not depend on the current
        // folder. "/usr/bin::bin:/opt" searches /usr/bin and /opt.
        if (folder.empty() || folder[0] != '/') continue;
        std::string candidate = folder + "/" + name;
        if (is_executable_file(candidate)) return candidate;
    }
    return "";
}

std::string clean_description(const char* text) {
    std::string out;
    // Both dialogs use '|' between a filter's name and its patterns, and the Kdialog list is split
    // at newlines, so neither may occur inside a description. A null text gives an empty one.
    for (const char* p = text ? text : ""; *p; ++p)
        if (*p != '|' && *p != '\n' && *p != '\r') out += *p;
    return out;
}

std::string space_separated(const char* patterns) {
    std::string out;
    for (const char* p = patterns ? patterns : ""; *p; ++p) {
        // "*.a;*.b" becomes "*.a *.b", the form both dialogs take.
        char c = *p == ';' ? ' ' : *p;
        if (c == '\n' || c == '\r' || c == '|') c = ' ';
        out += c;
    }
    return out;
}

}  // namespace

// Zenity is preferred when both are installed. With neither, the command is returned as
// constructed.
DialogCommand find_dialog_program(const std::string& search_path) {
    DialogCommand command;
    if (std::string path = find_on_path(search_path, "zenity"); !path.empty()) {
        command.program = DialogProgram::Zenity;
        command.executable = path;
    } else if (std::string k = find_on_path(search_path, "kdialog"); !k.empty()) {
        command.program = DialogProgram::Kdialog;
        command.executable = k;
    }
    return command;
}

std::vector<std::string> dialog_arguments(const DialogCommand& command,
                                          const std::vector<FileFilter>& filters,
                                          const std::string& last_path, const std::string& title,
                                          DialogMode mode) {
    // The first element is the program to start, as run_dialog_program expects. No shell reads the
    // list, so spaces and quotes in paths need no escaping.
    std::vector<std::string> args = {command.executable};
    const bool save = mode == DialogMode::Save;
    if (command.program == DialogProgram::Zenity) {
        args.push_back("--file-selection");
        if (save) {
            args.push_back("--save");
            args.push_back("--confirm-overwrite");
        }
        args.push_back("--title=" + title);
        if (!last_path.empty()) args.push_back("--filename=" + last_path);
        for (const FileFilter& f : filters)
            args.push_back("--file-filter=" + clean_description(f.description) + " | " +
                           space_separated(f.pattern));
    } else if (command.program == DialogProgram::Kdialog) {
        args.push_back("--title");
        args.push_back(title);
        args.push_back(save ? "--getsavefilename" : "--getopenfilename");
        // The start path is positional and the filter follows it, so an empty path needs "." to
        // hold its place.
        args.push_back(last_path.empty() ? "." : last_path);
        std::string filter_text;
        for (const FileFilter& f : filters) {
            if (!filter_text.empty()) filter_text += "\n";
            // The order is the reverse of Zenity's: patterns first, then the description.
            filter_text += space_separated(f.pattern) + "|" + clean_description(f.description);
        }
        args.push_back(filter_text);
    }
    return args;
}

DialogResult run_dialog_program(const std::vector<std::string>& arguments,
                                const std::function<void()>& while_waiting) {
    DialogResult result;
    if (arguments.empty() || arguments[0].empty()) return result;
    int pipe_fds[2];
    // Close-on-exec keeps both pipe ends out of the dialog; the copy made on its standard output
    // does not carry the flag.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    // The toolkit's warnings (missing session bus and the like) are not ours to show; a
    // dialog that fails is reported by its exit status.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    // These pointers refer to the strings in arguments, which must stay unchanged until the spawn
    // returns.
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, arguments[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end must be closed, or read would never report the end of the output.
    close(pipe_fds[1]);
    if (spawned != 0) {
        close(pipe_fds[0]);
        return result;
    }

    std::string output;
    for (;;) {
        pollfd p = {pipe_fds[0], POLLIN, 0};
        // The 50 ms limit lets while_waiting run about 20 times a second while the dialog is
        // silent.
        int ready = poll(&p, 1, 50);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            // Output beyond the limit is still read and dropped, because a dialog writing to a
            // full pipe would block.
            char buffer[4096];
            ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            // A path is short; stop collecting past any sane length.
            if (output.size() < 65536) output.append(buffer, size_t(n));
        } else if (while_waiting) {
            while_waiting();
        }
    }
    close(pipe_fds[0]);
    int status = 0;
    // Waiting collects the exit status and leaves no zombie process; a signal only restarts the
    // wait.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    size_t line_end = output.find('\n');
    // Only the first line counts as the path. Without a newline, line_end is npos and the whole
    // output is taken.
    std::string path = output.substr(0, line_end);
    if (!WIFEXITED(status)) return result;
    int code = WEXITSTATUS(status);
    if (code == 0 && !path.empty()) {
        result.outcome = DialogOutcome::Chosen;
        result.path = path;
    } else if (code == 0 || code == 1) {
        result.outcome = DialogOutcome::Cancelled;
    }
    return result;
}

}  // namespace platform
