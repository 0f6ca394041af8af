// Progress and cancel of the long passes: a stop asked for at any report leaves the object
// exactly as it was, and the reports reach the bar on the window thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "maps/maps.h"
#include "mesh/analysis.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "mesh_test_meshes.h"
#include "panel/commands/command_scope.h"
#include "panel/commands/repair_commands.h"
#include "panel/commands/undo_commands.h"
#include "services/reporting_fan_out.h"
#include "panel/app.h"
#include "test_support.h"

namespace {

// An application state without a platform, holding a prepared torus, whose progress
// channel asks to stop at the `stop_at`-th redraw of the bar (0: never).
struct CancelApp {
    App app;
    int shown = 0;
    int stop_at = 0;
    explicit CancelApp(const TestMesh& mesh) {
        app.ui.controls = make_control_table();
        app.view.geometry = make_screen_geometry(1600, 1024);
        app.view.state = make_view_state(app.view.geometry);
        app.view.state.zoom = 300.0f;
        app.view.maps = std::make_unique<Maps>();
        MeshObject& o = app.doc.object;
        o.vertex_count = uint32_t(mesh.vertices.size());
        o.face_count = uint32_t(mesh.faces.size());
        allocate_object_arrays(o, false, Feedback{});
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), o.vertices);
        std::copy(mesh.faces.begin(), mesh.faces.end(), o.faces);
        prepare_object(o, 0, false, Feedback{});
        app.ui.progress.window_thread = std::this_thread::get_id();
        app.ui.progress.redraw_interval = std::chrono::milliseconds(0);  // every step redraws
        app.ui.progress.show = [this](uint64_t, uint64_t) {
            if (++shown == stop_at) app.ui.progress.cancel = true;
        };
        app.ui.feedback.progress = &app.ui.progress;
    }
    ~CancelApp() { release_object_arrays(app.doc.object, false); }
    CancelApp(const CancelApp&) = delete;
    CancelApp& operator=(const CancelApp&) = delete;

    void arm(int at) {
        shown = 0;
        stop_at = at;
        app.ui.progress.cancel = false;
    }
};

// Counts, geometry, edges and normals, bit for bit.
struct ObjectCopy {
    uint32_t v, f, e;
    std::vector<Float3> vertices, face_normals;
    std::vector<Face> faces;
    std::vector<Edge> edges;
    explicit ObjectCopy(const MeshObject& o)
        : v(o.vertex_count),
          f(o.face_count),
          e(o.edge_count),
          vertices(o.vertices, o.vertices + v),
          face_normals(o.face_normals, o.face_normals + f),
          faces(o.faces, o.faces + f),
          edges(o.edges, o.edges + e) {}
    bool matches(const MeshObject& o) const {
        return o.vertex_count == v && o.face_count == f && o.edge_count == e &&
               same_bits(o.vertices, vertices.data(), 12 * size_t(v)) &&
               same_bits(o.faces, faces.data(), 12 * size_t(f)) &&
               same_bits(o.edges, edges.data(), 8 * size_t(e)) &&
               same_bits(o.face_normals, face_normals.data(), 12 * size_t(f));
    }
};

// A torus whose every face has its own three vertices: the weld has much to do.
TestMesh soup_torus() {
    const TestMesh torus = make_torus(120, 60);
    TestMesh soup;
    for (const Face& face : torus.faces) {
        const uint32_t base = uint32_t(soup.vertices.size());
        for (uint32_t i : {face.a, face.b, face.c}) soup.vertices.push_back(torus.vertices[i]);
        soup.faces.push_back({base, base + 1, base + 2});
    }
    return soup;
}

}  // namespace

TEST(ProgressCancel, RedundantVerticesStoppedAtAnyReportChangeNothing) {
    CancelApp c(soup_torus());
    const ObjectCopy before(c.app.doc.object);
    // 43200 vertices: about ten reports of 4096; stop at the first, some middle and the last.
    int reports = 0;
    c.arm(0);
    {
        CancelApp probe(soup_torus());
        remove_redundant_vertices_command(probe.app);
        reports = probe.shown;
        EXPECT_LT(probe.app.doc.object.vertex_count, before.v) << "without a stop the pass welds";
    }
    ASSERT_GE(reports, 8);
    for (int at : {1, 2, reports / 2, reports - 1}) {
        c.arm(at);
        remove_redundant_vertices_command(c.app);
        EXPECT_TRUE(c.app.ui.progress.cancel);
        EXPECT_TRUE(before.matches(c.app.doc.object)) << "stopped at report " << at;
    }
}

