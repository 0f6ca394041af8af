// Inside-face removal by visibility probing: the object is drawn into a face-number
// buffer from 729 directions, and a face that covers pixels but never keeps one is
// dropped.
//
// The directions are independent, so each worker draws its own share of them into its
// own buffers. A face's "seen" flag is shared by the workers (set and read with relaxed
// atomic byte operations): it is only ever set, and only for a face truly seen, so any
// worker may rely on it whenever it reads it set.
//
// Culling that keeps the result exact: in one direction only the faces not seen yet and
// that can hold a group of four pixels there ("undecided") can still change anything. A face already seen is kept whatever else happens; one that can't hold
// a group is neither seen nor covered in this direction, whatever is drawn. What an
// undecided face shows depends only on the faces that touch its entries, so the buffer is
// split into tiles, the tiles that undecided faces' corner boxes reach are marked, and
// only the faces reaching a marked tile are drawn, into those tiles alone, which alone are
// cleared and read. Every entry of a marked tile then holds what drawing every face gives,
// so every face found there is truly seen, and an undecided face is found exactly when
// drawing everything shows it; a face seen before may miss the direction but is kept
// already. The result is the one of drawing everything, for any split of the directions
// over workers and any order in which they run.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "geometry/vector_math.h"
#include "mesh/probe_coordinates.h"
#include "mesh/repair.h"
#include "mesh/work_block.h"
#include "raster/fillers.h"
#include "services/reporting_fan_out.h"
#include "services/worker_group.h"

