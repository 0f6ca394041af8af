// The command table against what the commands do: every control and key command has a
// row, and each row's undo name, reshape, analysis and progress columns agree with the
// effect of running the command on a small object.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "mesh/object_storage.h"
#include "panel/commands/command_table.h"
#include "panel/commands/long_pipe_editor.h"
#include "panel/commands/rebuild_current_object.h"
#include "panel/commands/release_analysis_results.h"
#include "panel/commands/run_pending_command.h"
#include "panel/commands/undo_commands.h"
#include "platform/platform.h"
#include "panel/app.h"
#include "shell/frame_loop.h"
#include "test_support.h"

namespace {

// Two triangles that pierce each other ("Ma Coll Ed", "Sm ins edg"), a copy of a corner
// ("Rm red ver", and a seam for "Close holes"), two vertices no face uses ("Rm unu ver"), a
// small face lying on the big one ("Rm ins fac"), a degenerate face and a face that runs
// through a side of the first one the same way ("Orient").
const char* const FIXTURE =
    "Tri-mesh, Vertices: 14 Faces: 6\r\nVertex list:\r\n"
    "Vertex 0: X: -1 Y: -1 Z: 0\r\nVertex 1: X: 1 Y: -1 Z: 0\r\nVertex 2: X: 0 Y: 1 Z: 0\r\n"
    "Vertex 3: X: 0 Y: -0.5 Z: -1\r\nVertex 4: X: 0 Y: 0 Z: 1\r\nVertex 5: X: 0 Y: 0.2 Z: -1\r\n"
    "Vertex 6: X: 1 Y: -1 Z: 0\r\nVertex 7: X: 1 Y: 1 Z: 0\r\nVertex 8: X: 0.5 Y: 0.5 Z: 0.5\r\n"
    "Vertex 9: X: 0.1 Y: -0.1 Z: 0.01\r\nVertex 10: X: 0.2 Y: -0.1 Z: 0.01\r\n"
    "Vertex 11: X: 0.15 Y: 0.0 Z: 0.01\r\nVertex 12: X: -0.9 Y: 0.9 Z: 0.9\r\n"
    "Vertex 13: X: -0.8 Y: 0.9 Z: 0.9\r\n"
    "Face list:\r\nFace 0: A:0 B:1 C:2 AB:1\r\nFace 1: A:3 B:4 C:5 AB:1\r\nFace 2: A:6 B:7 C:2 AB:1\r\n"
    "Face 3: A:9 B:10 C:11 AB:1\r\nFace 4: A:0 B:2 C:2 AB:1\r\nFace 5: A:0 B:1 C:8 AB:1\r\n";

class Backend : public platform::Backend {
public:
    std::deque<std::optional<std::string>> answers;  // open and save dialogs alike
    std::vector<std::string> progress_names;

    void screen_size(int& width, int& height) override { width = 640, height = 480; }
    bool create_window(const char*, int, int) override { return true; }
    void destroy_window() override {}
    void show() override {}
    std::optional<std::string> open_file_dialog(const std::vector<platform::FileFilter>&,
                                                std::string&) override {
        return answer();
    }
    std::optional<std::string> save_file_dialog(const std::vector<platform::FileFilter>&,
                                                std::string&) override {
        return answer();
    }
    void message_box(const char*) override {}
    void progress_shown(const char* name, int) override { progress_names.push_back(name); }
    bool peek_message() override { return false; }
    platform::Message get_message() override { return {}; }
    void post_quit(int) override {}
    void invalidate() override {}
    void sleep_ms(int) override {}

private:
    std::optional<std::string> answer() {
        if (answers.empty()) return std::nullopt;
        std::optional<std::string> a = answers.front();
        answers.pop_front();
        return a;
    }
};

std::vector<uint8_t> mesh_bytes(const MeshObject& o) {
    std::vector<uint8_t> bytes(sizeof(Float3) * o.vertex_count + sizeof(Face) * o.face_count);
    if (o.vertex_count) std::memcpy(bytes.data(), o.vertices, sizeof(Float3) * o.vertex_count);
    if (o.face_count)
        std::memcpy(bytes.data() + sizeof(Float3) * o.vertex_count, o.faces, sizeof(Face) * o.face_count);
    return bytes;
}

// The program on the fixture, from a folder of its own ("save obj." writes there).
struct Program {
    Backend backend;
    App app;
    std::string dir = make_temp_dir();
    std::string fixture = dir + "/fixture.asc";
    std::string other = source_path("assets/three_shapes.3ds");
    std::string old_cwd;
    ObjectFile first_file;
    int exit_code = 0;

