// The open-file chooser of our own, used by the window backend when the desktop has no
// dialog program. This header is its logic: listing a folder through the dialog's filter
// list, sorting, selection and navigation, as plain functions over a FileChooser value so
// that it can be tested without a window. Drawing and events live in
// file_chooser_window.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace platform {

struct ChooserEntry {
    std::string name;  // ".." for the parent folder
    bool is_directory = false;
};

struct ChooserFilter {
    std::string description;  // "3ds objects (*.3ds)"
    std::string patterns;     // "*.3ds", several separated by ';'
};

struct FileChooser {
    std::string directory;  // absolute, without a trailing '/' (except the root "/")
    std::vector<ChooserFilter> filters;
    size_t filter = 0;                  // index into filters
    std::vector<ChooserEntry> entries;  // "..", then folders, then matching files
    bool readable = true;               // false when the folder could not be listed
    int selected = 0;                   // index into entries, or -1 when entries is empty
    int top = 0;                        // first entry shown
    // The field under the list: in save mode the file name being typed (a name in
    // `directory`, or a path), in open mode a path typed or pasted to go to at once.
    bool save = false;
    std::string name;
    // Save mode: the proposed name is selected, so the first typed character replaces
    // it and the first erase clears it.
    bool name_selected = false;
    std::string name_problem;  // open mode: why the typed path did not open
};

// True when `name` matches one of the ';'-separated glob patterns (`*` any run, `?` one
// character), compared without regard to ASCII case, as the desktop's dialogs do. An
// empty pattern list matches everything.
bool matches_filter(const std::string& name, const std::string& patterns);

// The entries of `directory` shown under `patterns`: ".." unless it is the root, then
// the sub-folders, then the files that match, each group sorted by name without regard
// to case (ties in byte order). Names starting with '.' are hidden. Folders are shown
// whatever the filter. `readable` is set false when the folder can't be read.
std::vector<ChooserEntry> list_directory(const std::string& directory, const std::string& patterns,
                                         bool& readable);

// A chooser over `filters` (the first one selected), opened in the folder of the
// proposal `last_path` (its folder if it names a file), or in the current folder when
// the proposal is empty or names no existing folder. Relative paths are taken from the
// current folder.
FileChooser open_chooser(const std::vector<FileFilter>& filters, const std::string& last_path);

// Selects filter `index` (wrapping past the last) and lists the folder anew. In save mode
// a name ending in another filter's extension takes the new filter's.
void chooser_set_filter(FileChooser& chooser, size_t index);
// Save mode: the chooser proposes `name` (the proposal's last part), selected, under the
// filter its extension names (the first one when none does).
void chooser_propose_name(FileChooser& chooser, const std::string& name);
// Goes to `directory` (absolute or relative to the current one) and lists it; the
// selection goes to the first entry, or to the folder we came from when going up.
void chooser_change_directory(FileChooser& chooser, const std::string& directory);
// Goes to the parent folder; at the root nothing happens.
void chooser_go_up(FileChooser& chooser);
// Moves the selection by `delta` entries, kept within the list, and scrolls so that it
// stays within the `visible_rows` shown.
void chooser_move_selection(FileChooser& chooser, int delta, int visible_rows);
// Opens the selected entry: a folder (or "..") is entered and nothing is returned; a
// file gives its absolute path.
std::optional<std::string> chooser_activate(FileChooser& chooser);

// Save mode, on Enter or the Save button. With a name typed: a name of an existing folder
// (or "..") opens that folder and clears the name; any other gives its path (relative
// names inside the current folder), whether or not the file exists, with the selected
// filter's extension added when the name has none. Without a name: as
// chooser_activate, but a file only puts its name in the field.
std::optional<std::string> chooser_accept_name(FileChooser& chooser);
// Save mode: a click on an entry; a file's name goes into the name field.
void chooser_select_for_save(FileChooser& chooser, int index);

// The field. Typing (or pasting) adds the text's printable characters, line breaks and
// other control characters left out, up to 4096 bytes; erasing takes the last character
// and returns false when the field was already empty (the caller then goes up a folder).
void chooser_type(FileChooser& chooser, const std::string& text);
bool chooser_erase_typed(FileChooser& chooser);
// Open mode: opens the typed path, relative to the shown folder unless absolute ("~" and
// "~/..." are taken from HOME): a folder is entered and the field emptied, nothing
// returned; an existing file gives its absolute path; anything else is left in the field
// with name_problem set, and nothing is returned.
std::optional<std::string> chooser_open_typed(FileChooser& chooser);

// The path of `name` inside `directory`, and the parent folder of an absolute path.
std::string join_path(const std::string& directory, const std::string& name);
std::string parent_directory(const std::string& directory);

}  // namespace platform
