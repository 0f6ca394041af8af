// Point markers, picking through the item buffer, the release through the inverse view
// matrix, and the curve editor's control polygon, on a 64 x 64 view.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/vector_math.h"
#include "panel/commands/long_pipe_editor.h"
#include "panel/editors/edit_selection.h"

namespace {

constexpr int W = 64, H = 64;
constexpr uint32_t YELLOW = 0xFFFF00;

struct View {
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);
    std::vector<uint32_t> item = std::vector<uint32_t>(W * H, NO_ITEM);
    uint32_t at(int x, int y) const { return frame[y * W + x]; }
    uint32_t id(int x, int y) const { return item[y * W + x]; }
    int count(uint32_t colour) const {
        int n = 0;
        for (uint32_t p : frame) n += p == colour;
        return n;
    }
};

}  // namespace

TEST(PointMarkers, SixBySixSquaresInsideTheMarginOnly) {
    struct Case {
        float x, y;
        bool drawn;
    };
    const Case cases[] = {
        {3.0f, 30.0f, false},  {4.0f, 30.0f, true},   {59.0f, 30.0f, true},
        {60.0f, 30.0f, false}, {30.0f, 3.0f, false},  {30.0f, 59.0f, true},
        {30.0f, 60.0f, false}, {3.5f, 30.0f, true},  // ties round to even: 4
        {4.5f, 30.0f, true},                         // 4
        {59.5f, 30.0f, false},                       // 60
        {NAN, 30.0f, false},   {1e30f, 30.0f, false},
    };
    for (const Case& c : cases) {
        View v;
        const Float3 p = {c.x, c.y, 0};
        draw_point_markers(&p, 1, v.frame.data(), v.item.data(), W, H);
        EXPECT_EQ(v.count(YELLOW), c.drawn ? 36 : 0) << c.x << ", " << c.y;
    }
    // The square covers x - 3 .. x + 2 and y - 3 .. y + 2.
    View v;
    const Float3 p = {10.0f, 20.0f, 0};
    draw_point_markers(&p, 1, v.frame.data(), v.item.data(), W, H);
    EXPECT_EQ(v.at(7, 17), YELLOW);
    EXPECT_EQ(v.at(12, 22), YELLOW);
    EXPECT_EQ(v.at(6, 20), 0u);
    EXPECT_EQ(v.at(13, 20), 0u);
    EXPECT_EQ(v.at(10, 23), 0u);
    EXPECT_EQ(v.id(7, 17), 0u);
}

TEST(PointMarkers, TheLaterIndexOwnsTheOverlap) {
    View v;
    const Float3 points[3] = {{20, 20, 0}, {23, 20, 0}, {40, 40, 0}};
    draw_point_markers(points, 3, v.frame.data(), v.item.data(), W, H);
    EXPECT_EQ(v.id(18, 20), 0u);
    EXPECT_EQ(v.id(20, 20), 1u);  // inside both
    EXPECT_EQ(v.id(22, 20), 1u);
    EXPECT_EQ(v.id(40, 40), 2u);
    EXPECT_EQ(v.id(5, 5), NO_ITEM);
}

TEST(PointEdit, PressSelectsByTheMarkerAndTheEditMode) {
    View v;
    const Float3 p[2] = {{20, 20, 0}, {40, 40, 0}};
    draw_point_markers(p, 2, v.frame.data(), v.item.data(), W, H);
    struct Case {
        EditMesh mode;
        uint32_t vertex, face, edge;
    };
    const Case cases[] = {{EditMesh::Off, 2, NO_ITEM, NO_ITEM},
                          {EditMesh::Vertices, 2, NO_ITEM, NO_ITEM},
                          {EditMesh::Faces, NO_ITEM, 1, NO_ITEM},
                          {EditMesh::Edges, NO_ITEM, NO_ITEM, 2}};
    for (const Case& c : cases) {
        EditSelection s;
        ASSERT_TRUE(edit_press(s, v.item.data(), W, H, 41, 39, c.mode, true));
        EXPECT_EQ(s.selected_vertex, c.vertex);
        EXPECT_EQ(s.selected_face, c.face);
        EXPECT_EQ(s.selected_edge, c.edge);
        EXPECT_TRUE(s.on_pipe);
    }
    // No marker, or a position beyond the view (the press region is one column wider).
    for (int x : {30, W, -1}) {
        EditSelection s;
        EXPECT_FALSE(edit_press(s, v.item.data(), W, H, x, 30, EditMesh::Off, true));
        EXPECT_FALSE(edit_selection_active(s));
    }
}

