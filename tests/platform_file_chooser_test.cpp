/*
 * Drives the file chooser's state without a window: tests build a small folder tree, open a
 * chooser on it and check the entries, selection and paths that come back. Opening sets the folder
 * and filter, listing fills the entries, and activating or accepting yields either a path or
 * nothing, the latter when a folder was entered or a field filled instead. Tests set fields such
 * as the selection, the save flag and the typed name directly between calls, so the order of steps
 * matters within each test. One test covers the window's layout, hit testing and drawing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "platform/file_chooser.h"
#include "test_support.h"

using platform::ChooserEntry;
using platform::FileChooser;

namespace {

// Tests pick filters by their index here: 0 for 3ds, 1 for asc, 2 for both.
const std::vector<platform::FileFilter> kFilters = {
    {"3ds objects (*.3ds)", "*.3ds"},
    {"ASC objects (*.asc)", "*.asc"},
    {"All objects", "*.3ds;*.asc"},
};

// The temporary stream closes at the end of the statement, so the file is complete on disk before
// the chooser lists the folder.
void touch(const std::string& path) { std::ofstream(path) << "x"; }

// dir/ holds b.3ds, A.3DS, c.asc, notes.txt, .hidden.3ds, sub/ (with inner.3ds), Zeta/.
std::string make_tree() {
    std::string dir = make_temp_dir();
    // A.3DS and Zeta show whether matching and sorting ignore case. The hidden file matches the
    // first filter by its ending and must still be left out of the list.
    for (const char* f : {"b.3ds", "A.3DS", "c.asc", "notes.txt", ".hidden.3ds"}) touch(dir + "/" + f);
    mkdir((dir + "/sub").c_str(), 0755);
    mkdir((dir + "/Zeta").c_str(), 0755);
    touch(dir + "/sub/inner.3ds");
    return dir;
}

// Folders get a trailing slash, so one comparison checks both the order and the kind of each
// entry.
std::vector<std::string> names(const FileChooser& c) {
    std::vector<std::string> out;
    for (const ChooserEntry& e : c.entries) out.push_back(e.is_directory ? e.name + "/" : e.name);
    return out;
}

}  // namespace

TEST(FileChooser, FilterPatternsMatchWithoutCase) {
    struct Case {
        const char* name;
        const char* patterns;
        bool match;
    };
    // Spaces round the semicolon don't count, and an empty pattern lets everything through. The
    // last case has no c to find: a matcher that retries every star against every position would
    // take far too long to say no.
    const Case cases[] = {
        {"model.3ds", "*.3ds", true},
        {"MODEL.3DS", "*.3ds", true},
        {"model.3ds.bak", "*.3ds", false},
        {"model.asc", "*.3ds;*.asc", true},
        {"model.asc", "*.3ds ; *.asc", true},
        {"x.raw", "*.3ds;*.asc", false},
        {"a.b", "?.b", true},
        {"ab.b", "?.b", false},
        {"anything", "", true},
        {"anything", "*", true},
        {"", "*.3ds", false},
        {"a*b.3ds", "a*b.3ds", true},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::matches_filter(c.name, c.patterns), c.match) << c.name << " " << c.patterns;
}

TEST(FileChooser, ListsParentThenFoldersThenMatchingFilesSortedWithoutCase) {
    std::string dir = make_tree();
    // The proposal is a file, so the chooser opens its folder and selects it, at index 4 counting
    // from the parent entry at 0.
    FileChooser c = platform::open_chooser(kFilters, dir + "/b.3ds");
    EXPECT_EQ(c.directory, dir);
    EXPECT_TRUE(c.readable);
    EXPECT_EQ(names(c), (std::vector<std::string>{"../", "sub/", "Zeta/", "A.3DS", "b.3ds"}));
    EXPECT_EQ(c.selected, 4);  // the proposal is selected

    platform::chooser_set_filter(c, 1);
    EXPECT_EQ(names(c), (std::vector<std::string>{"../", "sub/", "Zeta/", "c.asc"}));
    platform::chooser_set_filter(c, 2);
    EXPECT_EQ(names(c), (std::vector<std::string>{"../", "sub/", "Zeta/", "A.3DS", "b.3ds", "c.asc"}));
    platform::chooser_set_filter(c, 3);  // wraps to the first
    EXPECT_EQ(c.filter, 0u);
}

TEST(FileChooser, NavigatesIntoFoldersAndBackUp) {
    std::string dir = make_tree();
    FileChooser c = platform::open_chooser(kFilters, dir);
    ASSERT_EQ(names(c)[1], "sub/");
    c.selected = 1;
    // No path comes back because the entry is a folder; the chooser has moved into it and listed
    // it anew.
    EXPECT_EQ(platform::chooser_activate(c), std::nullopt);
    EXPECT_EQ(c.directory, dir + "/sub");
    EXPECT_EQ(names(c), (std::vector<std::string>{"../", "inner.3ds"}));
    c.selected = 1;
    EXPECT_EQ(platform::chooser_activate(c), std::optional<std::string>(dir + "/sub/inner.3ds"));
    c.selected = 0;
    EXPECT_EQ(platform::chooser_activate(c), std::nullopt);  // ".."
    EXPECT_EQ(c.directory, dir);
    EXPECT_EQ(c.entries[size_t(c.selected)].name, "sub");  // back on the folder we left

    FileChooser root = platform::open_chooser(kFilters, "/");
    EXPECT_EQ(root.directory, "/");
    ASSERT_FALSE(root.entries.empty());
    // The root has no parent, so it gets no way up in the list, and going up from it stays there.
    EXPECT_NE(root.entries[0].name, "..");
    platform::chooser_go_up(root);
    EXPECT_EQ(root.directory, "/");
}

TEST(FileChooser, OpensInTheCurrentFolderWithoutAUsableProposal) {
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // An empty proposal and one whose folder doesn't exist both fall back to the working
    // directory.
    for (const char* proposal : {"", "/no/such/folder/model.3ds"}) {
        FileChooser c = platform::open_chooser(kFilters, proposal);
        EXPECT_EQ(c.directory, std::string(cwd)) << proposal;
    }
}

TEST(FileChooser, UnreadableFolderShowsOnlyTheWayBack) {
    std::string dir = make_temp_dir();
    FileChooser c = platform::open_chooser(kFilters, dir);
    // The chooser does move to the missing folder and doesn't refuse it. The parent entry is then
    // the only one, and activating it leads back out.
    platform::chooser_change_directory(c, dir + "/missing");
    EXPECT_FALSE(c.readable);
    EXPECT_EQ(names(c), (std::vector<std::string>{"../"}));
    EXPECT_EQ(platform::chooser_activate(c), std::nullopt);
    EXPECT_EQ(c.directory, dir);
    EXPECT_TRUE(c.readable);
}

TEST(FileChooser, SelectionStaysInTheListAndScrollsIntoView) {
    std::string dir = make_temp_dir();
    for (int i = 0; i < 10; ++i) touch(dir + "/f" + std::to_string(i) + ".3ds");
    FileChooser c = platform::open_chooser(kFilters, dir);
    // Ten files and the parent entry.
    ASSERT_EQ(c.entries.size(), 11u);
    // With 4 rows visible, the list scrolls just far enough to make entry 5 the last one shown: 5
    // - 4 + 1 = 2.
    platform::chooser_move_selection(c, 5, 4);
    EXPECT_EQ(c.selected, 5);
    EXPECT_EQ(c.top, 2);
    // The selection stops at the last entry, 10, and the top row follows: 10 - 4 + 1 = 7.
    platform::chooser_move_selection(c, 100, 4);
    EXPECT_EQ(c.selected, 10);
    EXPECT_EQ(c.top, 7);
    // The selection goes to 7, which is the top row already, so nothing scrolls.
    platform::chooser_move_selection(c, -3, 4);
    EXPECT_EQ(c.top, 7);
    platform::chooser_move_selection(c, -100, 4);
    EXPECT_EQ(c.selected, 0);
    EXPECT_EQ(c.top, 0);
}

TEST(FileChooser, PathHelpers) {
    // The root already ends in a slash, so no second one is added.
    EXPECT_EQ(platform::join_path("/", "a"), "/a");
    EXPECT_EQ(platform::join_path("/x", "a"), "/x/a");
    EXPECT_EQ(platform::parent_directory("/x/y"), "/x");
    EXPECT_EQ(platform::parent_directory("/x"), "/");
    EXPECT_EQ(platform::parent_directory("/"), "/");
}

#include "platform/file_chooser_window.h"

TEST(FileChooserWindow, LayoutFitsTheImageAndHitsFindTheirParts) {
    // From a large screen down to 320 x 240, where the parts still have to fit and leave at least
    // one row for entries.
    for (auto size : {std::pair<int, int>{1280, 1054}, {640, 542}, {320, 240}}) {
        platform::ChooserLayout l = platform::chooser_layout(size.first, size.second, 3);
        const platform::Box image = {0, 0, size.first, size.second};
        // The image starts at 0, 0, so its width and height serve as the right and bottom edges. A
        // box may touch an edge but not cross it.
        auto inside = [&](const platform::Box& b) {
            return b.x >= image.x && b.y >= image.y && b.x + b.w <= image.w && b.y + b.h <= image.h;
        };
        EXPECT_TRUE(inside(l.panel));
        EXPECT_TRUE(inside(l.list));
        EXPECT_TRUE(inside(l.open_button));
        EXPECT_GE(l.visible_rows, 1);
        for (const auto& f : l.filter_lines) EXPECT_TRUE(inside(f));
    }
    std::string dir = make_tree();
    FileChooser c = platform::open_chooser(kFilters, dir);
    platform::ChooserLayout l = platform::chooser_layout(1280, 1054, c.filters.size());
    ASSERT_EQ(l.filter_lines.size(), 3u);
    // Clicks in the middle of a box, so the result doesn't hang on how the edges are counted.
    auto hit = [&](const platform::Box& b) {
        return platform::hit_chooser(c, l, b.x + b.w / 2, b.y + b.h / 2);
    };
    EXPECT_EQ(hit(l.open_button).kind, platform::ChooserHitKind::Open);
    EXPECT_EQ(hit(l.cancel_button).kind, platform::ChooserHitKind::Cancel);
    platform::ChooserHit second_filter = hit(l.filter_lines[1]);
    EXPECT_EQ(second_filter.kind, platform::ChooserHitKind::Filter);
    EXPECT_EQ(second_filter.index, 1);
    // Row 2 counts from 0 and the list isn't scrolled, so the row and the entry index are the
    // same.
    platform::Box row2 = {l.list.x, l.list.y + 2 * platform::CHOOSER_ROW_HEIGHT, l.list.w,
                          platform::CHOOSER_ROW_HEIGHT};
    platform::ChooserHit entry = hit(row2);
    EXPECT_EQ(entry.kind, platform::ChooserHitKind::Entry);
    EXPECT_EQ(entry.index, 2);
    // The tree shows five entries under the first filter, so row 20 lies beyond them and a click
    // there must not pick one.
    platform::Box past_end = {l.list.x, l.list.y + 20 * platform::CHOOSER_ROW_HEIGHT, 4, 4};
    EXPECT_EQ(hit(past_end).kind, platform::ChooserHitKind::Nothing);

    // Drawing stays inside the panel.
    platform::ClientImage canvas;
    canvas.width = 1280;
    canvas.height = 1054;
    // Fills the canvas with one known colour so that any pixel written outside the panel stands
    // out.
    canvas.pixels.assign(size_t(1280) * 1054, 0x123456);
    platform::draw_chooser(c, l, canvas);
    // Looks at every seventh pixel both ways, which keeps the check quick. It stops at the first
    // wrong pixel instead of reporting thousands.
    for (int y = 0; y < canvas.height; y += 7) {
        for (int x = 0; x < canvas.width; x += 7) {
            if (l.panel.contains(x, y)) continue;
            ASSERT_EQ(canvas.pixels[size_t(y) * 1280 + x], 0x123456u);
        }
    }
}

TEST(FileChooser, SaveModeTakesATypedNameFoldersOpenAndFilesFillTheField) {
    const std::string dir = make_tree();
    FileChooser c = platform::open_chooser(kFilters, dir + "/");
    c.save = true;
    // Nothing typed, ".." selected: a folder opens as in open mode.
    c.name = "sub";
    // An empty result means that nothing was chosen for saving: the typed name was a folder, which
    // is entered, and the field is cleared for the next name.
    EXPECT_FALSE(platform::chooser_accept_name(c));
    EXPECT_EQ(c.directory, dir + "/sub");
    EXPECT_TRUE(c.name.empty());
    c.name = "new model.stl";  // need not exist
    EXPECT_EQ(platform::chooser_accept_name(c), dir + "/sub/new model.stl");
    // Relative names start from the folder shown, now sub, and the parent step is resolved in the
    // path that comes back.
    c.name = "../b.3ds";
    EXPECT_EQ(platform::chooser_accept_name(c), dir + "/b.3ds");
    c.name = dir + "/Zeta";
    EXPECT_FALSE(platform::chooser_accept_name(c));
    EXPECT_EQ(c.directory, dir + "/Zeta");

    platform::chooser_change_directory(c, dir);
    // Looks the index up at the time of the call, since changing folder or filter lists the
    // entries anew. It gives -1 for a name not in the list.
    const auto at = [&c](const std::string& name) {
        for (size_t i = 0; i < c.entries.size(); ++i)
            if (c.entries[i].name == name) return int(i);
        return -1;
    };
    platform::chooser_select_for_save(c, at("b.3ds"));
    EXPECT_EQ(c.name, "b.3ds");
    platform::chooser_select_for_save(c, at("sub"));  // a folder leaves the name
    EXPECT_EQ(c.name, "b.3ds");
    c.name.clear();
    // Sets the selection directly because selecting through chooser_select_for_save would fill in
    // the name at once. The first accept then only fills the field, and the second returns the
    // path.
    c.selected = at("b.3ds");
    EXPECT_FALSE(platform::chooser_accept_name(c));  // a file without a name fills the field
    EXPECT_EQ(c.name, "b.3ds");
    EXPECT_EQ(platform::chooser_accept_name(c), dir + "/b.3ds");
}

TEST(FileChooser, TypedPathOpensAFolderOrAFileOrSaysWhyNot) {
    std::string dir = make_tree();
    FileChooser c = platform::open_chooser(kFilters, dir + "/sub");
    // Pasted text loses its line break; a folder, absolute or relative, is entered.
    platform::chooser_type(c, dir + "/Zeta\n");
    EXPECT_EQ(c.name, dir + "/Zeta");
    EXPECT_EQ(platform::chooser_open_typed(c), std::nullopt);
    EXPECT_EQ(c.directory, dir + "/Zeta");
    EXPECT_EQ(c.name, "");
    platform::chooser_type(c, "../sub");
    EXPECT_EQ(platform::chooser_open_typed(c), std::nullopt);
    EXPECT_EQ(c.directory, dir + "/sub");
    EXPECT_EQ(names(c), (std::vector<std::string>{"../", "inner.3ds"}));
    // A file opens, whatever the filter shows; relative names go from the shown folder.
    platform::chooser_type(c, "../notes.txt");
    EXPECT_EQ(platform::chooser_open_typed(c), std::optional<std::string>(dir + "/notes.txt"));
    // Nothing there: the text stays for mending, with the reason.
    c.name.clear();
    platform::chooser_type(c, "missing.3ds");
    EXPECT_EQ(platform::chooser_open_typed(c), std::nullopt);
    EXPECT_EQ(c.name, "missing.3ds");
    EXPECT_EQ(c.name_problem, "no such file or folder");
    EXPECT_EQ(c.directory, dir + "/sub");
    // Erasing takes whole characters and reports an empty field.
    c.name = "a\xC3\xA9";
    EXPECT_TRUE(platform::chooser_erase_typed(c));
    EXPECT_EQ(c.name, "a");
    EXPECT_TRUE(platform::chooser_erase_typed(c));
    // False says that there was nothing left to erase.
    EXPECT_FALSE(platform::chooser_erase_typed(c));
    EXPECT_EQ(c.name_problem, "");
    // "~" is the home folder.
    const char* home = std::getenv("HOME");
    // Runs only where HOME is set, so that there is a value to put back.
    if (home && *home) {
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        const std::string saved = home;
        setenv("HOME", dir.c_str(), 1);
        platform::chooser_type(c, "~/sub/inner.3ds");
        EXPECT_EQ(platform::chooser_open_typed(c), std::optional<std::string>(dir + "/sub/inner.3ds"));
        // Later tests in the same process need the real home folder. A failed EXPECT doesn't leave
        // the function, so this line is still reached.
        setenv("HOME", saved.c_str(), 1);
    }
}

TEST(FileChooser, SaveModeProposesTheNameSelectedAndCompletesTheExtension) {
    const std::string dir = make_temp_dir();
    const std::vector<platform::FileFilter> types = {
        {"STL binary (*.stl)", "*.stl"}, {"PLY binary (*.ply)", "*.ply"}, {"OBJ text (*.obj)", "*.obj"}};
    FileChooser c = platform::open_chooser(types, dir + "/torus.ply");
    c.save = true;
    // The file needn't exist: the name goes into the field, its extension picks the type at index
    // 1, and the text counts as selected.
    platform::chooser_propose_name(c, "torus.ply");
    EXPECT_EQ(c.directory, dir);
    EXPECT_EQ(c.filter, 1u);  // the proposal's type
    EXPECT_TRUE(c.name_selected);
    // Another type: the proposed name's extension follows it.
    platform::chooser_set_filter(c, 2);
    EXPECT_EQ(c.name, "torus.obj");
    // Typing replaces the selected name; a name without an extension takes the type's.
    platform::chooser_type(c, "ring");
    EXPECT_EQ(c.name, "ring");
    EXPECT_FALSE(c.name_selected);
    // The type is still the third one, so the name gets .obj.
    EXPECT_EQ(platform::chooser_accept_name(c), dir + "/ring.obj");
    // The name is no longer selected, so this is added to the end and gives ring.v2. The accept
    // above put .obj only on the path it returned and left the field as ring.
    platform::chooser_type(c, ".v2");  // an extension of its own stays as typed
    EXPECT_EQ(platform::chooser_accept_name(c), dir + "/ring.v2");
    // The first erase clears a selected name whole.
    platform::chooser_propose_name(c, "torus.stl");
    EXPECT_EQ(c.filter, 0u);
    EXPECT_TRUE(platform::chooser_erase_typed(c));
    EXPECT_EQ(c.name, "");
}
