// The mesh editor on a 64 x 64 view: the markers of vertices, faces and edges, the drag
// offset of a frame, the release through the inverse view transform, and the placement
// editor of a merged object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/vector_math.h"
#include "panel/editors/edit_selection.h"
#include "panel/editors/placement_editor.h"
#include "panel/panel_bitmaps.h"
#include "render_fixture.h"

namespace {

constexpr int W = 64, H = 64;
constexpr uint32_t YELLOW = 0xFFFF00;

struct Markers {
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);
    std::vector<uint32_t> item = std::vector<uint32_t>(W * H, 0);  // not yet cleared
    // Both buffers start at zero, and in item zero is the id of the first element.
    // draw_edit_markers() has to fill item with NO_ITEM itself, or the pixels without a marker
    // would pick element 0.
    void draw(const MeshObject& object, EditMesh mode) {
        draw_edit_markers(object, mode, frame.data(), item.data(), W, H);
    }
    uint32_t id(int x, int y) const { return item[y * W + x]; }
    int yellow() const {
        int n = 0;
        for (uint32_t p : frame) n += p == YELLOW;
        return n;
    }
};

// A mesh whose view positions are set by hand.
TestMesh view_mesh(const std::vector<Float3>& view_positions) {
    TestMesh m;
    m.vertices = view_positions;
    m.wire();
    m.set_view_from_object();
    return m;
}

}  // namespace

TEST(EditMarkers, VertexAndFaceMarkersNeedFourLessThanXLessThanWMinusFour) {
    struct Case {
        float x, y;
        bool drawn;
    };
    // The rounded position must lie from 5 to 59 in each direction. A marker reaches 3 pixels back
    // and 2 forward, so the drawn squares stay within 2 to 61 of the 64 pixels. Rounding comes
    // first: 59.5 is below 60 but rounds to 60 and is left out.
    const Case cases[] = {
        {4.0f, 30.0f, false},  {5.0f, 30.0f, true},    {59.0f, 30.0f, true},
        {60.0f, 30.0f, false}, {30.0f, 4.0f, false},   {30.0f, 5.0f, true},
        {30.0f, 59.0f, true},  {30.0f, 60.0f, false},  {4.5f, 30.0f, false},  // ties to even: 4
        {5.5f, 30.0f, true},                                                  // 6
        {4.6f, 30.0f, true},                                                  // 5
        {59.5f, 30.0f, false},                                                // 60
        {NAN, 30.0f, false},   {-1e30f, 30.0f, false},
    };
    for (const Case& c : cases) {
        TestMesh m = view_mesh({{c.x, c.y, 0}});
        Markers v;
        v.draw(m.object, EditMesh::Vertices);
        // A marker is a square of 6 x 6 = 36 pixels and is drawn whole or not at all, not clipped
        // at the border.
        EXPECT_EQ(v.yellow(), c.drawn ? 36 : 0) << "vertex " << c.x << ", " << c.y;
        // A face whose three corners sit at the same point has its centre there.
        TestMesh f = view_mesh({{c.x, c.y, 0}, {c.x, c.y, 0}, {c.x, c.y, 0}});
        f.faces = {{0, 1, 2}};
        f.wire();
        f.set_view_from_object();
        Markers fv;
        fv.draw(f.object, EditMesh::Faces);
        EXPECT_EQ(fv.yellow(), c.drawn ? 36 : 0) << "face " << c.x << ", " << c.y;
    }
    // The square covers columns x - 3 .. x + 2 and rows y - 3 .. y + 2, id 0 for vertex 0.
    TestMesh m = view_mesh({{5.0f, 20.0f, 0}});
    Markers v;
    v.draw(m.object, EditMesh::Vertices);
    EXPECT_EQ(v.id(2, 17), 0u);
    EXPECT_EQ(v.id(7, 22), 0u);
    EXPECT_EQ(v.id(1, 20), NO_ITEM);
    EXPECT_EQ(v.id(8, 20), NO_ITEM);
    EXPECT_EQ(v.id(5, 23), NO_ITEM);
    EXPECT_EQ(v.id(5, 16), NO_ITEM);
}