TEST(ProgressCancel, InsideFacesStoppedInAnyDirectionChangeNothing) {
    TestMesh mesh = make_torus(40, 20);
    CancelApp c(mesh);
    const ObjectCopy before(c.app.doc.object);
    // One worker: every direction reports on this thread.
    for (int at : {1, 2, 30, 120}) {
        c.arm(at);
        EXPECT_FALSE(remove_inside_faces(c.app.doc.object, c.app.ui.feedback, 1)) << at;
        EXPECT_TRUE(before.matches(c.app.doc.object)) << "stopped at report " << at;
    }
    // Four shares, stopped before they start: each stops at its first report.
    c.arm(1);
    EXPECT_FALSE(remove_inside_faces(c.app.doc.object, c.app.ui.feedback, 4));
    EXPECT_TRUE(before.matches(c.app.doc.object));
}

TEST(ProgressCancel, InsideFacesStoppedWhileTheRaysDecideChangeNothing) {
    // A fine sphere inside another: its faces are too small for the probe, so the rays
    // decide them after the directions, in the second half of the bar.
    TestMesh mesh = make_geodesic_sphere(12);
    const TestMesh inner = make_geodesic_sphere(30, 0.1f);
    const uint32_t base = uint32_t(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), inner.vertices.begin(), inner.vertices.end());
    for (const Face& f : inner.faces) mesh.faces.push_back({f.a + base, f.b + base, f.c + base});
    CancelApp c(mesh);
    const ObjectCopy before(c.app.doc.object);
    int shown = 0;
    {
        CancelApp whole(mesh);
        ASSERT_TRUE(remove_inside_faces(whole.app.doc.object, whole.app.ui.feedback, 1));
        EXPECT_EQ(whole.app.doc.object.face_count, mesh.faces.size() - inner.faces.size());
        shown = whole.shown;
    }
    ASSERT_GE(shown, 200) << "the bar moves in 256 steps";
    for (int at : {shown / 2 + 10, shown - 2}) {
        c.arm(at);
        EXPECT_FALSE(remove_inside_faces(c.app.doc.object, c.app.ui.feedback, 1)) << at;
        EXPECT_TRUE(before.matches(c.app.doc.object)) << "stopped at report " << at;
    }
}

TEST(ProgressCancel, TriangulationAndSmoothingStoppedLeaveTheObject) {
    TestMesh mesh = make_torus(200, 100);  // 40000 faces: reports from every worker
    CancelApp c(mesh);
    for (int i = 0; i < 4; ++i) c.app.view.state.triangulation_area[i] = i < 2 ? 0.0f : 1600.0f;
    const ObjectCopy before(c.app.doc.object);
    c.arm(1);
    triangulation_command(c.app);
    EXPECT_TRUE(before.matches(c.app.doc.object));
    c.arm(1);
    EXPECT_EQ(smooth_inside_edges(c.app.doc.object, c.app.ui.feedback), 0u);
    EXPECT_TRUE(before.matches(c.app.doc.object));

    // Not stopped, the same command does split.
    c.arm(0);
    triangulation_command(c.app);
    EXPECT_GT(c.app.doc.object.face_count, before.f);
}

TEST(ProgressCancel, TriangulationStoppedInItsCrackPassLeavesTheObject) {
    TestMesh mesh = make_torus(200, 100);
    CancelApp c(mesh);
    // Half the view: the split leaves cracks at the border, so the crack pass runs.
    const float area[4] = {0.0f, 0.0f, 800.0f, 1024.0f};
    for (int i = 0; i < 4; ++i) c.app.view.state.triangulation_area[i] = area[i];
    const ObjectCopy before(c.app.doc.object);
    // The split reports over the faces; the crack pass over the edges of the split mesh:
    // the first bar of another total is the crack pass's.
    const uint64_t split_total = before.f;
    bool in_cracks = false;
    c.app.ui.progress.show = [&](uint64_t, uint64_t total) {
        if (total != split_total) {
            in_cracks = true;
            c.app.ui.progress.cancel = true;
        }
    };
    c.app.ui.progress.cancel = false;
    triangulation_command(c.app);
    EXPECT_TRUE(in_cracks) << "the crack pass reported";
    EXPECT_TRUE(before.matches(c.app.doc.object));
}

