// Inside-face removal by visibility probing: the object is drawn into a face-number
// buffer from 729 directions, and a face that keeps a pixel in one of them stays. The
// pixels can't judge the faces that never keep one: a face smaller than the pixels, a
// sliver that loses every pixel it shares with its neighbours, or a face hidden indeed.
// Those are decided by escape rays along the same directions from their centroids
// (mesh/face_escapes.h): a face stays when one of its rays meets no other face, whatever
// its size. A face visible only through a gap narrower than a pixel still goes unless a
// ray from its centroid passes through the gap.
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
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "geometry/vector_math.h"
#include "mesh/face_box_tree.h"
#include "mesh/face_escapes.h"
#include "mesh/point_grid.h"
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

// The directions towards the viewer of the probe's rotations, in object space: depth is
// p . (m2, m5, m8) and nearer is smaller. Many rotations share a direction (they differ in
// the turn about it); each direction is listed once.
void probe_view_directions(EscapeRays& rays) {
    rays.direction_count = 0;
    for (int d = 0; d < DIRECTION_COUNT; ++d) {
        float m[9];
        direction_matrix(d, m);
        double v[3] = {-double(m[2]), -double(m[5]), -double(m[8])};
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (double& x : v) x /= length;
        bool listed = false;
        for (int k = 0; k < rays.direction_count && !listed; ++k)
            listed = std::fabs(rays.directions[k][0] - v[0]) + std::fabs(rays.directions[k][1] - v[1]) +
                         std::fabs(rays.directions[k][2] - v[2]) <
                     1e-6;
        if (listed) continue;
        if (rays.direction_count == ESCAPE_MAX_DIRECTIONS) return;
        std::copy(v, v + 3, rays.directions[rays.direction_count++]);
    }
}

// Progress units of the ray phase, besides one per direction of the probe.
constexpr uint64_t RAY_PROGRESS_UNITS = DIRECTION_COUNT;
constexpr uint32_t RAY_CHUNK = 256;  // faces a worker takes at a time

struct ProbeWork {
    WorkBlock<uint32_t> numbers;
    WorkBlock<float> depths;
    WorkBlock<ScreenPoint> points;  // per vertex, this direction: buffer position
    WorkBlock<float> depths_of;     // and buffer depth
    WorkBlock<uint32_t> boxes;      // per face, this direction: corner box in tiles
    WorkBlock<uint8_t> holds;       // and whether it can hold a group of four pixels
    WorkBlock<uint8_t> tiles;       // this direction: tiles that undecided faces reach
    ProbeWork(uint32_t vertex_count, uint32_t face_count, const Feedback& feedback)
        : numbers(0, feedback, BUFFER_BYTES),
          depths(0, feedback, BUFFER_BYTES),
          points(vertex_count, feedback, 16),
          depths_of(vertex_count, feedback, 16),
          boxes(face_count, feedback),
          holds(face_count, feedback),
          tiles(uint64_t(TILES) * TILES, feedback) {}
    explicit operator bool() const {
        return numbers && depths && points && depths_of && boxes && holds && tiles;
    }
};

bool names_missing_vertex(const Face& face, uint32_t vertex_count) {
    return face.a >= vertex_count || face.b >= vertex_count || face.c >= vertex_count;
}

// Whether some face could hold a group of four pixels in a span in some direction. A face
// never keeps its number in an entry unless it does (shorter spans are written with bits
// 24 to 31 set), and in no direction is the x range of its rounded corners more than 490
// times its longest side plus one (and a hair for the float turn): when every side of
// every face is under 2.99 / 490, no direction can show any face and the probe would
// draw for nothing. A side that is not finite tells nothing: then the probe is drawn.
bool some_face_may_hold(const MeshObject& object) {
    const double limit = 2.99 / 490.0;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const Face& face = object.faces[f];
        if (names_missing_vertex(face, object.vertex_count)) continue;  // never drawn
        const Float3 c[3] = {object.vertices[face.a], object.vertices[face.b], object.vertices[face.c]};
        for (int i = 0; i < 3; ++i) {
            const Float3& p = c[i];
            const Float3& q = c[(i + 1) % 3];
            const double dx = double(p.x) - q.x, dy = double(p.y) - q.y, dz = double(p.z) - q.z;
            if (!(dx * dx + dy * dy + dz * dz < limit * limit)) return true;
        }
    }
    return false;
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
        fill_flat_float_triangle(corners, corner_depths, f, INSIDE_BUFFER_SIDE, INSIDE_BUFFER_SIDE, numbers,
                                 depths);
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
    feedback.progress_begin(DIRECTION_COUNT + RAY_PROGRESS_UNITS);
    auto job = [&](int k) {
        for (int d = k; d < DIRECTION_COUNT; d += workers) {
            probe_direction(shape, sound, d, *work[k], seen);
            if (!feedback.progress_step()) break;
        }
    };
    if (!some_face_may_hold(object)) {
        feedback.progress_step(DIRECTION_COUNT);
    } else if (workers == 1) {
        job(0);
    } else {
        run_worker_group_reporting(workers, job, feedback);
    }
    // Stopped by the user: nothing was changed yet.
    if (feedback.cancelled()) {
        feedback.clear();
        return false;
    }

    // The faces the probe never showed are decided by rays. A face with a corner that is
    // not finite can't be judged from anywhere and stays; a face naming a missing vertex
    // is never drawn and goes.
    uint8_t* flags = seen;
    std::vector<uint32_t> undecided;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        if (flags[f]) continue;
        const Face& face = object.faces[f];
        if (names_missing_vertex(face, object.vertex_count)) continue;
        if (!is_finite_point(object.vertices[face.a]) || !is_finite_point(object.vertices[face.b]) ||
            !is_finite_point(object.vertices[face.c]))
            flags[f] = 1;
        else
            undecided.push_back(f);
    }
    if (!undecided.empty()) {
        FaceBoxTree tree(object.face_count, feedback);
        if (!tree.ready() || !build_face_box_tree(object, tree)) {
            feedback.clear();
            return false;
        }
        EscapeRays rays;
        rays.object = &object;
        rays.tree = &tree;
        probe_view_directions(rays);
        set_escape_reach(rays);
        const uint32_t chunks = uint32_t((undecided.size() + RAY_CHUNK - 1) / RAY_CHUNK);
        std::atomic<uint32_t> next_chunk{0};
        auto ray_job = [&](int) {
            EscapeCache cache;
            for (uint32_t k; (k = next_chunk.fetch_add(1, std::memory_order_relaxed)) < chunks;) {
                const size_t end = std::min(undecided.size(), size_t(k + 1) * RAY_CHUNK);
                for (size_t i = size_t(k) * RAY_CHUNK; i < end; ++i)
                    if (face_escapes(rays, undecided[i], cache)) flags[undecided[i]] = 1;
                // Each chunk reports its share of the ray phase's units; together they
                // make all of them.
                const uint64_t units = (uint64_t(k) + 1) * RAY_PROGRESS_UNITS / chunks -
                                       uint64_t(k) * RAY_PROGRESS_UNITS / chunks;
                if (!feedback.progress_step(units)) break;
            }
        };
        if (workers == 1) {
            ray_job(0);
        } else {
            run_worker_group_reporting(workers, ray_job, feedback);
        }
        if (feedback.cancelled()) {
            feedback.clear();
            return false;
        }
    } else {
        feedback.progress_step(RAY_PROGRESS_UNITS);
    }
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