TEST(EditMarkers, EdgeMarkersNeedFiveLessThanX) {
    // The lower limit for edges is one pixel higher than for vertices and faces: 5 is refused and
    // 6 is the first drawn. The upper limit is the same, 59.
    const float xs[] = {5.0f, 6.0f, 59.0f, 60.0f};
    const bool drawn[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) {
        // The edge's midpoint lies at (xs[i], 30) and at (30, xs[i]).
        TestMesh m =
            view_mesh({{xs[i] - 2, 28, 0}, {xs[i] + 2, 32, 0}, {28, xs[i] - 2, 0}, {32, xs[i] + 2, 0}});
        m.edges = {{0, 1}, {2, 3}};
        m.wire();
        m.set_view_from_object();
        Markers v;
        v.draw(m.object, EditMesh::Edges);
        EXPECT_EQ(v.yellow(), drawn[i] ? 72 : 0) << xs[i];
        if (drawn[i]) {
            EXPECT_EQ(v.id(int(xs[i]), 30), 0u);
            EXPECT_EQ(v.id(30, int(xs[i])), 1u);
        }
    }
}

TEST(EditMarkers, FaceCentreIsTheMeanAndIdsAreIndices) {
    TestMesh m = view_mesh({{10, 10, 0}, {40, 10, 0}, {10, 40, 0}, {40, 40, 0}});
    m.faces = {{0, 1, 2}, {1, 3, 2}};
    m.edges = {{0, 1}, {1, 3}};
    m.wire();
    m.set_view_from_object();
    Markers v;
    v.draw(m.object, EditMesh::Faces);
    EXPECT_EQ(v.id(20, 20), 0u);  // (60 / 3, 60 / 3)
    EXPECT_EQ(v.id(30, 30), 1u);  // (90 / 3, 90 / 3)
    EXPECT_EQ(v.yellow(), 72);
    v.draw(m.object, EditMesh::Edges);  // the face markers' ids are cleared away
    EXPECT_EQ(v.id(20, 20), NO_ITEM);
    EXPECT_EQ(v.id(25, 10), 0u);
    EXPECT_EQ(v.id(40, 25), 1u);
    // With editing off nothing is marked, but item is still cleared. Otherwise a press could pick
    // an element from an earlier mode.
    v.draw(m.object, EditMesh::Off);
    for (uint32_t id : v.item) ASSERT_EQ(id, NO_ITEM);
}

TEST(EditMarkers, NVerticesGiveNMarkersWithIdsZeroToNMinusOneAndTheLaterOwnsTheOverlap) {
    std::vector<Float3> points;
    // A 5 x 5 grid from 8 to 48 in steps of 10. The squares are 6 wide, so these 25 do not overlap
    // one another.
    for (int i = 0; i < 25; ++i) points.push_back({float(8 + 10 * (i % 5)), float(8 + 10 * (i / 5)), 0});
    points.push_back({11, 8, 0});  // 3 pixels right of vertex 0
    TestMesh m = view_mesh(points);
    Markers v;
    v.draw(m.object, EditMesh::Vertices);
    std::vector<int> pixels(points.size(), 0);
    for (uint32_t id : v.item)
        if (id != NO_ITEM) {
            ASSERT_LT(id, points.size());
            ++pixels[id];
        }
    for (int i = 1; i < 25; ++i) EXPECT_EQ(pixels[i], 36) << i;
    // Vertex 0 covers columns 5 to 10 and vertex 25 covers 8 to 13. The later one takes the three
    // shared columns, which leaves 3 * 6 = 18 pixels of the first.
    EXPECT_EQ(pixels[0], 18);  // columns 5 .. 7 of its square
    EXPECT_EQ(pixels[25], 36);
    EXPECT_EQ(v.id(9, 8), 25u);
    EXPECT_EQ(v.id(7, 8), 0u);
}

