// Esc asks before quitting while the object differs from what was last opened or saved,
// and quits at once otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "mesh/geometry_fingerprint.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "mesh_test_meshes.h"
#include "panel/commands/mesh_report_command.h"
#include "panel/commands/quit_command.h"
#include "panel/unsaved_changes.h"
#include "panel/window_procedure.h"
#include "panel/window_title.h"
#include "panel/app.h"
#include "test_support.h"

namespace {

// Records the questions and quits; answers each question with `answer`.
struct AskingBackend : platform::Backend {
    bool answer = false;
    int questions = 0;
    int quits = 0;
    std::optional<std::string> save_answer, open_answer;
    void screen_size(int&, int&) override {}
    bool create_window(const char*, int, int) override { return true; }
    void destroy_window() override {}
    void show() override {}
    std::optional<std::string> open_file_dialog(const std::vector<platform::FileFilter>&,
                                                std::string&) override {
        std::optional<std::string> a = open_answer;
        open_answer.reset();
        return a;
    }
    std::optional<std::string> save_file_dialog(const std::vector<platform::FileFilter>&,
                                                std::string&) override {
        std::optional<std::string> a = save_answer;
        save_answer.reset();
        return a;
    }
    void message_box(const char*) override {}
    bool confirm_quit_without_saving(const char* question) override {
        EXPECT_STREQ(question, UNSAVED_CHANGES_QUESTION);
        ++questions;
        return answer;
    }
    bool peek_message() override { return false; }
    platform::Message get_message() override { return {}; }
    void post_quit(int) override { ++quits; }
    bool interactive() const override { return true; }
    std::string title;
    void set_title(const char* t) override { title = t; }
    void invalidate() override {}
    void sleep_ms(int) override {}
};

struct QuitApp {
    AskingBackend backend;
    App app;
    QuitApp() {
        app.backend = &backend;
        app.ui.controls = make_control_table();
        app.view.geometry = make_screen_geometry(1280, 1024);
        app.view.state = make_view_state(app.view.geometry);
        app.view.maps = std::make_unique<Maps>();
        app.ui.panel = std::make_unique<PanelBitmaps>();
        const TestMesh mesh = make_torus(8, 8);
        MeshObject& o = app.doc.object;
        o.vertex_count = uint32_t(mesh.vertices.size());
        o.face_count = uint32_t(mesh.faces.size());
        allocate_object_arrays(o, false, Feedback{});
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), o.vertices);
        std::copy(mesh.faces.begin(), mesh.faces.end(), o.faces);
        prepare_object(o, 0, false, Feedback{});
        mark_object_saved(app);
    }
    ~QuitApp() { release_object_arrays(app.doc.object, false); }
    QuitApp(const QuitApp&) = delete;
    QuitApp& operator=(const QuitApp&) = delete;

    void send(platform::MessageKind kind) {
        platform::Message m;
        m.kind = kind;
        window_procedure(app, m);
    }
    void key(uint32_t code, uint32_t modifiers = 0) {
        platform::Message m;
        m.kind = platform::MessageKind::KeyDown;
        m.key = code;
        m.modifiers = modifiers;
        window_procedure(app, m);
    }
};

}  // namespace

TEST(QuitCommand, EscQuitsAtOnceWithNothingUnsaved) {
    QuitApp q;
    q.key(platform::VK_ESCAPE);
    EXPECT_EQ(q.backend.questions, 0);
    EXPECT_EQ(q.backend.quits, 1);
}

TEST(QuitCommand, EscAsksWhileTheObjectDiffersAndQuitsOnlyWhenTold) {
    QuitApp q;
    const float x = q.app.doc.object.vertices[3].x;
    q.app.doc.object.vertices[3].x = x + 0.25f;
    EXPECT_TRUE(has_unsaved_changes(q.app));
    q.key(platform::VK_ESCAPE);
    EXPECT_EQ(q.backend.questions, 1);
    EXPECT_EQ(q.backend.quits, 0);  // "Cancel": the work stays
    q.backend.answer = true;
    q.key(platform::VK_ESCAPE);
    EXPECT_EQ(q.backend.questions, 2);
    EXPECT_EQ(q.backend.quits, 1);
    // Back to the opened geometry, bit for bit: nothing is unsaved any more.
    q.app.doc.object.vertices[3].x = x;
    q.key(platform::VK_ESCAPE);
    EXPECT_EQ(q.backend.questions, 2);
    EXPECT_EQ(q.backend.quits, 2);
}

