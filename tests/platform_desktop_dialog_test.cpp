/*
 * Checks how an installed desktop dialog program is found, what arguments it is started with and
 * how its printed line and exit status become an outcome. The argument tests compare string lists
 * built for made-up executable paths and start nothing. The search and run tests use small files
 * written into fresh temporary directories, so no real dialog is needed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "platform/desktop_dialog.h"
#include "test_support.h"

using platform::DialogCommand;
using platform::DialogOutcome;
using platform::DialogProgram;

namespace {

// The second label holds a bar and a line break, characters that separate fields in the filter
// arguments. The expected lists drop both but keep the two spaces around the bar, which gives "asc
// oddname".
const std::vector<platform::FileFilter> kFilters = {
    {"3ds objects (*.3ds)", "*.3ds"},
    {"asc | odd\nname", "*.asc;*.ASC"},
};

// A stand-in dialog program: prints `output` and exits with `status`.
std::string fake_program(const std::string& dir, const std::string& name, const std::string& output,
                         int status) {
    std::string path = dir + "/" + name;
    // The temporary stream is closed at the end of this statement, so the script is complete
    // before it can be run. `output` stands in single quotes and must not contain one itself.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' '" << output << "'\nexit " << status << "\n";
    chmod(path.c_str(), 0755);
    return path;
}

}  // namespace

TEST(DesktopDialog, FindsZenityBeforeKdialogOnThePath) {
    std::string a = make_temp_dir(), b = make_temp_dir();
    fake_program(a, "kdialog", "", 0);
    fake_program(b, "zenity", "", 0);
    // Zenity wins although its directory comes after the one with kdialog: the kind of program
    // outranks the path order. The relative and the empty entry don't disturb the search.
    DialogCommand both = platform::find_dialog_program("relative:" + a + "::" + b);
    EXPECT_EQ(both.program, DialogProgram::Zenity);
    EXPECT_EQ(both.executable, b + "/zenity");
    DialogCommand k = platform::find_dialog_program(a);
    EXPECT_EQ(k.program, DialogProgram::Kdialog);
    std::string c = make_temp_dir();
    std::ofstream(c + "/zenity") << "not executable";
    EXPECT_EQ(platform::find_dialog_program(c).program, DialogProgram::None);
    EXPECT_EQ(platform::find_dialog_program("").program, DialogProgram::None);
}

TEST(DesktopDialog, ArgumentsCarryTheFilterListAndTheProposal) {
    DialogCommand zenity{DialogProgram::Zenity, "/usr/bin/zenity"};
    std::vector<std::string> z = platform::dialog_arguments(zenity, kFilters, "/home/u/my model.3ds", "Open");
    EXPECT_EQ(z,
              (std::vector<std::string>{
                  "/usr/bin/zenity", "--file-selection", "--title=Open", "--filename=/home/u/my model.3ds",
                  "--file-filter=3ds objects (*.3ds) | *.3ds", "--file-filter=asc  oddname | *.asc *.ASC"}));
    DialogCommand kdialog{DialogProgram::Kdialog, "/usr/bin/kdialog"};
    std::vector<std::string> k = platform::dialog_arguments(kdialog, kFilters, "", "Open");
    // Kdialog takes all filters in one argument, one per line with the patterns before the label;
    // an empty proposal becomes ".".
    EXPECT_EQ(k, (std::vector<std::string>{"/usr/bin/kdialog", "--title", "Open", "--getopenfilename", ".",
                                           "*.3ds|3ds objects (*.3ds)\n*.asc *.ASC|asc  oddname"}));
}

TEST(DesktopDialog, SaveModeAsksForANameAndConfirmsReplacing) {
    const std::vector<platform::FileFilter> filters = {{"STL (*.stl)", "*.stl"}};
    DialogCommand zenity{DialogProgram::Zenity, "/usr/bin/zenity"};
    EXPECT_EQ(
        platform::dialog_arguments(zenity, filters, "/tmp/a.stl", "Save as", platform::DialogMode::Save),
        (std::vector<std::string>{"/usr/bin/zenity", "--file-selection", "--save", "--confirm-overwrite",
                                  "--title=Save as", "--filename=/tmp/a.stl",
                                  "--file-filter=STL (*.stl) | *.stl"}));
    DialogCommand kdialog{DialogProgram::Kdialog, "/usr/bin/kdialog"};
    EXPECT_EQ(platform::dialog_arguments(kdialog, filters, "", "Save as", platform::DialogMode::Save),
              (std::vector<std::string>{"/usr/bin/kdialog", "--title", "Save as", "--getsavefilename", ".",
                                        "*.stl|STL (*.stl)"}));
}

TEST(DesktopDialog, RunsTheProgramAndReadsItsAnswer) {
    std::string dir = make_temp_dir();
    auto run = [](const std::string& program) {
        return platform::run_dialog_program({program, "--file-selection"}, [] {});
    };
    platform::DialogResult chosen = run(fake_program(dir, "ok", "/tmp/a b.3ds", 0));
    EXPECT_EQ(chosen.outcome, DialogOutcome::Chosen);
    EXPECT_EQ(chosen.path, "/tmp/a b.3ds");
    EXPECT_EQ(run(fake_program(dir, "cancel", "", 1)).outcome, DialogOutcome::Cancelled);
    // Success with a blank line counts as a cancel, since there is no path to open; a status such
    // as 5 is a failure instead.
    EXPECT_EQ(run(fake_program(dir, "empty", "", 0)).outcome, DialogOutcome::Cancelled);
    EXPECT_EQ(run(fake_program(dir, "broken", "", 5)).outcome, DialogOutcome::Failed);
    EXPECT_EQ(run(dir + "/missing").outcome, DialogOutcome::Failed);
}