    Program() {
        char cwd[4096];
        old_cwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
        EXPECT_EQ(chdir(dir.c_str()), 0);
        EXPECT_TRUE(platform::write_whole_file(fixture, FIXTURE, std::strlen(FIXTURE)));
        app.backend = &backend;
        app.title = "command table test";
        backend.answers.push_back(fixture);
        EXPECT_TRUE(start_up(app, exit_code));
        first_file = app.doc.object_file;
    }
    ~Program() {
        shut_down(app);
        release_pixel_buffers(app.view.buffers);
        if (app.view.maps) platform::release_block(app.view.maps->fur_layers);
        EXPECT_EQ(chdir(old_cwd.c_str()), 0);
    }

    // Back to the fixture with every control at its default, no history and one frame drawn
    // (the triangulation reads the last frame's view positions).
    void reset() {
        release_analysis_results(app);
        app.ui.controls = make_control_table();
        app.doc.object_file = first_file;
        rebuild_current_object(app);
        set_pipe_segments_from_control(app);
        app.doc.undo = UndoHistory{};
        backend.answers.clear();
        ASSERT_TRUE(run_turn(app, exit_code));
    }
    // The dialog answers a command's run needs: N reads another file, M the fixture again;
    // the save-as and texture dialogs are cancelled.
    void answer_for(uint16_t id) {
        if (id == CMD_REPLACE_OBJECT) backend.answers.push_back(other);
        if (id == CMD_MERGE_OBJECT) backend.answers.push_back(fixture);
    }
    // A control command runs after its control stepped; "Long pipe" twice, so that it
    // reaches "calc" and builds its tube.
    int runs_of(uint16_t id) const { return id == CTRL_LONG_PIPE ? 2 : 1; }
    void step(uint16_t id) {
        if (id <= CONTROL_COUNT) step_control(app.ui.controls[static_cast<ControlId>(id)]);
    }
};

}  // namespace

TEST(CommandTable, EveryControlAndKeyCommandHasItsRowInIdOrder) {
    const ControlTable controls = make_control_table();
    ASSERT_EQ(command_row_count(), size_t(CONTROL_COUNT + KEY_COMMAND_END - FIRST_KEY_COMMAND));
    for (size_t i = 0; i < command_row_count(); ++i) {
        const CommandRow& row = command_rows()[i];
        EXPECT_EQ(find_command(row.id), &row);
        if (row.id <= CONTROL_COUNT) {
            std::string label = controls[static_cast<ControlId>(row.id)].label;
            while (!label.empty() && label.back() == ' ') label.pop_back();
            EXPECT_EQ(label, row.name) << "the bar and the undo status name the control";
            EXPECT_EQ(row.key, 0) << row.name << ": a control's keys are the control table's";
        } else {
            EXPECT_NE(row.run, nullptr) << row.name;
            EXPECT_NE(row.key, 0) << row.name;
            EXPECT_EQ(find_key_command(row.key, row.modifiers), &row);
        }
        if (row.undo_name) {
            EXPECT_STREQ(row.undo_name, row.name);
        }
        if (row.run == nullptr) {
            EXPECT_FALSE(row.undo_name || row.reshape != Reshape::None ||
                         row.drops_analysis != DropsAnalysis::No || row.reports_progress)
                << row.name << ": a setting runs nothing";
        }
    }
    EXPECT_EQ(find_command(0), nullptr);
    EXPECT_EQ(find_command(CONTROL_COUNT + 1), nullptr);
    EXPECT_EQ(find_command(KEY_COMMAND_END), nullptr);
}

TEST(CommandTable, KeyCommandsNeedTheirModifiersAndLeaveTheControlsTheirKeys) {
    ControlTable controls = make_control_table();
    EXPECT_EQ(find_key_command('S', platform::MOD_CTRL)->id, CMD_SAVE_OBJECT_AS);
    EXPECT_EQ(find_key_command('S', 0), nullptr) << "plain S steps \"speed\"";
    EXPECT_EQ(find_key_command('N', platform::MOD_CTRL)->id, CMD_REPLACE_OBJECT)
        << "other modifiers may be held";
    for (size_t i = CONTROL_COUNT; i < command_row_count(); ++i) {
        const CommandRow& row = command_rows()[i];
        if (row.modifiers == 0) {
            EXPECT_EQ(find_control_by_key(controls, row.key), nullptr)
                << row.name << " takes a control's key";
        }
    }
}