// The window manager's close button asks what Esc asks; "Cancel" leaves the program
// running with nothing changed. The end of the session (Destroy) quits without asking.
TEST(QuitCommand, TheCloseButtonAsksAsEscDoesAndTheSessionsEndDoesNot) {
    QuitApp q;
    q.send(platform::MessageKind::Close);
    EXPECT_EQ(q.backend.questions, 0);
    EXPECT_EQ(q.backend.quits, 1);

    q.key('T');  // "do triang."
    const uint32_t faces = q.app.doc.object.face_count;
    const size_t undo_steps = q.app.doc.undo.undo.size();
    const ControlTable controls = q.app.ui.controls;
    q.send(platform::MessageKind::Close);
    EXPECT_EQ(q.backend.questions, 1);
    EXPECT_EQ(q.backend.quits, 1);
    EXPECT_EQ(q.app.doc.object.face_count, faces);
    EXPECT_EQ(q.app.doc.undo.undo.size(), undo_steps);
    EXPECT_EQ(q.app.ui.input.pending_command, 0);
    for (int i = 0; i < CONTROL_COUNT; ++i)
        EXPECT_EQ(q.app.ui.controls.records[i].value, controls.records[i].value);
    EXPECT_TRUE(has_unsaved_changes(q.app));

    q.backend.answer = true;
    q.send(platform::MessageKind::Close);
    EXPECT_EQ(q.backend.questions, 2);
    EXPECT_EQ(q.backend.quits, 2);

    q.send(platform::MessageKind::Destroy);
    EXPECT_EQ(q.backend.questions, 2);
    EXPECT_EQ(q.backend.quits, 3);
}

TEST(QuitCommand, ACommandThatChangesTheObjectIsUnsavedUntilSavedOrUndone) {
    QuitApp q;
    q.key('T');  // "do triang."
    EXPECT_TRUE(has_unsaved_changes(q.app));
    q.key('Z', platform::MOD_CTRL);
    EXPECT_FALSE(has_unsaved_changes(q.app));
    q.key('T');
    ASSERT_TRUE(has_unsaved_changes(q.app));
    // A failed save (a name of no savable type) leaves it unsaved; a save clears it.
    q.backend.save_answer = make_temp_dir() + "/saved.txt";
    q.key('S', platform::MOD_CTRL);
    EXPECT_TRUE(has_unsaved_changes(q.app));
    q.backend.save_answer = make_temp_dir() + "/saved.stl";
    q.key('S', platform::MOD_CTRL);
    EXPECT_FALSE(has_unsaved_changes(q.app));
    // A merge changes the object; a file that replaces it is what was last opened.
    q.backend.open_answer = source_path("assets/torus.3ds");
    q.key('M');
    EXPECT_TRUE(has_unsaved_changes(q.app));
    q.backend.open_answer = source_path("assets/torus.3ds");
    q.key('N');
    EXPECT_FALSE(has_unsaved_changes(q.app));
    q.key(platform::VK_ESCAPE);
    EXPECT_EQ(q.backend.questions, 0);
    EXPECT_EQ(q.backend.quits, 1);
}

TEST(QuitCommand, TheWindowTitleNamesTheFileAndMarksUnsavedChanges) {
    QuitApp q;
    q.app.title = "Ortavia SSE2";
    EXPECT_EQ(window_title(q.app), "Ortavia SSE2");
    mark_object_saved(q.app, "/some folder/torus.3ds");
    refresh_window_title(q.app);
    EXPECT_EQ(q.backend.title, "torus.3ds - Ortavia SSE2");
    q.key('T');
    refresh_window_title(q.app);
    EXPECT_EQ(q.backend.title, "*torus.3ds - Ortavia SSE2");
    // Saved under another name: the title follows it.
    q.backend.save_answer = make_temp_dir() + "/copy.ply";
    q.key('S', platform::MOD_CTRL);
    refresh_window_title(q.app);
    EXPECT_EQ(q.backend.title, "copy.ply - Ortavia SSE2");
}

