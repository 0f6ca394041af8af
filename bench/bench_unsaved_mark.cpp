// What the window title's unsaved mark costs after a message, on grid tori of about 10
// thousand, 100 thousand and one million faces, best of N runs:
//   look=unchanged  a message that noted no change (a key such as "zoom in"): no pass
//   look=changed    a message after a noted change: one fingerprint of the geometry, as
//                   every key and button release cost before the changes were counted
// Output, one line per figure:
//   unsaved_mark look=LOOK faces=F vertices=V seconds=S
// S is the time of one look. An optional argument N sets the number of runs (default 5).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "mesh/object_storage.h"
#include "panel/app.h"
#include "panel/unsaved_changes.h"

namespace {

void make_torus(MeshObject& o, uint32_t rings, uint32_t segments) {
    o.vertex_count = rings * segments;
    o.face_count = 2 * rings * segments;
    allocate_object_arrays(o, false, Feedback{});
    const double two_pi = 6.283185307179586;
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const double u = two_pi * i / rings, v = two_pi * j / segments;
            const double r = 2.0 + 0.7 * std::cos(v);
            o.vertices[i * segments + j] = {float(r * std::cos(u)), float(r * std::sin(u)),
                                            float(0.7 * std::sin(v))};
        }
    auto index = [&](uint32_t i, uint32_t j) { return (i % rings) * segments + (j % segments); };
    uint32_t f = 0;
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const uint32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            o.faces[f++] = {a, b, c};
            o.faces[f++] = {a, c, d};
        }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const uint32_t sizes[3][2] = {{70, 72}, {224, 224}, {708, 707}};
    for (const auto& size : sizes) {
        App app;
        make_torus(app.doc.object, size[0], size[1]);
        if (!app.doc.object.vertices || !app.doc.object.faces) {
            std::fprintf(stderr, "no memory for the torus\n");
            return 1;
        }
        mark_object_saved(app);
        app.doc.object.vertices[0].x += 1.0f;  // an unsaved change, so the mark is on
        note_geometry_change(app.doc);
        bool marked = true;
        constexpr int LOOKS = 1000;
        double unchanged = 1e30, changed = 1e30;
        for (int run = 0; run < runs; ++run) {
            auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < LOOKS; ++i) marked &= marks_unsaved_changes(app);
            unchanged = std::min(unchanged, seconds_since(start) / LOOKS);
            start = std::chrono::steady_clock::now();
            note_geometry_change(app.doc);
            marked &= marks_unsaved_changes(app);
            changed = std::min(changed, seconds_since(start));
        }
        if (!marked) {
            std::fprintf(stderr, "the mark was lost\n");
            return 1;
        }
        const MeshObject& o = app.doc.object;
        std::printf("unsaved_mark look=unchanged faces=%u vertices=%u seconds=%.9f\n", o.face_count,
                    o.vertex_count, unchanged);
        std::printf("unsaved_mark look=changed faces=%u vertices=%u seconds=%.6f\n", o.face_count,
                    o.vertex_count, changed);
        release_object_arrays(app.doc.object, false);
    }
    return 0;
}