TEST(ProgressCancel, ChunksStoppedKeepTheResultBefore) {
    CancelApp c(make_torus(200, 100));  // 40000 faces: about thirty reports over three walks
    ASSERT_TRUE(find_chunks(c.app.doc.object, c.app.doc.analysis, Feedback{}));
    const uint16_t* before = c.app.doc.analysis.chunk_ids;
    for (int at : {1, 5, 20}) {
        c.arm(at);
        EXPECT_FALSE(find_chunks(c.app.doc.object, c.app.doc.analysis, c.app.ui.feedback)) << at;
        EXPECT_EQ(c.app.doc.analysis.chunk_ids, before) << "the earlier result stays";
        EXPECT_EQ(c.app.doc.analysis.chunk_count, 1u);
    }
    c.arm(0);
    EXPECT_TRUE(find_chunks(c.app.doc.object, c.app.doc.analysis, c.app.ui.feedback));
    release_chunk_ids(c.app.doc.analysis);
}

TEST(ProgressCancel, WorkersReportAndOnlyTheWindowThreadDraws) {
    // Reports from every share add up to the total; the bar is drawn on the window thread
    // only, whichever threads reported.
    ProgressChannel channel;
    channel.window_thread = std::this_thread::get_id();
    channel.redraw_interval = std::chrono::milliseconds(0);
    std::atomic<int> shows{0}, elsewhere{0};
    uint64_t last_done = 0;
    channel.show = [&](uint64_t done, uint64_t) {
        ++shows;
        last_done = done;
        if (std::this_thread::get_id() != channel.window_thread) ++elsewhere;
    };
    Feedback feedback;
    feedback.progress = &channel;
    feedback.progress_begin(4000);
    run_worker_group_reporting(
        4,
        [&](int) {
            for (int i = 0; i < 1000; ++i) feedback.progress_step();
        },
        feedback);
    EXPECT_EQ(channel.done.load(), 4000u);
    EXPECT_GE(shows.load(), 2) << "the empty bar at the start, the full one at the end";
    EXPECT_EQ(last_done, 4000u);
    EXPECT_EQ(elsewhere.load(), 0);
    // Without a channel a report costs nothing and never stops a pass.
    EXPECT_TRUE(Feedback{}.progress_step(5));
    EXPECT_FALSE(Feedback{}.cancelled());
}

TEST(ProgressEndToEnd, HeadlessProgressGoesToStandardErrorOnly) {
    const RunResult r = run_headless("key K\nstats\n", "'" + source_path("assets/torus.3ds") + "'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("progress"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("progress: Rm ins fac 0%\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("progress: Rm ins fac 100%\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("status: Remove inside faces ..\n"), std::string::npos) << "the status lines stay";
}

TEST(ProgressCancel, AStoppedAnalysisPassLeavesTheStepOfADragUnderWay) {
    CancelApp c(make_torus(12, 6));
    // The press of a drag opened its step; Esc stops an analysis pass run meanwhile.
    begin_undo_step(c.app, "Move vertex");
    {
        CommandScope scope(c.app, "Ma Coll Ed", nullptr);
        c.app.ui.progress.cancel = true;
        EXPECT_TRUE(scope.close());
    }
    EXPECT_TRUE(c.app.doc.undo.has_pending) << "the drag's release is still recorded";
    // A command that opened the step itself drops it.
    {
        CommandScope scope(c.app, "Rm red ver", "Rm red ver");
        c.app.ui.progress.cancel = true;
        EXPECT_TRUE(scope.close());
    }
    EXPECT_FALSE(c.app.doc.undo.has_pending);
}

TEST(ProgressEndToEnd, HeadlessLoadProgressGoesToStandardErrorOnly) {
    const std::string torus = "'" + source_path("assets/torus.3ds") + "'";
    const RunResult r = run_headless("open " + source_path("assets/torus.3ds") + "\nkey N\nstats\n", torus);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("progress"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("progress: Open object 100%\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("progress: Replace object 0%\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("progress: Replace object 100%\n"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("Faces: 4096\n"), std::string::npos) << r.out;
}