// The title's unsaved mark follows every change of the geometry, but hashes it only after
// a change was noted: keys that change nothing (zoom, a draw model, "run / stop", Home)
// take no fingerprint, however often they come.
TEST(QuitCommand, TheTitlesMarkHashesTheGeometryOnlyAfterAChange) {
    QuitApp q;
    q.app.title = "Ortavia SSE2";
    mark_object_saved(q.app, "/models/torus.3ds");
    // As the frame loop does after every message.
    auto key = [&q](uint32_t code, uint32_t modifiers = 0) {
        q.key(code, modifiers);
        refresh_window_title(q.app);
        return q.backend.title;
    };
    refresh_window_title(q.app);
    EXPECT_EQ(q.backend.title, "torus.3ds - Ortavia SSE2");
    const uint64_t hashes = q.app.doc.saved.hashes;
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(key(platform::VK_F1 + 2), "torus.3ds - Ortavia SSE2");   // "zoom in"
        EXPECT_EQ(key(' '), "torus.3ds - Ortavia SSE2");                   // "dr. model"
        EXPECT_EQ(key(platform::VK_F1 + 10), "torus.3ds - Ortavia SSE2");  // "run / stop"
        EXPECT_EQ(key(platform::VK_HOME), "torus.3ds - Ortavia SSE2");     // the zoom back
    }
    EXPECT_EQ(q.app.doc.saved.hashes, hashes);

    EXPECT_EQ(key('T'), "*torus.3ds - Ortavia SSE2");  // "do triang."
    EXPECT_EQ(q.app.doc.saved.hashes, hashes + 1);
    refresh_window_title(q.app);
    EXPECT_EQ(q.app.doc.saved.hashes, hashes + 1);
    // Undo back to the opened geometry counts as saved; redo changes it again.
    EXPECT_EQ(key('Z', platform::MOD_CTRL), "torus.3ds - Ortavia SSE2");
    EXPECT_EQ(key('Y', platform::MOD_CTRL), "*torus.3ds - Ortavia SSE2");
    EXPECT_EQ(key('Z', platform::MOD_CTRL), "torus.3ds - Ortavia SSE2");
    EXPECT_EQ(key('Z', platform::MOD_CTRL), "torus.3ds - Ortavia SSE2");  // nothing to undo
    EXPECT_EQ(key('T'), "*torus.3ds - Ortavia SSE2");
    // A command that reshapes the object but finds nothing to do keeps the mark as it is.
    EXPECT_EQ(key('H'), "*torus.3ds - Ortavia SSE2");  // "Rm unu ver": every vertex is used
    q.backend.save_answer = make_temp_dir() + "/split.stl";
    EXPECT_EQ(key('S', platform::MOD_CTRL), "split.stl - Ortavia SSE2");
    const uint64_t after_save = q.app.doc.saved.hashes;
    EXPECT_EQ(key(platform::VK_F1 + 2), "split.stl - Ortavia SSE2");
    EXPECT_EQ(q.app.doc.saved.hashes, after_save);
    // Undo past the save: the geometry differs from what was saved.
    EXPECT_EQ(key('Z', platform::MOD_CTRL), "*split.stl - Ortavia SSE2");
}

// The shown mesh report and the title look at the geometry through one fingerprint: keys
// that change nothing take none, a change takes one for both.
TEST(QuitCommand, TheTitleAndTheShownMeshReportShareOneLookAtTheGeometry) {
    QuitApp q;
    q.app.title = "Ortavia SSE2";
    mark_object_saved(q.app, "/models/torus.3ds");
    auto turn = [&q](uint32_t code) {  // what the frame loop does after a key
        q.key(code);
        refresh_window_title(q.app);
        follow_mesh_report(q.app);
    };
    turn('J');
    ASSERT_TRUE(q.app.ui.mesh_report.shown);
    const uint64_t hashes = q.app.doc.saved.hashes;
    for (int i = 0; i < 10; ++i) {
        turn(platform::VK_F1 + 2);  // "zoom in"
        turn(platform::VK_HOME);
    }
    EXPECT_EQ(q.app.doc.saved.hashes, hashes);
    turn('T');
    EXPECT_EQ(q.app.doc.saved.hashes, hashes + 1);
    EXPECT_EQ(q.backend.title, "*torus.3ds - Ortavia SSE2");
    // The report followed: it describes the split object.
    EXPECT_TRUE(q.app.ui.mesh_report.current);
    EXPECT_EQ(q.app.ui.mesh_report.fingerprint, geometry_fingerprint(q.app.doc.object));
}
