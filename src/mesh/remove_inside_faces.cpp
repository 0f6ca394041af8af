// Inside-face removal by visibility probing: the object is drawn into a face-number
// buffer from 729 directions, and a face that covers pixels but never keeps one is
// dropped.
//
// The directions are independent, so each worker draws its own share of them into its
// own buffers and sets its own flags; the flags are merged after the join. A flag is only
// ever set, so the merge gives the flags of one thread drawing every direction.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "mesh/repair.h"
#include "mesh/vector_math.h"
#include "mesh/work_block.h"
#include "render/fillers.h"
#include "shell/view_state.h"
#include "shell/worker_group.h"

namespace {

constexpr int DIRECTION_COUNT = INSIDE_ANGLE_STEPS * INSIDE_ANGLE_STEPS * INSIDE_ANGLE_STEPS;
constexpr size_t BUFFER_ENTRIES = size_t(INSIDE_BUFFER_SIDE) * INSIDE_BUFFER_SIDE;
constexpr uint64_t BUFFER_BYTES = 4475536;  // the entries plus slack
constexpr uint32_t NO_FACE = 0xFFFFFFFFu;
constexpr float FAR_DEPTH = 6000.1f;
static_assert(BUFFER_BYTES >= 4 * BUFFER_ENTRIES, "the buffers hold 1000 x 1000 entries");

// Buffer position of a rotated coordinate: 490 p + 500, in float.
float to_buffer(float p) { return 490.0f * p + 500.0f; }

int16_t round_to_int16(float value) {
    const float r = std::nearbyint(value);  // to nearest, ties to even
    if (!(r > -32768.0f)) return -32768;  // NaN too, as a packed conversion gives
    if (r > 32767.0f) return 32767;
    return int16_t(r);
}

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
    WorkBlock<Float3> rotated;
    WorkBlock<uint8_t> flags;    // the face's number was left in the buffer
    WorkBlock<uint8_t> covered;  // the face had a pixel where its number would be readable
    ProbeWork(uint32_t vertex_count, uint32_t face_count, const Feedback& feedback)
        : numbers(0, feedback, BUFFER_BYTES),
          depths(0, feedback, BUFFER_BYTES),
          rotated(vertex_count, feedback, 16),
          flags(face_count, feedback, 65536),
          covered(face_count, feedback, 64) {}
    explicit operator bool() const { return numbers && depths && rotated && flags && covered; }
};

void probe_direction(const MeshObject& object, int d, ProbeWork& work) {
    float m[9];
    direction_matrix(d, m);
    transform_points(object.vertex_count, object.vertices, work.rotated.data(), m);
    fill_dwords(work.numbers.data(), BUFFER_ENTRIES, NO_FACE);
    float far_depth = FAR_DEPTH;
    uint32_t far_bits;
    static_assert(sizeof far_bits == sizeof far_depth, "depths are 32-bit floats");
    std::memcpy(&far_bits, &far_depth, 4);
    fill_dwords(work.depths.data(), BUFFER_ENTRIES, far_bits);

    const Float3* r = work.rotated.data();
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const Face& face = object.faces[f];
        if (face.a >= object.vertex_count || face.b >= object.vertex_count ||
            face.c >= object.vertex_count) {
            work.covered[f] = 1;  // a face naming a missing vertex is dropped, never drawn
            continue;
        }
        const uint32_t corners[3] = {face.a, face.b, face.c};
        ScreenPoint points[3];
        float depths[3];
        for (int i = 0; i < 3; ++i) {
            const Float3& p = r[corners[i]];
            points[i] = make_screen_point(round_to_int16(to_buffer(p.x)),
                                          round_to_int16(to_buffer(p.y)));
            depths[i] = to_buffer(p.z);
        }
        if (fill_flat_float_triangle(points, depths, f, INSIDE_BUFFER_SIDE, INSIDE_BUFFER_SIDE,
                                     work.numbers.data(), work.depths.data()))
            work.covered[f] = 1;
    }
    // Entries of the last pixels of a row carry bits 24 to 31 and so are not below
    // face_count: they flag nothing. Without a branch, every other entry marks the spare
    // flag at face_count, which is never read.
    const uint32_t* numbers = work.numbers.data();
    uint8_t* flags = work.flags.data();
    const uint32_t face_count = object.face_count;
    for (size_t e = 0; e < BUFFER_ENTRIES; ++e) {
        const uint32_t n = numbers[e];
        flags[n < face_count ? n : face_count] = 1;
    }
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
    const MeshObject& shape = object;
    auto job = [&](int k) {
        for (int d = k; d < DIRECTION_COUNT; d += workers) probe_direction(shape, d, *work[k]);
    };
    if (workers == 1) {
        job(0);
    } else {
        run_worker_group(workers, job);
    }

    // A face is inside when the probe saw where it lies (it covered a pixel that could
    // show its number) and never showed it. A face the probe never saw at all (smaller
    // than its pixels, or only in the marked last pixels of rows) has no evidence against
    // it and stays.
    uint8_t* flags = work[0]->flags.data();
    uint8_t* covered = work[0]->covered.data();
    for (int k = 1; k < workers; ++k)
        for (uint32_t f = 0; f < object.face_count; ++f) {
            flags[f] |= work[k]->flags[f];
            covered[f] |= work[k]->covered[f];
        }
    for (uint32_t f = 0; f < object.face_count; ++f) flags[f] |= !covered[f];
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
