// The yellow markers of the mesh editor, drawn over the finished frame with the element's
// index in the item buffer, so that a press needs one buffer read to know what it hit.
#include <emmintrin.h>

#include <cstddef>

#include "mesh/object_storage.h"
#include "panel/editors/edit_selection.h"
#include "raster/round_to_int.h"

namespace {

// Pairs the rounding with the square writer that draw_markers takes as its template argument, so
// both variants share one walk over the elements and one bounds test.
struct WideMarker {
    static int32_t round(float v) { return round_to_int32(v); }
    static void draw(uint32_t* frame, uint32_t* item, int width, int x, int y, uint32_t id) {
        draw_marker_square(frame, item, width, x, y, id);
    }
};

// The pixel-by-pixel counterpart; it must give the same results as WideMarker for the twins to
// agree.
struct PlainMarker {
    static int32_t round(float v) { return round_to_int32_plain(v); }
    static void draw(uint32_t* frame, uint32_t* item, int width, int x, int y, uint32_t id) {
        draw_marker_square_plain(frame, item, width, x, y, id);
    }
};

// A marker at (x, y) rounded to the nearest integers (ties to even) when low < x < W - 4
// and low < y < H - 4; NaN and huge values round to INT32_MIN, outside every view.
template <class Marker>
inline void mark(float fx, float fy, int low, uint32_t id, uint32_t* frame, uint32_t* item, int width,
                 int height) {
    const int x = Marker::round(fx), y = Marker::round(fy);
    // Keeps the whole square inside the buffers, as the writers do no checks. With low = 4 and
    // width 640, x runs from 5 to 635 and the square covers columns 2 to 637 at most.
    if (x <= low || x >= width - 4 || y <= low || y >= height - 4) return;
    Marker::draw(frame, item, width, x, y, id);
}

template <class Marker>
void draw_markers(const MeshObject& object, EditMesh mode, uint32_t* frame, uint32_t* item, int width,
                  int height) {
    if (!frame || !item || width <= 0 || height <= 0) return;
    // Done before the mode and the arrays are looked at, so that ids of an earlier frame cannot be
    // picked when nothing is drawn. The item buffer must hold width * height pixels.
    fill_dwords(item, size_t(width) * size_t(height), NO_ITEM);
    const Float3* v = object.view_vertices;
    if (!v) return;
    switch (mode) {
    case EditMesh::Vertices:
        for (uint32_t i = 0; i < object.vertex_count; ++i)
            mark<Marker>(v[i].x, v[i].y, 4, i, frame, item, width, height);
        break;
    case EditMesh::Faces:
        if (!object.faces) return;
        // Elements are drawn in index order, so where squares overlap a press picks the highest
        // index. Faces must name vertices within view_vertices.
        for (uint32_t j = 0; j < object.face_count; ++j) {
            const Face& f = object.faces[j];
            // The mean is taken in floats and rounded once in mark: corners at x = 10, 20 and 40
            // give 23.33, so the marker is centred on 23.
            const float x = (v[f.a].x + v[f.b].x + v[f.c].x) / 3.0f;
            const float y = (v[f.a].y + v[f.b].y + v[f.c].y) / 3.0f;
            mark<Marker>(x, y, 4, j, frame, item, width, height);
        }
        break;
    case EditMesh::Edges:
        if (!object.edges) return;
        for (uint32_t k = 0; k < object.edge_count; ++k) {
            const Edge& e = object.edges[k];
            // Midpoints of whole coordinates often end in a half, where ties to even matters: ends
            // at 10 and 11 give 10.5 and round to 10, while 10 and 13 give 11.5 and round to 12.
            const float x = (v[e.lo].x + v[e.hi].x) / 2.0f;
            const float y = (v[e.lo].y + v[e.hi].y) / 2.0f;
            mark<Marker>(x, y, 5, k, frame, item, width, height);
        }
        break;
    default: break;
    }
}

}  // namespace

void draw_marker_square(uint32_t* frame, uint32_t* item, int width, int x, int y, uint32_t id) {
    const __m128i yellow = _mm_set1_epi32(int(PALETTE_YELLOW));
    const __m128i ids = _mm_set1_epi32(int(id));
    // Index of the top left pixel, so x and y must be at least 3. At width 640, (5, 5) starts at 2
    // * 640 + 2 = 1282.
    size_t k = size_t(y - 3) * size_t(width) + size_t(x - 3);
    for (int row = 0; row < 6; ++row, k += size_t(width)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + k), yellow);
        // Stores only the low 8 bytes, which are columns x + 1 and x + 2. A full 16-byte store
        // would spill two pixels past the square and overwrite a neighbour's id. The unaligned
        // stores are needed because k can start at any pixel.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(frame + k + 4), yellow);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(item + k), ids);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(item + k + 4), ids);
    }
}

// Both loop ends are inclusive, giving the same 6 rows and 6 columns as the wide writer.
void draw_marker_square_plain(uint32_t* frame, uint32_t* item, int width, int x, int y, uint32_t id) {
    for (int row = y - 3; row <= y + 2; ++row) {
        for (int column = x - 3; column <= x + 2; ++column) {
            const size_t k = size_t(row) * size_t(width) + size_t(column);
            frame[k] = PALETTE_YELLOW;
            item[k] = id;
        }
    }
}

// Runs the shared walk with the SSE2 square writer; a change to bounds or marker positions belongs
// in mark or draw_markers, where it reaches both twins.
void draw_edit_markers(const MeshObject& object, EditMesh edit_mesh_mode, uint32_t* frame, uint32_t* item,
                       int width, int height) {
    draw_markers<WideMarker>(object, edit_mesh_mode, frame, item, width, height);
}

void draw_edit_markers_plain(const MeshObject& object, EditMesh edit_mesh_mode, uint32_t* frame,
                             uint32_t* item, int width, int height) {
    draw_markers<PlainMarker>(object, edit_mesh_mode, frame, item, width, height);
}