TEST(EditMarkers, WideStoresMatchThePlainTwin) {
    TestMesh m;
    // A fixed seed makes the same points on each run, so a failure can be repeated. Unsigned
    // arithmetic wraps, which the generator relies on.
    uint32_t seed = 12345;
    auto next = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return float((seed >> 8) % 7000) / 100.0f - 3.0f;  // -3 .. 67: some outside
    };
    for (int i = 0; i < 300; ++i) m.vertices.push_back({next(), next(), 0});
    // Positions without an integer: no marker from either.
    m.vertices[7] = {NAN, 30, 0};
    m.vertices[8] = {30, 3e9f, 0};
    m.vertices[9] = {-3e9f, -INFINITY, 0};
    // Faces 2 and 3 and edges 6 to 9 use the vertices set to NaN, infinity or huge values above,
    // so the face and edge modes meet them too.
    for (uint32_t i = 0; i + 2 < 300; i += 3) m.faces.push_back({i, i + 1, i + 2});
    for (uint32_t i = 0; i + 1 < 300; ++i) m.edges.push_back({i, i + 1});
    m.wire();
    m.set_view_from_object();
    for (EditMesh mode : {EditMesh::Vertices, EditMesh::Faces, EditMesh::Edges}) {
        Markers wide, plain;
        draw_edit_markers(m.object, mode, wide.frame.data(), wide.item.data(), W, H);
        draw_edit_markers_plain(m.object, mode, plain.frame.data(), plain.item.data(), W, H);
        EXPECT_EQ(wide.frame, plain.frame) << int(mode);
        EXPECT_EQ(wide.item, plain.item) << int(mode);
        EXPECT_GT(wide.yellow(), 0);
    }
}

// ---- Drag and release --------------------------------------------------------------------

namespace {

// A turned and zoomed view of the fixture: angles (30, 200, 7), zoom 20, centre (32, 32).
struct EditView {
    FrameFixture f{W, H};
    EditViewTransform t{};
    explicit EditView(const std::vector<Float3>& vertices, const std::vector<Face>& faces = {},
                      const std::vector<Edge>& edges = {}) {
        f.mesh.vertices = vertices;
        f.mesh.faces = faces;
        f.mesh.edges = edges;
        f.mesh.wire();
        f.view.angle_y = 30;
        f.view.angle_x = 200;
        f.view.angle_z = 7;
        f.view.zoom = 20.0f;
        build_view_rotation(f.view);
        // zoomed_view is the rotation times the zoom, the matrix to invert when going from pixels
        // back to object space.
        for (int i = 0; i < 9; ++i) t.zoomed_view[i] = f.view.view_rotation[i] * f.view.zoom;
        t.view_centre[0] = t.view_centre[1] = 32;
        // The release must undo the same placement that the drawing applied, so t takes its values
        // from the fixture. A test that changes one must change the other.
        for (int i = 0; i < 3; ++i) t.merged_position[i] = f.placement.merged_position[i];
        t.merged_scale = f.placement.merged_scale;
    }
    // One frame's transform, drag offset and placement, with the selection dragged by (dx, dy).
    void frame(const EditSelection& s, int dx = 0, int dy = 0) {
        // The context is new in each call and the positions are transformed again from the object,
        // so a drag does not carry over into the next frame. The selection's vertices must be in
        // the context before apply_edit_drag(), which moves them.
        FrameContext c = f.context();
        transform_positions(c);
        c.dragged_vertex_count = edit_selection_vertices(s, f.mesh.object, c.dragged_vertices);
        c.edit_drag[0] = float(dx);
        c.edit_drag[1] = float(dy);
        apply_edit_drag(c);
        place_on_screen(c);
    }
    // The object-space movement of a screen drag (dx, dy).
    Float3 moved_by(float dx, float dy) const {
        // A drag is a difference of two screen positions, so the view centre cancels and the
        // inverse matrix alone turns it into object space. The depth does not change on a drag,
        // hence z = 0.
        float inverse[9];
        invert_matrix3(t.zoomed_view, inverse);
        const Float3 d = {dx, dy, 0};
        Float3 out;
        transform_points(1, &d, &out, inverse);
        return out;
    }
};

// Vertices and edges are given as index + 1 and faces as the plain index: selected(2, NO_ITEM,
// NO_ITEM) means vertex 1, while face 1 is passed as 1. NO_ITEM marks the kinds that are not
// selected.
EditSelection selected(uint32_t vertex, uint32_t face, uint32_t edge) {
    EditSelection s;
    s.selected_vertex = vertex;
    s.selected_face = face;
    s.selected_edge = edge;
    return s;
}

// Places a single marker pixel by hand, with id 0. A release counts when the pixel under the
// pointer is not NO_ITEM; the id found there does not choose what moves.
std::vector<uint32_t> item_with_marker_at(int x, int y) {
    std::vector<uint32_t> item(W * H, NO_ITEM);
    item[y * W + x] = 0;
    return item;
}

void expect_near(const Float3& a, const Float3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

const std::vector<Float3> QUAD = {
    {0.1f, 0.2f, 0.3f}, {-0.4f, 0.1f, 0.2f}, {0.3f, -0.5f, -0.1f}, {0.6f, 0.4f, 0.0f}};

}  // namespace

TEST(EditRelease, AVertexLandsWhereTheInverseViewPutsItsDraggedPosition) {
    EditView e(QUAD);
    const EditSelection s = selected(2, NO_ITEM, NO_ITEM);  // vertex 1
    e.frame(s, 7, -4);
    // The pixel (27, 16) is where the button is let go. It decides whether the release counts; the
    // new position comes from the vertex's dragged view position, not from this pixel.
    const std::vector<uint32_t> item = item_with_marker_at(27, 16);
    const Float3 before = QUAD[1], shift = e.moved_by(7, -4);
    // q = view position - centre; M^-1 q, exactly as the routine of the view transform.
    float inverse[9];
    invert_matrix3(e.t.zoomed_view, inverse);
    const Float3& p = e.f.mesh.view_vertices[1];
    // The view adds the centre to x and y only, so z is left as it is.
    const Float3 q = {p.x - 32.0f, p.y - 32.0f, p.z};
    Float3 expected;
    transform_points(1, &q, &expected, inverse);
    ASSERT_TRUE(edit_release(s, item.data(), W, H, 27, 16, e.f.mesh.object, e.t));
    // The same routines in the same order give the same bits, so this comparison is exact. The one
    // below goes through another sum and needs a tolerance.
    EXPECT_EQ(std::memcmp(&e.f.mesh.vertices[1], &expected, sizeof expected), 0);
    expect_near(e.f.mesh.vertices[1], {before.x + shift.x, before.y + shift.y, before.z + shift.z},
                "vertex 1");
    for (int i : {0, 2, 3}) EXPECT_EQ(std::memcmp(&e.f.mesh.vertices[i], &QUAD[i], sizeof(Float3)), 0) << i;
}

TEST(EditRelease, AReleaseWithoutAMarkerOrOutsideTheViewLeavesTheObjectUnchanged) {
    EditView e(QUAD);
    const EditSelection s = selected(1, NO_ITEM, NO_ITEM);
    e.frame(s, 30, 0);
    const std::vector<uint32_t> item = item_with_marker_at(10, 10);
    // The first position is one pixel beside the marker, the others are just outside each side of
    // the view. The bounds have to be checked before item is read: (64, 10) would index 10 * 64 +
    // 64, the first pixel of row 11.
    const int positions[][2] = {{11, 10}, {-1, 10}, {64, 10}, {10, -1}, {10, 64}};
    for (const auto& p : positions)
        EXPECT_FALSE(edit_release(s, item.data(), W, H, p[0], p[1], e.f.mesh.object, e.t))
            << p[0] << "," << p[1];
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(&e.f.mesh.vertices[i], &QUAD[i], sizeof(Float3)), 0) << i;
}