TEST(PointEdit, ReleaseWritesThePointWhereItWasDrawn) {
    // A turned and zoomed view: the point comes back through the inverse so that its view
    // position is the dragged one.
    float r[9];
    rotation_matrix(std::sin(0.4f), std::cos(0.4f), std::sin(0.3f), std::cos(0.3f), 0.0f, 1.0f, r);
    for (float& m : r) m *= 20.0f;
    const int32_t centre[2] = {32, 32};
    Float3 points[2] = {{0.1f, 0.2f, 0.3f}, {-0.5f, 0.5f, 0.0f}};
    Float3 view_points[2];
    transform_points(2, points, view_points, r);
    for (Float3& p : view_points) p.x += 32, p.y += 32;

    EditSelection s;
    s.selected_vertex = 2;  // points[1]
    s.on_pipe = true;
    const Float3 dragged = {view_points[1].x + 5.0f, view_points[1].y - 3.0f, view_points[1].z};
    view_points[1] = dragged;
    View v;
    draw_point_markers(view_points, 2, v.frame.data(), v.item.data(), W, H);
    const int x = int(std::lround(dragged.x)), y = int(std::lround(dragged.y));

    Float3 moved[2] = {points[0], points[1]};
    // Released off every marker (or outside the view): nothing is written.
    EXPECT_FALSE(edit_release_points(s, v.item.data(), W, H, 2, 2, moved, view_points, 2, r, centre));
    EXPECT_FALSE(edit_release_points(s, v.item.data(), W, H, x, H + 40, moved, view_points, 2, r, centre));
    EXPECT_EQ(moved[1].x, points[1].x);
    // A selection past the points (the count changed during the drag) writes nothing.
    EditSelection past = s;
    past.selected_vertex = 3;
    EXPECT_FALSE(edit_release_points(past, v.item.data(), W, H, x, y, moved, view_points, 2, r, centre));

    ASSERT_TRUE(edit_release_points(s, v.item.data(), W, H, x, y, moved, view_points, 2, r, centre));
    Float3 back;
    transform_points(1, &moved[1], &back, r);
    EXPECT_NEAR(back.x + 32, dragged.x, 1e-4);
    EXPECT_NEAR(back.y + 32, dragged.y, 1e-4);
    EXPECT_NEAR(back.z, dragged.z, 1e-4);
    EXPECT_EQ(moved[0].x, points[0].x);
}

TEST(PipeEditor, ControlPolygonJoinsConsecutivePointsInsideTheView) {
    // n = 1: P0 .. P3. The side P1-P2 has an end outside the view and is left out.
    const Float3 q[4] = {{10, 10, 0}, {30, 10, 0}, {70, 30, 0}, {30, 50, 0}};
    View v;
    draw_control_polygon(q, 1, v.frame.data(), W, H);
    EXPECT_EQ(v.at(20, 10), 0x00FF00u);
    EXPECT_EQ(v.count(0x00FF00), 20);  // P0-P1 only: the run x = 10 .. 29 of row 10
    const Float3 inside[4] = {{10, 10, 0}, {30, 10, 0}, {50, 30, 0}, {30, 50, 0}};
    View w;
    draw_control_polygon(inside, 1, w.frame.data(), W, H);
    EXPECT_GT(w.count(0x00FF00), 20 + 20);  // and the two slanted sides
    EXPECT_EQ(w.at(40, 20), 0x00FF00u);
}
