// Overlays over the finished frame: normals and their screen test, collided and chunk
// edges from the analysis results, the triangulation area with its HandleMap bits.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "render/overlays.h"
#include "render/render_frame.h"
#include "render_fixture.h"

namespace {

// A W x H view with the buffers the overlays touch.
struct OverlayView {
    int width, height;
    std::vector<uint32_t> frame;
    std::vector<uint8_t> handle_map;
    PixelBuffers buffers;
    OverlayView(int w = 64, int h = 64)
        : width(w), height(h), frame(size_t(w) * h, 0), handle_map(handle_map_bytes(w, h), 0) {
        buffers.width = w;
        buffers.height = h;
        buffers.frame = frame.data();
        buffers.handle_map = handle_map.data();
    }
    uint32_t at(int x, int y) const { return frame[size_t(y) * width + x]; }
    int count(uint32_t colour) const { return int(std::count(frame.begin(), frame.end(), colour)); }
    bool bit(uint64_t b) const { return handle_map_bit(handle_map.data(), b); }
};

// One face whose three placed vertices have the mean (mx, my), with view normal n.
TestMesh face_at(float mx, float my, Float3 n) {
    TestMesh m;
    m.vertices = {{mx - 1, my - 1, 0}, {mx + 2, my - 1, 0}, {mx - 1, my + 2, 0}};
    m.faces = {{0, 1, 2}};
    m.wire();
    m.set_view_from_object();
    m.view_face_normals[0] = n;
    return m;
}

TEST(FaceNormals, DrawnOnlyWhenBothEndsPassTheScreenTest) {
    // 64 x 64 view: x and y must satisfy 4 < v <= 60. The normal is 30 pixels long.
    struct Case {
        const char* what;
        float mx, my;
        Float3 n;
        bool drawn;
    } cases[] = {
        {"tip exactly on the last column", 30, 30, {1, 0, 0}, true},  // tip x = 60
        {"tip one pixel past it", 31, 30, {1, 0, 0}, false},          // tip x = 61
        {"tip on the last row", 30, 30, {0, 1, 0}, true},
        {"tip one row past it", 30, 31, {0, 1, 0}, false},
        {"tip on the first column left", 35, 30, {-1, 0, 0}, true},  // tip x = 5
        {"tip one pixel left of it", 34, 30, {-1, 0, 0}, false},     // tip x = 4
        {"tip on the first row", 30, 35, {0, -1, 0}, true},
        {"tip one row above it", 30, 34, {0, -1, 0}, false},
        {"mean rounds half to even onto 4", 4.5f, 30, {0, 1, 0}, false},
        {"mean rounds half to even onto 6", 5.5f, 30, {0, 1, 0}, true},
        {"tip 60.5 rounds to 60", 30.5f, 30, {1, 0, 0}, true},
        {"tip 61.5 rounds to 62", 31.5f, 30, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        TestMesh m = face_at(c.mx, c.my, c.n);
        OverlayView v;
        draw_face_normals(m.object, v.buffers);
        EXPECT_EQ(v.count(PALETTE_CYAN) > 0, c.drawn) << c.what;
        OverlayView plain;
        draw_face_normals_plain(m.object, plain.buffers);
        EXPECT_EQ(v.frame, plain.frame) << c.what;
    }
}

TEST(FaceNormals, LineRunsFromTheRoundedMeanAlongTheNormal) {
    TestMesh m = face_at(20, 10, {0, 1, 0});
    OverlayView v;
    draw_face_normals(m.object, v.buffers);
    // A vertical line from (20, 10) to (20, 40): one pixel per row, nothing else.
    EXPECT_EQ(v.count(PALETTE_CYAN), 31);
    for (int y = 10; y <= 40; ++y) EXPECT_EQ(v.at(20, y), PALETTE_CYAN) << y;
}

TEST(VertexNormals, OneLinePerVertexWithTheSameScreenTest) {
    TestMesh m;
    m.vertices = {{10, 10, 0}, {40, 20, 0}, {50, 50, 0}};
    m.faces = {{0, 1, 2}};
    m.wire();
    m.set_view_from_object();
    m.view_vertex_normals[0] = {1, 0, 0};     // to (40, 10)
    m.view_vertex_normals[1] = {0, 1, 0};     // to (40, 50)
    m.view_vertex_normals[2] = {0.4f, 0, 0};  // to (62, 50): past x = 60, not drawn
    OverlayView v;
    draw_vertex_normals(m.object, v.buffers);
    for (int x = 10; x < 40; ++x) EXPECT_EQ(v.at(x, 10), PALETTE_CYAN) << x;
    for (int y = 20; y <= 50; ++y) EXPECT_EQ(v.at(40, y), PALETTE_CYAN) << y;
    EXPECT_EQ(v.at(55, 50), 0u);
}

TEST(Normals, FourLaneFormsMatchThePlainTwins) {
    std::mt19937 rng(14);
    std::uniform_real_distribution<float> pos(-10.0f, 110.0f), dir(-1.0f, 1.0f);
    TestMesh m;
    for (int i = 0; i < 600; ++i) m.vertices.push_back({pos(rng), pos(rng), pos(rng)});
    for (uint32_t i = 0; i + 2 < 600; i += 3) m.faces.push_back({i, i + 1, i + 2});
    m.wire();
    m.set_view_from_object();
    for (size_t i = 0; i < m.vertices.size(); ++i) m.view_vertex_normals[i] = {dir(rng), dir(rng), dir(rng)};
    for (size_t f = 0; f < m.faces.size(); ++f) m.view_face_normals[f] = {dir(rng), dir(rng), dir(rng)};
    OverlayView a(100, 80), b(100, 80), c(100, 80), d(100, 80);
    draw_face_normals(m.object, a.buffers);
    draw_face_normals_plain(m.object, b.buffers);
    draw_vertex_normals(m.object, c.buffers);
    draw_vertex_normals_plain(m.object, d.buffers);
    EXPECT_GT(a.count(PALETTE_CYAN), 0);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_GT(c.count(PALETTE_CYAN), 0);
    EXPECT_EQ(c.frame, d.frame);
}

TEST(ChunkEdges, ColourRotatesThreeBitsPerChunk) {
    struct Case {
        uint16_t chunk;
        uint32_t colour;
    } cases[] = {
        {0, 0x0000F0},     {1, 0x000780},  {2, 0x003C00}, {5, 0x780000},
        {6, 0xC00000},     {7, 0x000000},  {8, 0x000000},  // the bits have left the low 24
        {9, 0x000007},                                     // 27 bits: the low three wrap round to the bottom
        {10, 0x00003C},    {11, 0x0001E0},                 // 33 mod 32 = 1
        {65535, 0x00001E},                                 // 3 * 65535 mod 32 = 29
    };
    for (const Case& c : cases) EXPECT_EQ(chunk_colour(c.chunk), c.colour) << c.chunk;
}

// Three faces stacked in rows 10, 20 and 30, edge a -> b horizontal from x 10 to 40.
TestMesh three_rows() {
    TestMesh m;
    for (int r = 0; r < 3; ++r) {
        const float y = float(10 + 10 * r);
        m.vertices.push_back({10, y, 0});
        m.vertices.push_back({40, y, 0});
        m.vertices.push_back({25, y + 5, 0});
        const uint32_t k = uint32_t(3 * r);
        m.faces.push_back({k, k + 1, k + 2});
    }
    m.edges = {{0, 1}, {1, 2}, {3, 4}, {4, 5}, {6, 7}, {7, 8}};
    m.wire();
    m.set_view_from_object();
    return m;
}

TEST(ChunkEdges, OneEdgePerNumberedFaceInItsChunkColour) {
    TestMesh m = three_rows();
    std::vector<uint16_t> ids = {1, 2, 3};
    AnalysisResults results;
    results.chunk_ids = ids.data();
    results.chunk_ids_count = 2;  // computed before the third face existed
    OverlayView v;
    draw_chunk_edges(m.object, results, v.buffers);
    EXPECT_EQ(v.at(10, 10), 0x000780u);
    EXPECT_EQ(v.at(39, 20), 0x003C00u);
    EXPECT_EQ(v.at(25, 30), 0u) << "a face beyond the numbered ones has no chunk";
    EXPECT_EQ(v.at(25, 15), 0u) << "only the edge a -> b is drawn";
    EXPECT_EQ(v.count(0x000780u) + v.count(0x003C00u), 60);

    results.chunk_ids = nullptr;
    OverlayView none;
    draw_chunk_edges(m.object, results, none.buffers);
    EXPECT_EQ(none.count(0), 64 * 64);
}

TEST(CollidedEdges, GreenForSetBitsWithinTheEdgesTheyCover) {
    TestMesh m = three_rows();
    // Bits of edges 0, 3 and 4 set; the bits cover the first four edges only.
    std::vector<uint8_t> bits(33, 0);
    bits[0] = 0x19;
    AnalysisResults results;
    results.collided_edge_bits = bits.data();
    results.collided_edge_bits_count = 4;
    OverlayView v;
    draw_collided_edges(m.object, results, v.buffers);
    EXPECT_EQ(v.at(20, 10), PALETTE_GREEN);  // edge 0
    EXPECT_EQ(v.at(36, 21), PALETTE_GREEN);  // edge 3, (40, 20) to (25, 25)
    EXPECT_EQ(v.at(20, 20), 0u) << "edge 2 has no bit";
    EXPECT_EQ(v.at(20, 30), 0u) << "edge 4 lies beyond the edges the bits cover";
}

TEST(TriangulationArea, StartValuesDrawTheWholeRectangleAndBothHandles) {
    OverlayView v;
    std::fill(v.handle_map.begin(), v.handle_map.end(), 0xFF);  // last frame's bits go
    const float area[4] = {7, 7, 57, 57};                       // (7, 7) and (W - 7, H - 7)
    draw_triangulation_area(area, v.buffers);
    auto in_handle = [](int x, int y, int cx, int cy) {
        return x >= cx - 3 && x <= cx + 2 && y >= cy - 3 && y <= cy + 2;
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool h1 = in_handle(x, y, 7, 7), h2 = in_handle(x, y, 57, 57);
            const bool outline =
                (x >= 7 && x <= 57 && (y == 7 || y == 57)) || (y >= 7 && y <= 57 && (x == 7 || x == 57));
            const uint32_t expected = h1 || h2 ? PALETTE_YELLOW : outline ? PALETTE_GREEN : 0u;
            ASSERT_EQ(v.at(x, y), expected) << x << ", " << y;
            const uint64_t p = uint64_t(y) * 64 + x;
            EXPECT_EQ(v.bit(2 * p + 1), h2) << x << ", " << y;
            EXPECT_EQ(v.bit(2 * p + 2), h1) << x << ", " << y;
        }
    // Every bit but bit 0 is bit 2p + 1 or 2p + 2 of some pixel, so the loop saw them all;
    // bit 0 and the slack stay clear.
    EXPECT_FALSE(v.bit(0));
    for (size_t i = 64 * 64 / 4; i < v.handle_map.size(); ++i) EXPECT_EQ(v.handle_map[i], 0) << i;
}

TEST(TriangulationArea, HandleOnlyWhereItsSquareKeepsClearOfTheBorder) {
    struct Case {
        float x, y;
        bool handle;
    } cases[] = {{5, 30, false}, {6, 30, true}, {59, 30, true}, {60, 30, false},
                 {30, 5, false}, {30, 6, true}, {30, 59, true}, {30, 60, false}};
    for (const Case& c : cases) {
        OverlayView v;
        const float area[4] = {c.x, c.y, 30, 30};
        draw_triangulation_area(area, v.buffers);
        const uint64_t p = uint64_t(c.y) * 64 + uint64_t(c.x);
        EXPECT_EQ(v.bit(2 * p + 2), c.handle) << c.x << ", " << c.y;
        EXPECT_EQ(v.count(PALETTE_YELLOW), c.handle ? 72 : 36) << c.x << ", " << c.y;
    }
}

}  // namespace