TEST(EditRelease, AFaceOrEdgeMovesAllItsVerticesByTheSameScreenVector) {
    struct Case {
        uint32_t face, edge;
        std::vector<int> moved;
    };
    const Case cases[] = {
        {1, NO_ITEM, {1, 3, 2}},  // face 1 (index itself)
        {NO_ITEM, 2, {0, 3}},     // edge 1 (index + 1)
        {2, NO_ITEM, {0}},        // face 2 names vertex 0 three times: it moves once
    };
    for (const Case& c : cases) {
        EditView e(QUAD, {{0, 1, 2}, {1, 3, 2}, {0, 0, 0}}, {{1, 2}, {0, 3}});
        const EditSelection s = selected(NO_ITEM, c.face, c.edge);
        e.frame(s, -6, 9);
        const std::vector<uint32_t> item = item_with_marker_at(14, 29);
        ASSERT_TRUE(edit_release(s, item.data(), W, H, 14, 29, e.f.mesh.object, e.t));
        const Float3 shift = e.moved_by(-6, 9);
        for (int i = 0; i < 4; ++i) {
            const bool moves = std::find(c.moved.begin(), c.moved.end(), i) != c.moved.end();
            const Float3 expected =
                moves ? Float3{QUAD[i].x + shift.x, QUAD[i].y + shift.y, QUAD[i].z + shift.z} : QUAD[i];
            expect_near(e.f.mesh.vertices[i], expected, moves ? "moved" : "kept");
        }
    }
}