// Each command run on the fixture, inside a step of the test's own: the mesh bytes change
// exactly for the reshaping rows, a step is recorded exactly for the rows with an undo
// name, and progress is reported exactly by the rows that say so.
TEST(CommandTable, RowsAgreeWithWhatEachCommandDoes) {
    Program p;
    for (size_t i = 0; i < command_row_count(); ++i) {
        const CommandRow& row = command_rows()[i];
        if (!row.run) continue;
        SCOPED_TRACE(row.name);
        p.reset();
        const std::vector<uint8_t> before = mesh_bytes(p.app.doc.object);
        int shown = 0;
        p.app.ui.progress.show = [&shown](uint64_t, uint64_t) { ++shown; };
        begin_undo_step(p.app, "probe", row.id <= CONTROL_COUNT ? row.id : 0);
        for (int r = 0; r < p.runs_of(row.id); ++r) {
            p.step(row.id);
            p.answer_for(row.id);
            row.run(p.app);
        }
        const bool reshaped = mesh_bytes(p.app.doc.object) != before;
        end_undo_step(p.app);
        p.app.ui.progress.show = nullptr;
        EXPECT_EQ(reshaped, row.reshape != Reshape::None) << "reshape column";
        EXPECT_EQ(p.app.doc.undo.undo.size(), row.undo_name ? 1u : 0u) << "undo column";
        EXPECT_EQ(shown > 0, row.reports_progress) << "progress column";
    }
}

// Through the dispatch, with both analysis results shown: the results go exactly after
// the rows that drop them, and the step is recorded under the row's undo name.
TEST(CommandTable, TheDispatchDropsTheAnalysisAndNamesTheStepByTheRow) {
    Program p;
    for (size_t i = 0; i < command_row_count(); ++i) {
        const CommandRow& row = command_rows()[i];
        if (!row.run) continue;
        SCOPED_TRACE(row.name);
        p.reset();
        for (uint16_t analysis : {CTRL_MA_COLL_ED, CTRL_SRCH_CHUNK}) {
            p.step(analysis);
            p.app.ui.input.pending_command = analysis;
            run_pending_command(p.app);
        }
        ASSERT_TRUE(is_on(p.app.ui.controls, CTRL_MA_COLL_ED) && is_on(p.app.ui.controls, CTRL_SRCH_CHUNK));
        p.backend.progress_names.clear();
        p.step(row.id);
        p.answer_for(row.id);
        p.app.ui.input.pending_command = row.id;
        run_pending_command(p.app);
        EXPECT_EQ(p.app.ui.input.pending_command, 0);

        // "Long pipe" ran once: "edit" shows the editor and leaves the mesh and its results.
        const bool dropped = row.drops_analysis == DropsAnalysis::Always ||
                             (row.drops_analysis == DropsAnalysis::WhenChanged && row.id != CTRL_LONG_PIPE);
        if (row.id != CTRL_MA_COLL_ED) {
            EXPECT_EQ(is_on(p.app.ui.controls, CTRL_MA_COLL_ED), !dropped);
        }
        if (row.id != CTRL_SRCH_CHUNK) {
            EXPECT_EQ(is_on(p.app.ui.controls, CTRL_SRCH_CHUNK), !dropped);
        }
        if (row.undo_name) {
            ASSERT_EQ(p.app.doc.undo.undo.size(), 1u);
            EXPECT_EQ(p.app.doc.undo.undo.back().name, row.undo_name);
        }
        for (const std::string& name : p.backend.progress_names) EXPECT_EQ(name, row.name);
        // The analysis rows were switched off here, and ran no pass.
        if (row.id != CTRL_MA_COLL_ED && row.id != CTRL_SRCH_CHUNK) {
            EXPECT_EQ(!p.backend.progress_names.empty(), row.reports_progress);
        }
    }
}

TEST(CommandTable, ACancelledLoadKeepsTheResultsAndRecordsNothing) {
    Program p;
    p.reset();
    p.step(CTRL_SRCH_CHUNK);
    p.app.ui.input.pending_command = CTRL_SRCH_CHUNK;
    run_pending_command(p.app);
    for (uint16_t id : {CMD_REPLACE_OBJECT, CMD_MERGE_OBJECT}) {
        p.backend.answers.push_back(std::nullopt);
        p.app.ui.input.pending_command = id;
        run_pending_command(p.app);
        EXPECT_TRUE(is_on(p.app.ui.controls, CTRL_SRCH_CHUNK));
        EXPECT_TRUE(p.app.doc.undo.undo.empty());
    }
}
