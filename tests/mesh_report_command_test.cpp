// Key J and the report following the object, on an application state without a platform:
// shown and hidden, brought up to date only when the geometry changed, and hidden by a stop
// rather than left describing another object.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "mesh_test_meshes.h"
#include "panel/commands/mesh_report_command.h"
#include "panel/app.h"
#include "panel/unsaved_changes.h"

namespace {

// A prepared torus large enough for the progress bar (faces plus vertices over
// MESH_REPORT_PROGRESS_THRESHOLD); the bar's `stop_at`-th redraw asks to stop (0: never).
struct ReportApp {
    App app;
    int shown = 0;
    int stop_at = 0;
    explicit ReportApp(const TestMesh& mesh) {
        app.ui.controls = make_control_table();
        MeshObject& o = app.doc.object;
        o.vertex_count = uint32_t(mesh.vertices.size());
        o.face_count = uint32_t(mesh.faces.size());
        allocate_object_arrays(o, false, Feedback{});
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), o.vertices);
        std::copy(mesh.faces.begin(), mesh.faces.end(), o.faces);
        prepare_object(o, 0, false, Feedback{});
        app.ui.progress.window_thread = std::this_thread::get_id();
        app.ui.progress.redraw_interval = std::chrono::milliseconds(0);
        app.ui.progress.show = [this](uint64_t, uint64_t) {
            if (++shown == stop_at) app.ui.progress.cancel = true;
        };
        app.ui.feedback.progress = &app.ui.progress;
    }
    ~ReportApp() { release_object_arrays(app.doc.object, false); }
    ReportApp(const ReportApp&) = delete;
    ReportApp& operator=(const ReportApp&) = delete;
};

TEST(MeshReportCommand, JShowsAndHidesAndTheReportFollowsTheGeometry) {
    ReportApp r(make_torus(250, 150));
    ASSERT_GE(uint64_t(r.app.doc.object.face_count) + r.app.doc.object.vertex_count,
              MESH_REPORT_PROGRESS_THRESHOLD);
    MeshReportView& view = r.app.ui.mesh_report;
    mesh_report_command(r.app);
    ASSERT_TRUE(view.shown);
    EXPECT_TRUE(view.current);
    EXPECT_TRUE(view.report.closed);
    EXPECT_GT(r.shown, 0) << "a large report shows its bar";

    // Nothing changed: no new computation.
    r.shown = 0;
    follow_mesh_report(r.app);
    EXPECT_EQ(r.shown, 0);

    // One face taken out: the report follows with a hole of three edges.
    r.app.doc.object.face_count -= 1;
    note_geometry_change(r.app.doc);
    follow_mesh_report(r.app);
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.report.boundary_edges, 3u);
    EXPECT_EQ(view.report.holes, 1u);
    EXPECT_NE(mesh_report_text(r.app).find("\nBoundary edges: 3\nHoles: 1\n"), std::string::npos);
    mesh_report_command(r.app);
    EXPECT_FALSE(view.shown);
}

TEST(MeshReportCommand, AStopWhileFollowingHidesTheReport) {
    ReportApp r(make_torus(250, 150));
    MeshReportView& view = r.app.ui.mesh_report;
    mesh_report_command(r.app);
    ASSERT_TRUE(view.shown);
    r.app.doc.object.face_count -= 2;
    note_geometry_change(r.app.doc);
    r.shown = 0;
    r.stop_at = 2;
    follow_mesh_report(r.app);
    EXPECT_FALSE(view.shown) << "no report of the object before is left on screen";
    EXPECT_FALSE(view.current);
    EXPECT_FALSE(r.app.ui.progress.cancel) << "the scope took the stop back";
    // J again computes the report of the object as it is now.
    r.stop_at = 0;
    mesh_report_command(r.app);
    EXPECT_TRUE(view.shown);
    EXPECT_EQ(view.report.boundary_edges, 4u);
}

TEST(MeshReportCommand, AStopAtJLeavesTheReportHidden) {
    ReportApp r(make_torus(250, 150));
    r.stop_at = 1;
    mesh_report_command(r.app);
    EXPECT_FALSE(r.app.ui.mesh_report.shown);
}

}  // namespace
