// Depth-only pre-passes of draw models 17, 18 and 19. They walk the same setup as the lit
// fillers, so the depths they keep have the bits the fillers compute for the same pixel.
#include "raster/depth_prepass.h"

#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "render/raster_inputs.h"

namespace {

// The walk within `band`: a pixel's depth has the same bits whichever band covers it.
template <class Pixel>
void walk_depth_triangle(const ScreenPoint points[3], const float depths[3], int width,
                         const Quadrant& band, Pixel&& pixel) {
    FloatVertex<Sse4> vertices[3];
    // Normals and texture coordinates are left null because only the depth lane is read.
    load_float_vertices(points, nullptr, depths, nullptr, vertices);
    walk_float_triangle<Sse4, SlopeForm::divide, RowZero::skipped>(
        vertices, band,
        [&](int32_t x, int32_t y, Sse4, Sse4 q) {
            // The index counts from the start of the whole view, not of the band, so a buffer
            // always has the full view's layout.
            pixel(static_cast<size_t>(y) * width + x, lanes_get<0>(q));
        });
}

}  // namespace

// Depth peeling takes its screen points from here as well, which keeps its coverage in step with
// these passes.
ScreenPoint placed_screen_point(const Float3& placed) {
    return vertex_screen_plain(placed).point;
}

namespace {

// Keeps the smallest depth per pixel, so the order of the triangles does not matter. Nothing is
// cleared here: the buffer must already hold far values.
void nearest_depth_in(const ScreenPoint points[3], const float depths[3], int width,
                      const Quadrant& band, float* zbuffer) {
    walk_depth_triangle(points, depths, width, band, [&](size_t i, float z) {
        if (z < zbuffer[i]) zbuffer[i] = z;
    });
}

// Keeps four floats per pixel, nearest first, so the buffer needs 4 * width * height floats, set
// to far values beforehand.
void nearest4_in(const ScreenPoint points[3], const float depths[3], int width,
                 const Quadrant& band, float* zbuffer4) {
    walk_depth_triangle(points, depths, width, band, [&](size_t i, float z) {
        float* slots = zbuffer4 + 4 * i;
        // Finds the first slot farther than z; equal depths go behind those already stored. With
        // slots 1, 3, 5, 7 and z = 4, `at` becomes 2 and the slots end as 1, 3, 4, 5. When `at`
        // reaches 4, neither the shift nor the store below does anything.
        int at = 0;
        while (at < 4 && !(z < slots[at])) ++at;
        // Shifting from the far end copies each value before it is overwritten.
        for (int s = 3; s > at; --s) slots[s] = slots[s - 1];
        if (at < 4) slots[at] = z;
    });
}

}  // namespace

void depth_prepass_triangle(const ScreenPoint points[3], const float depths[3], int width,
                            int height, float* zbuffer) {
    nearest_depth_in(points, depths, width, Quadrant{0, height, 0, width}, zbuffer);
}

void nearest4_triangle(const ScreenPoint points[3], const float depths[3], int width,
                       int height, float* zbuffer4) {
    nearest4_in(points, depths, width, Quadrant{0, height, 0, width}, zbuffer4);
}

void count_layers_triangle(const ScreenPoint points[3], int width, int height,
                           uint8_t* layer_count) {
    // Only coverage matters here, so any equal depths would do.
    const float depths[3] = {0.0f, 0.0f, 0.0f};
    walk_depth_triangle(points, depths, width, Quadrant{0, height, 0, width}, [&](size_t i, float) {
        // Stops at 255, because a byte that wrapped to 0 would read as a pixel without layers.
        if (layer_count[i] < 255) ++layer_count[i];
    });
}

void run_depth_prepass(const MeshObject& object, bool four_nearest, int width, int height,
                       float* zbuffer) {
    run_depth_prepass_in(object, four_nearest, width, Quadrant{0, height, 0, width}, zbuffer);
}

// Adds the object's faces to a buffer that keeps its earlier contents, so several objects can
// share it. four_nearest also decides the layout, four floats per pixel or one, and must match how
// the buffer was allocated. Calls with separate bands write separate pixels.
void run_depth_prepass_in(const MeshObject& object, bool four_nearest, int width,
                          const Quadrant& band, float* zbuffer) {
    // As in the raster pass: no view vertices, nothing to draw; a face naming a missing
    // vertex is not drawn.
    if (object.face_count == 0 || !object.faces || !object.view_vertices) return;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const Face& face = object.faces[f];
        if (face.a >= object.vertex_count || face.b >= object.vertex_count || face.c >= object.vertex_count)
            continue;
        const Float3* v = object.view_vertices;
        const ScreenPoint points[3] = {placed_screen_point(v[face.a]),
                                       placed_screen_point(v[face.b]),
                                       placed_screen_point(v[face.c])};
        // These are view-space z values, taken as in depth peeling, with smaller meaning nearer.
        const float depths[3] = {v[face.a].z, v[face.b].z, v[face.c].z};
        if (four_nearest)
            nearest4_in(points, depths, width, band, zbuffer);
        else
            nearest_depth_in(points, depths, width, band, zbuffer);
    }
}