TEST(EditRelease, ASelectionWhoseElementIsGoneMovesAndWritesNothing) {
    // The mesh shrank after the press: vertex 9, face 5 and edge 7 no longer exist, and
    // face 0 names a vertex beyond the arrays.
    EditView e(QUAD, {{0, 1, 7}}, {{0, 1}});
    // The last case has vertex number 0, which as index + 1 names no vertex.
    const EditSelection cases[] = {selected(10, NO_ITEM, NO_ITEM), selected(NO_ITEM, 5, NO_ITEM),
                                   selected(NO_ITEM, NO_ITEM, 8), selected(NO_ITEM, 0, NO_ITEM),
                                   selected(0, NO_ITEM, NO_ITEM)};
    // The marker lies under the release point, so a refusal can come only from the selection.
    const std::vector<uint32_t> item = item_with_marker_at(20, 20);
    for (const EditSelection& s : cases) {
        uint32_t vertices[3];
        EXPECT_EQ(edit_selection_vertices(s, e.f.mesh.object, vertices), 0u);
        e.frame(s, 5, 5);
        EXPECT_FALSE(edit_release(s, item.data(), W, H, 20, 20, e.f.mesh.object, e.t));
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::memcmp(&e.f.mesh.vertices[i], &QUAD[i], sizeof(Float3)), 0) << i;
    // A selection on the long-pipe points never names a mesh vertex.
    EditSelection pipe = selected(1, NO_ITEM, NO_ITEM);
    // Without the flag the number 1 would name mesh vertex 0.
    pipe.on_pipe = true;
    uint32_t vertices[3];
    EXPECT_EQ(edit_selection_vertices(pipe, e.f.mesh.object, vertices), 0u);
}

TEST(EditRelease, AMergedVertexStaysWherePlacementShowedItDropped) {
    // Vertices 2 and 3 are a merged object drawn at half size, moved 20 pixels right and 10 up.
    EditView e(QUAD);
    e.f.mesh.object.merged_vertex_count = 2;
    // The scale counts in 200ths and the offsets in steps of 2 pixels from 200: 100 is half size,
    // 210 gives 2 * 10 = 20 right and 195 gives 2 * 5 = 10 up. Drawing reads f.placement and the
    // release reads t, so both are set.
    e.f.placement.merged_scale = e.t.merged_scale = 100;
    e.f.placement.merged_position[0] = e.t.merged_position[0] = 210;
    e.f.placement.merged_position[1] = e.t.merged_position[1] = 195;
    const EditSelection s = selected(4, NO_ITEM, NO_ITEM);  // vertex 3
    e.frame(s, 8, 2);
    // A copy is needed, because the next frame() overwrites the view positions.
    const Float3 dropped = e.f.mesh.view_vertices[3];
    const std::vector<uint32_t> item = item_with_marker_at(28, 22);
    ASSERT_TRUE(edit_release(s, item.data(), W, H, 28, 22, e.f.mesh.object, e.t));
    // The next frame, without a drag, draws the vertex where it was dropped.
    e.frame(EditSelection{});
    EXPECT_NEAR(e.f.mesh.view_vertices[3].x, dropped.x, 1e-4f);
    EXPECT_NEAR(e.f.mesh.view_vertices[3].y, dropped.y, 1e-4f);
    EXPECT_NEAR(e.f.mesh.view_vertices[3].z, dropped.z, 1e-4f);
    // In object terms it moved by the inverse of the scaled view: twice the screen drag.
    const Float3 shift = e.moved_by(8, 2);
    expect_near(e.f.mesh.vertices[3],
                {QUAD[3].x + 2 * shift.x, QUAD[3].y + 2 * shift.y, QUAD[3].z + 2 * shift.z}, "merged vertex");
}

// ---- Placement editor --------------------------------------------------------------------

