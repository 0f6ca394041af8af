// The chooser's logic: listing, filtering, sorting and navigation (see file_chooser.h).
#include "platform/file_chooser.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace platform {

namespace {

// The cast matters because std::tolower is undefined for negative values other than EOF, which
// bytes of 128 and up become where char is signed.
char fold(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }

// Glob match with '*' and '?'; iterative with one backtrack point, so linear-ish and
// safe on any input.
bool glob_match(const char* name, size_t n, const char* pattern, size_t p) {
    // `star` holds the position of the latest '*' (SIZE_MAX before one is met) and `resume` the
    // name position where the text after that '*' is currently being tried.
    size_t i = 0, j = 0, star = SIZE_MAX, resume = 0;
    while (i < n) {
        if (j < p && (pattern[j] == '?' || (pattern[j] != '*' && fold(pattern[j]) == fold(name[i])))) {
            ++i;
            ++j;
        } else if (j < p && pattern[j] == '*') {
            star = j++;
            resume = i;
        } else if (star != SIZE_MAX) {
            // On a mismatch the last '*' swallows one more character and the rest of the pattern
            // is tried again. For "a.b.ply" against "*.ply", the '.' first matches at 1, 'p' fails
            // against 'b', and the retries go on until ".ply" lines up at 3.
            j = star + 1;
            i = ++resume;
        } else {
            return false;
        }
    }
    while (j < p && pattern[j] == '*') ++j;
    // The name is used up here, so the match holds only if nothing but '*' was left in the
    // pattern.
    return j == p;
}

std::string trim_blanks(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// stat follows symbolic links, so a link to a folder counts as a folder. A path that can't be
// examined counts as no folder.
bool is_directory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string current_directory() {
    std::vector<char> buffer(PATH_MAX);
    if (getcwd(buffer.data(), buffer.size())) return buffer.data();
    return "/";
}

// Makes `path` absolute and removes ".", ".." and repeated '/' textually.
std::string normalize_path(const std::string& path) {
    // Parts are collected as a stack: "/a/./b//../c" pushes a and b, pops b at "..", pushes c and
    // gives "/a/c". A ".." with nothing left to pop is ignored, so the result never climbs above
    // "/". Links are not resolved, so "/link/.." is "/" wherever the link points.
    std::string full = !path.empty() && path[0] == '/' ? path : join_path(current_directory(), path);
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= full.size()) {
        size_t e = full.find('/', i);
        if (e == std::string::npos) e = full.size();
        std::string part = full.substr(i, e - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = e + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

// std::sort needs a strict weak ordering, so ".." must not come before itself, and names that
// differ only in case are still told apart by the byte comparison at the end.
bool entry_less(const ChooserEntry& a, const ChooserEntry& b) {
    if (a.name == "..") return b.name != "..";
    if (b.name == "..") return false;
    if (a.is_directory != b.is_directory) return a.is_directory;
    size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
        char x = fold(a.name[i]), y = fold(b.name[i]);
        if (x != y) return x < y;
    }
    if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
    return a.name < b.name;
}

// Rebuilds `entries` from the current directory and filter, and resets scrolling and selection
// with them, since the old indices mean nothing in the new list. `c.filter` must be a valid index
// unless there are no filters. A `select_name` that isn't listed leaves the first entry selected.
void relist(FileChooser& c, const std::string& select_name) {
    const std::string patterns = c.filters.empty() ? "" : c.filters[c.filter].patterns;
    c.entries = list_directory(c.directory, patterns, c.readable);
    c.top = 0;
    c.selected = c.entries.empty() ? -1 : 0;
    for (size_t i = 0; i < c.entries.size(); ++i)
        if (!select_name.empty() && c.entries[i].name == select_name) c.selected = int(i);
}

}  // namespace

// An absolute `name` is not treated specially, so callers that accept one test for a leading '/'
// before joining.
std::string join_path(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

// Expects no trailing '/': "/a/b" gives "/a", while "/a" and "/" both give "/".
std::string parent_directory(const std::string& directory) {
    size_t slash = directory.find_last_of('/');
    if (slash == std::string::npos || slash == 0) return "/";
    return directory.substr(0, slash);
}

bool matches_filter(const std::string& name, const std::string& patterns) {
    if (trim_blanks(patterns).empty()) return true;
    size_t i = 0;
    while (i <= patterns.size()) {
        size_t e = patterns.find(';', i);
        if (e == std::string::npos) e = patterns.size();
        // Blanks around each pattern are dropped, so "*.ply; *.3ds" works as two patterns; empty
        // pieces, as after a trailing ';', are skipped.
        std::string pattern = trim_blanks(patterns.substr(i, e - i));
        if (!pattern.empty() && glob_match(name.data(), name.size(), pattern.data(), pattern.size()))
            return true;
        i = e + 1;
    }
    return false;
}

std::vector<ChooserEntry> list_directory(const std::string& directory, const std::string& patterns,
                                         bool& readable) {
    std::vector<ChooserEntry> entries;
    // Added before the folder is opened, so an unreadable folder still offers the way back up. In
    // the root the list can be empty.
    if (directory != "/") entries.push_back({"..", true});
    DIR* dir = opendir(directory.c_str());
    readable = dir != nullptr;
    if (!dir) return entries;
    while (dirent* e = readdir(dir)) {
        std::string name = e->d_name;
        // Besides hidden names this drops the "." and ".." that readdir reports, so the parent
        // entry isn't listed twice.
        if (name.empty() || name[0] == '.') continue;
        bool folder = is_directory(join_path(directory, name));
        if (folder || matches_filter(name, patterns)) entries.push_back({name, folder});
    }
    closedir(dir);
    std::sort(entries.begin(), entries.end(), entry_less);
    return entries;
}

FileChooser open_chooser(const std::vector<FileFilter>& filters, const std::string& last_path) {
    FileChooser c;
    for (const FileFilter& f : filters)
        c.filters.push_back({f.description ? f.description : "", f.pattern ? f.pattern : ""});
    std::string start;
    std::string select;
    if (!last_path.empty()) {
        // A proposal need not exist: for "/data/new.ply" with only "/data" present, the chooser
        // opens in "/data" and looks for "new.ply", falling back to the first entry.
        std::string full = normalize_path(last_path);
        if (is_directory(full)) {
            start = full;
        } else if (is_directory(parent_directory(full))) {
            start = parent_directory(full);
            select = full.substr(full.find_last_of('/') + 1);
        }
    }
    c.directory = start.empty() ? normalize_path(current_directory()) : start;
    relist(c, select);
    return c;
}

namespace {

// The extension a filter's first pattern names ("*.ply" -> ".ply"), "" for another kind.
std::string filter_extension(const ChooserFilter& f) {
    const std::string first = f.patterns.substr(0, f.patterns.find(';'));
    // Only a plain "*.ext" pattern names an extension. "*.*" gets past this test but is refused by
    // the next one, which looks for wildcards after the leading '*'.
    if (first.size() < 3 || first[0] != '*' || first[1] != '.') return "";
    if (first.find_first_of("*?", 1) != std::string::npos) return "";
    return first.substr(1);
}

// The extension of a name's last part, "" without one.
std::string name_extension(const std::string& name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot in a folder part ("a.d/file") or at the very start of the last part (".profile") does
    // not begin an extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
        dot == (slash == std::string::npos ? 0 : slash + 1))
        return "";
    return name.substr(dot);
}

bool same_ignoring_case(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

void chooser_set_filter(FileChooser& chooser, size_t index) {
    // The old index is kept because the name is changed only if it ends in the old filter's
    // extension: going from "*.ply" to "*.3ds" turns "cube.ply" into "cube.3ds", while "cube.txt"
    // stays.
    const size_t before = chooser.filter;
    chooser.filter = chooser.filters.empty() ? 0 : index % chooser.filters.size();
    if (chooser.save && !chooser.filters.empty() && before < chooser.filters.size()) {
        const std::string old_extension = filter_extension(chooser.filters[before]);
        const std::string new_extension = filter_extension(chooser.filters[chooser.filter]);
        const std::string extension = name_extension(chooser.name);
        if (!old_extension.empty() && !new_extension.empty() && same_ignoring_case(extension, old_extension))
            chooser.name = chooser.name.substr(0, chooser.name.size() - extension.size()) + new_extension;
    }
    relist(chooser, "");
}

// The first filter with the same extension wins and the folder is listed again under it. Without a
// match, filter and list stay as they are.
void chooser_propose_name(FileChooser& chooser, const std::string& name) {
    chooser.name = name;
    chooser.name_selected = !name.empty();
    const std::string extension = name_extension(name);
    for (size_t i = 0; i < chooser.filters.size(); ++i)
        if (!extension.empty() && same_ignoring_case(filter_extension(chooser.filters[i]), extension)) {
            chooser.filter = i;
            relist(chooser, "");
            return;
        }
}

void chooser_change_directory(FileChooser& chooser, const std::string& directory) {
    std::string target = normalize_path(
        !directory.empty() && directory[0] == '/' ? directory : join_path(chooser.directory, directory));
    std::string came_from;
    // Must be worked out before `directory` is overwritten. Going from "/home/a" to "/home"
    // selects "a". The second test covers the root, which is its own parent.
    if (target == parent_directory(chooser.directory) && target != chooser.directory)
        came_from = chooser.directory.substr(chooser.directory.find_last_of('/') + 1);
    chooser.directory = target;
    relist(chooser, came_from);
}

void chooser_go_up(FileChooser& chooser) {
    if (chooser.directory == "/") return;
    chooser_change_directory(chooser, parent_directory(chooser.directory));
}

void chooser_move_selection(FileChooser& chooser, int delta, int visible_rows) {
    int count = int(chooser.entries.size());
    if (count == 0) {
        chooser.selected = -1;
        chooser.top = 0;
        return;
    }
    // The sum is made in long long so that a very large `delta` can't overflow before it is
    // clamped.
    long long s = (long long)std::max(chooser.selected, 0) + delta;
    chooser.selected = int(std::clamp<long long>(s, 0, count - 1));
    int rows = std::max(visible_rows, 1);
    if (chooser.selected < chooser.top) chooser.top = chooser.selected;
    // Scrolls just far enough to make the selection the last visible row: with 5 rows, top 0 and
    // selection 7, top becomes 3 and rows 3 to 7 show. The clamp after it avoids blank rows below
    // the list's end.
    if (chooser.selected >= chooser.top + rows) chooser.top = chooser.selected - rows + 1;
    chooser.top = std::clamp(chooser.top, 0, std::max(count - rows, 0));
}

std::optional<std::string> chooser_accept_name(FileChooser& chooser) {
    if (chooser.name.empty()) {
        if (chooser.selected < 0 || chooser.selected >= int(chooser.entries.size())) return std::nullopt;
        const ChooserEntry& entry = chooser.entries[size_t(chooser.selected)];
        if (entry.name == ".." || entry.is_directory) return chooser_activate(chooser);
        // The file's name is only filled in, so a second call is needed to return its path.
        chooser.name = entry.name;
        return std::nullopt;
    }
    // Normalizing first lets "..", "sub/" and absolute paths all go through the folder test below.
    const std::string path =
        normalize_path(chooser.name[0] == '/' ? chooser.name : join_path(chooser.directory, chooser.name));
    if (is_directory(path)) {
        chooser_change_directory(chooser, path);
        chooser.name.clear();
        chooser.name_selected = false;
        return std::nullopt;
    }
    // A name such as "cube" under "*.ply" becomes "cube.ply". A filter without a plain extension
    // adds an empty string.
    if (name_extension(path).empty() && chooser.filter < chooser.filters.size())
        return path + filter_extension(chooser.filters[chooser.filter]);
    return path;
}

void chooser_select_for_save(FileChooser& chooser, int index) {
    if (index < 0 || index >= int(chooser.entries.size())) return;
    chooser.selected = index;
    const ChooserEntry& entry = chooser.entries[size_t(index)];
    if (!entry.is_directory && entry.name != "..") {
        chooser.name = entry.name;
        // The clicked name is not marked as selected, so typing afterwards extends it instead of
        // replacing it.
        chooser.name_selected = false;
    }
}

// The unsigned comparison lets bytes of 128 and up through, which keeps UTF-8 text intact while
// control characters are dropped.
void chooser_type(FileChooser& chooser, const std::string& text) {
    if (chooser.name_selected && !text.empty()) chooser.name.clear();
    chooser.name_selected = false;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 32 && c != 127 && chooser.name.size() < 4096) chooser.name += c;
    chooser.name_problem.clear();
}

bool chooser_erase_typed(FileChooser& chooser) {
    chooser.name_problem.clear();
    if (chooser.name.empty()) return false;
    // A selected proposal goes as a whole, and this still returns true because there was something
    // to erase.
    if (chooser.name_selected) {
        chooser.name.clear();
        chooser.name_selected = false;
        return true;
    }
    // Whole UTF-8 characters: continuation bytes go with the byte that starts them.
    size_t end = chooser.name.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(chooser.name[end]) & 0xC0) == 0x80) --end;
    chooser.name.erase(end);
    return true;
}

std::optional<std::string> chooser_open_typed(FileChooser& chooser) {
    std::string path = trim_blanks(chooser.name);
    if (path.empty()) return std::nullopt;
    if (path == "~" || path.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        // substr(1) keeps the '/', so "~/x" becomes HOME followed by "/x". With HOME unset or
        // empty, "~" stays an ordinary name in the shown folder.
        if (home && *home) path = std::string(home) + path.substr(1);
    }
    const std::string full = normalize_path(path[0] == '/' ? path : join_path(chooser.directory, path));
    if (is_directory(full)) {
        chooser_change_directory(chooser, full);
        chooser.name.clear();
        chooser.name_problem.clear();
        return std::nullopt;
    }
    struct stat st;
    if (stat(full.c_str(), &st) != 0) {
        chooser.name_problem = "no such file or folder";
        return std::nullopt;
    }
    // Folders were handled above, so this turns away things like devices, sockets and pipes.
    if (!S_ISREG(st.st_mode)) {
        chooser.name_problem = "not a file";
        return std::nullopt;
    }
    chooser.name_problem.clear();
    return full;
}

std::optional<std::string> chooser_activate(FileChooser& chooser) {
    if (chooser.selected < 0 || chooser.selected >= int(chooser.entries.size())) return std::nullopt;
    // Taken as a copy because entering a folder replaces `entries`, which would leave a reference
    // dangling.
    ChooserEntry entry = chooser.entries[size_t(chooser.selected)];
    if (entry.name == "..") {
        chooser_go_up(chooser);
        return std::nullopt;
    }
    std::string path = join_path(chooser.directory, entry.name);
    if (entry.is_directory || is_directory(path)) {
        chooser_change_directory(chooser, path);
        return std::nullopt;
    }
    return path;
}

}  // namespace platform
