// Open-file dialogs through the desktop's dialog program (zenity or kdialog). The program
// is started with an argument vector, never through a shell, so a path or a filter text
// is only ever data.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

enum class DialogProgram { None, Zenity, Kdialog };

struct DialogCommand {
    DialogProgram program = DialogProgram::None;
    std::string executable;  // absolute path found on PATH
};

// The first of zenity and kdialog found as an executable file on `search_path` (a
// PATH-style list of folders; empty entries and relative folders are skipped).
DialogCommand find_dialog_program(const std::string& search_path);

enum class DialogMode { Open, Save };

// The argument vector (argv[0] first) that asks `program` for one existing file (Open) or
// for a name to write (Save, with the program's own question before replacing a file)
// under the filter list, starting at the proposal `last_path` (or the current folder when
// empty). zenity: --file-selection, [--save --confirm-overwrite,] --title, --filename,
// one --file-filter=DESC | PATTERNS each; kdialog: --getopenfilename or
// --getsavefilename START "PATTERNS|DESC\n...". Patterns separated by ';' in the filter
// list become space-separated; '|' and line breaks in descriptions are dropped, as both
// programs give them a meaning.
std::vector<std::string> dialog_arguments(const DialogCommand& command,
                                          const std::vector<FileFilter>& filters,
                                          const std::string& last_path, const std::string& title,
                                          DialogMode mode = DialogMode::Open);

enum class DialogOutcome { Chosen, Cancelled, Failed };
struct DialogResult {
    DialogOutcome outcome = DialogOutcome::Failed;
    std::string path;
};

// Runs the dialog program and reads the chosen path from its standard output (the first
// line). Exit status 0 with a path is Chosen, 1 or an empty answer Cancelled, anything
// else (not started, killed, other status) Failed. `while_waiting` is called about every
// 50 ms while the dialog is open so that the caller can keep its window painted.
DialogResult run_dialog_program(const std::vector<std::string>& arguments,
                                const std::function<void()>& while_waiting);

}  // namespace platform