TEST(PlacementEditor, ThreeTaggedHandlesClampedToTheEditor) {
    struct Case {
        int16_t x, y, z, scale;
        int hx1, hy1, hy2, hy3;  // handle positions after the clamp
    };
    // Handle positions are held between 5 and 395, which keeps the squares in the bitmap: x = 5
    // covers columns 0 to 4. Scale 1000 becomes 395 and z = -50 becomes 5.
    const Case cases[] = {
        {200, 200, 200, 200, 200, 200, 200, 200},
        {0, 399, -50, 1000, 5, 395, 5, 395},
        {5, 395, 300, 5, 5, 395, 300, 5},
        {120, 30, 250, 100, 120, 30, 250, 100},
    };
    // One bitmap serves all cases, so each draw must also wipe the handles of the previous case.
    std::vector<uint32_t> bitmap(PLACEMENT_WIDTH * PLACEMENT_HEIGHT, 0);
    for (const Case& c : cases) {
        Placement view;
        view.merged_position[0] = c.x;
        view.merged_position[1] = c.y;
        view.merged_position[2] = c.z;
        view.merged_scale = c.scale;
        draw_placement_editor(view, bitmap.data());
        // Expected bitmap: background, then the 5 x 5 squares over x - 5 .. x - 1, y - 2 .. y + 2.
        std::vector<uint32_t> expected(bitmap.size(), PLACEMENT_BACKGROUND);
        auto square = [&](int x, int y, uint32_t pixel) {
            for (int row = y - 2; row <= y + 2; ++row)
                for (int col = x - 5; col <= x - 1; ++col) expected[row * PLACEMENT_WIDTH + col] = pixel;
        };
        // The top byte is the handle's number and the lower 24 bits are its colour.
        // placement_handle_at() can therefore tell the handle from the bitmap alone, and the
        // background must not read as a handle.
        square(c.hx1, c.hy1, 0x0100FFFF);
        square(5, c.hy2, 0x02FF00FF);
        square(390, c.hy3, 0x03FFFF00);
        EXPECT_EQ(bitmap, expected) << c.x << " " << c.y << " " << c.z << " " << c.scale;
        EXPECT_EQ(placement_handle_at(bitmap.data(), c.hx1 - 1, c.hy1 + 2), 1);
        EXPECT_EQ(placement_handle_at(bitmap.data(), c.hx1, c.hy1), 0);  // right of the square
        EXPECT_EQ(placement_handle_at(bitmap.data(), 0, c.hy2 - 2), 2);
        EXPECT_EQ(placement_handle_at(bitmap.data(), 389, c.hy3), 3);
        EXPECT_EQ(placement_handle_at(bitmap.data(), 400, c.hy3), 0);
        EXPECT_EQ(placement_handle_at(bitmap.data(), 389, -1), 0);
    }
}

TEST(PlacementEditor, HandleThreeAtRowOneHundredHalvesTheMergedObject) {
    Placement view;
    // Handle 3 uses only the row: y = 100 becomes the scale. Handle 2 likewise turns its row into
    // the z position, and handle 1 uses both coordinates.
    drag_placement_handle(view, 3, 390, 100);
    EXPECT_EQ(view.merged_scale, 100);
    drag_placement_handle(view, 1, 230, 170);
    drag_placement_handle(view, 2, 5, 215);
    EXPECT_EQ(view.merged_position[0], 230);
    EXPECT_EQ(view.merged_position[1], 170);
    EXPECT_EQ(view.merged_position[2], 215);
    drag_placement_handle(view, 0, 1, 1);  // no handle grabbed
    EXPECT_EQ(view.merged_scale, 100);

    // Vertex 1 is merged: drawn at half the size, offset by 2 (value - 200) pixels.
    FrameFixture f(W, H);
    f.mesh.vertices = {{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}};
    f.mesh.wire();
    f.mesh.object.merged_vertex_count = 1;
    std::memcpy(f.placement.merged_position, view.merged_position, sizeof view.merged_position);
    f.placement.merged_scale = view.merged_scale;
    build_view_rotation(f.view);
    FrameContext c = f.context();
    transform_positions(c);
    place_on_screen(c);
    EXPECT_EQ(f.mesh.view_vertices[0].x, 32.0f + 16.0f);
    // The scale of 100 halves the 16 pixels of vertex 0 to 8, and the x offset is 2 * (230 - 200)
    // = 60. In y the offset is 2 * (170 - 200) = -60 and in z 2 * (215 - 200) = 30, so y ends at
    // -20, outside the view and not clamped.
    EXPECT_EQ(f.mesh.view_vertices[1].x, 32.0f + 8.0f + 60.0f);
    EXPECT_EQ(f.mesh.view_vertices[1].y, 32.0f + 8.0f - 60.0f);
    EXPECT_EQ(f.mesh.view_vertices[1].z, 8.0f + 30.0f);
}