namespace {

constexpr int DIRECTION_COUNT = INSIDE_ANGLE_STEPS * INSIDE_ANGLE_STEPS * INSIDE_ANGLE_STEPS;
constexpr size_t BUFFER_ENTRIES = size_t(INSIDE_BUFFER_SIDE) * INSIDE_BUFFER_SIDE;
constexpr uint64_t BUFFER_BYTES = 4475536;  // the entries plus slack
constexpr uint32_t NO_FACE = 0xFFFFFFFFu;
constexpr float FAR_DEPTH = 6000.1f;
static_assert(BUFFER_BYTES >= 4 * BUFFER_ENTRIES, "the buffers hold 1000 x 1000 entries");

constexpr int TILE = PROBE_TILE;
constexpr int TILES = PROBE_TILES;
constexpr uint32_t NO_TILES = PROBE_NO_TILES;
static_assert(PROBE_BUFFER_SIDE == INSIDE_BUFFER_SIDE, "one buffer side");

// The rotation of direction d: a1 the outer and a3 the inner loop, angle step 32 each.
void direction_matrix(int d, float m[9]) {
    const int steps[3] = {d / (INSIDE_ANGLE_STEPS * INSIDE_ANGLE_STEPS),
                          d / INSIDE_ANGLE_STEPS % INSIDE_ANGLE_STEPS, d % INSIDE_ANGLE_STEPS};
    float s[3], c[3];
    for (int i = 0; i < 3; ++i) {
        const double angle = double(steps[i] * 32) * double(ANGLE_STEP);
        s[i] = float(std::sin(angle));
        c[i] = float(std::cos(angle));
    }
    rotation_matrix(s[0], c[0], s[1], c[1], s[2], c[2], m);
}

struct ProbeWork {
    WorkBlock<uint32_t> numbers;
    WorkBlock<float> depths;
    WorkBlock<ScreenPoint> points;  // per vertex, this direction: buffer position
    WorkBlock<float> depths_of;     // and buffer depth
    WorkBlock<uint32_t> boxes;      // per face, this direction: corner box in tiles
    WorkBlock<uint8_t> holds;       // and whether it can hold a group of four pixels
    WorkBlock<uint8_t> covered;     // the face had a pixel where its number would be readable
    WorkBlock<uint8_t> tiles;       // this direction: tiles that undecided faces reach
    ProbeWork(uint32_t vertex_count, uint32_t face_count, const Feedback& feedback)
        : numbers(0, feedback, BUFFER_BYTES),
          depths(0, feedback, BUFFER_BYTES),
          points(vertex_count, feedback, 16),
          depths_of(vertex_count, feedback, 16),
          boxes(face_count, feedback),
          holds(face_count, feedback),
          covered(face_count, feedback, 64),
          tiles(uint64_t(TILES) * TILES, feedback) {}
    explicit operator bool() const {
        return numbers && depths && points && depths_of && boxes && holds && covered && tiles;
    }
};

bool names_missing_vertex(const Face& face, uint32_t vertex_count) {
    return face.a >= vertex_count || face.b >= vertex_count || face.c >= vertex_count;
}

template <typename Visit>
void for_each_tile(uint32_t box, Visit&& visit) {
    const int x0 = box & 0xFF, x1 = (box >> 8) & 0xFF, y0 = (box >> 16) & 0xFF, y1 = box >> 24;
    for (int ty = y0; ty <= y1; ++ty)
        for (int tx = x0; tx <= x1; ++tx) visit(ty * TILES + tx);
}

bool reaches_marked_tile(const uint8_t* tiles, uint32_t box) {
    const int x0 = box & 0xFF, x1 = (box >> 8) & 0xFF, y0 = (box >> 16) & 0xFF, y1 = box >> 24;
    // Most faces are smaller than a tile: their box is at most two tiles each way, and its
    // four corner tiles are all of it.
    if (x1 - x0 <= 1 && y1 - y0 <= 1)
        return (tiles[y0 * TILES + x0] | tiles[y0 * TILES + x1] | tiles[y1 * TILES + x0] |
                tiles[y1 * TILES + x1]) != 0;
    bool reaches = false;
    for_each_tile(box, [tiles, &reaches](int t) { reaches |= tiles[t] != 0; });
    return reaches;
}

// Calls row_action(first entry, count) for every row of every marked tile.
template <typename RowAction>
void for_each_marked_row(const uint8_t* tiles, RowAction&& row_action) {
    for (int ty = 0; ty < TILES; ++ty)
        for (int tx = 0; tx < TILES; ++tx) {
            if (!tiles[ty * TILES + tx]) continue;
            const int x0 = tx * TILE, x1 = std::min(x0 + TILE, INSIDE_BUFFER_SIDE);
            const int y_end = std::min((ty + 1) * TILE, INSIDE_BUFFER_SIDE);
            for (int y = ty * TILE; y < y_end; ++y)
                row_action(size_t(y) * INSIDE_BUFFER_SIDE + size_t(x0), size_t(x1 - x0));
        }
}

// `sound`: every face names vertices below vertex_count. `seen`: a flag per face.
void probe_direction(const MeshObject& object, bool sound, int d, ProbeWork& work, uint8_t* seen) {
    float m[9];
    direction_matrix(d, m);
    ScreenPoint* points = work.points.data();
    const float* vertex_depths = work.depths_of.data();
    place_probe_vertices(object.vertex_count, object.vertices, m, points, work.depths_of.data());

    // The corner boxes, and the tiles the undecided faces reach.
    const uint32_t face_count = object.face_count;
    const Face* faces = object.faces;
    uint8_t* tiles = work.tiles.data();
    uint32_t* boxes = work.boxes.data();
    std::fill_n(tiles, size_t(TILES) * TILES, uint8_t(0));
    uint8_t* holds = work.holds.data();
    if (sound) {
        probe_tile_boxes(face_count, faces, points, boxes, holds);
    } else {
        for (uint32_t f = 0; f < face_count; ++f) {
            if (names_missing_vertex(faces[f], object.vertex_count)) {
                boxes[f] = NO_TILES;  // never drawn (and dropped, see remove_inside_faces)
                holds[f] = 0;
            } else {
                probe_tile_boxes_plain(1, faces + f, points, boxes + f, holds + f);
            }
        }
    }
    bool any = false;
    for (uint32_t f = 0; f < face_count; ++f) {
        if (!holds[f] || boxes[f] == NO_TILES || __atomic_load_n(seen + f, __ATOMIC_RELAXED)) continue;
        for_each_tile(boxes[f], [tiles](int t) { tiles[t] = 1; });
        any = true;
    }
    if (!any) return;

    uint32_t* numbers = work.numbers.data();
    float* depths = work.depths.data();
    for_each_marked_row(tiles, [&](size_t at, size_t n) {
        std::fill_n(numbers + at, n, NO_FACE);
        std::fill_n(depths + at, n, FAR_DEPTH);
    });
    for (uint32_t f = 0; f < face_count; ++f) {
        const uint32_t box = boxes[f];
        if (box == NO_TILES) continue;
        if (!reaches_marked_tile(tiles, box)) continue;
        const Face& face = faces[f];
        const ScreenPoint corners[3] = {points[face.a], points[face.b], points[face.c]};
        // All three corners on one row: the filler walks no row and draws nothing.
        if (corners[0].y == corners[1].y && corners[1].y == corners[2].y) continue;
        const float corner_depths[3] = {vertex_depths[face.a], vertex_depths[face.b], vertex_depths[face.c]};
        if (fill_flat_float_triangle(corners, corner_depths, f, INSIDE_BUFFER_SIDE, INSIDE_BUFFER_SIDE,
                                     numbers, depths))
            work.covered[f] = 1;
    }
    // Entries of the last pixels of a row carry bits 24 to 31 and so are not below
    // face_count: they flag nothing. A flag already set is not written again, so the
    // workers rarely write the same lines.
    for_each_marked_row(tiles, [&](size_t at, size_t n) {
        const uint32_t* row = numbers + at;
        for (size_t e = 0; e < n; ++e) {
            const uint32_t number = row[e];
            if (number < face_count && !__atomic_load_n(seen + number, __ATOMIC_RELAXED))
                __atomic_store_n(seen + number, uint8_t(1), __ATOMIC_RELAXED);
        }
    });
}

}  // namespace

bool remove_inside_faces(MeshObject& object, const Feedback& feedback, int workers) {
    feedback.status("Remove inside faces ..");
    if (!object.faces || !object.vertices) {
        feedback.clear();
        return false;
    }
    if (workers < 1) workers = 1;
    if (workers > DIRECTION_COUNT) workers = DIRECTION_COUNT;
    std::vector<std::unique_ptr<ProbeWork>> work;
    for (int k = 0; k < workers; ++k) {
        work.push_back(std::make_unique<ProbeWork>(object.vertex_count, object.face_count, feedback));
        if (!*work.back()) {
            feedback.clear();
            return false;
        }
    }
    WorkBlock<uint8_t> seen_flags(object.face_count, feedback, 65536);
    if (!seen_flags) {
        feedback.clear();
        return false;
    }
    uint8_t* seen = seen_flags.data();
    const MeshObject& shape = object;
    bool sound = true;
    for (uint32_t f = 0; f < object.face_count; ++f)
        sound = sound && !names_missing_vertex(object.faces[f], object.vertex_count);
    feedback.progress_begin(DIRECTION_COUNT);
    auto job = [&](int k) {
        for (int d = k; d < DIRECTION_COUNT; d += workers) {
            probe_direction(shape, sound, d, *work[k], seen);
            if (!feedback.progress_step()) break;
        }
    };
    if (workers == 1) {
        job(0);
    } else {
        run_worker_group_reporting(workers, job, feedback);
    }
    // Stopped by the user: nothing was changed yet.
    if (feedback.cancelled()) {
        feedback.clear();
        return false;
    }

    // A face is inside when the probe saw where it lies (it covered a pixel that could
    // show its number) and never showed it. A face the probe never saw at all (smaller
    // than its pixels, or only in the marked last pixels of rows) has no evidence against
    // it and stays. A face naming a missing vertex is never drawn and goes.
    uint8_t* flags = seen;
    uint8_t* covered = work[0]->covered.data();
    for (int k = 1; k < workers; ++k)
        for (uint32_t f = 0; f < object.face_count; ++f) covered[f] |= work[k]->covered[f];
    for (uint32_t f = 0; f < object.face_count; ++f)
        flags[f] |= !covered[f] && !names_missing_vertex(object.faces[f], object.vertex_count);
    uint32_t kept = 0;
    for (uint32_t f = 0; f < object.face_count; ++f) kept += flags[f];
    Face* faces = static_cast<Face*>(obtain_object_block(12ull * kept + 1024, feedback));
    if (!faces) {
        feedback.clear();
        return false;
    }
    uint32_t n = 0;
    for (uint32_t f = 0; f < object.face_count; ++f)
        if (flags[f]) faces[n++] = object.faces[f];
    release_object_block(object.faces);
    object.faces = faces;
    object.face_count = kept;
    feedback.clear();
    return true;
}
