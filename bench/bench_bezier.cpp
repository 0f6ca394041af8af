// The Bezier surface build of "bezier sr.": the full build (fresh blocks, fit, tessellate,
// weld, prepare) and one drag step, for each of the three sets, best of N runs. The drag
// step moves one control point by a few pixels, as a mouse move during a drag does.
// Run it pinned to one processor (taskset -c 0) for the single-core figure: the normal
// passes still start their four workers, which then share that processor.
//
// Output, one line per figure:
//   bezier set=SET form=full|drag|tessellate vertices=V faces=F seconds=S
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "mesh/object_storage.h"
#include "shapes/bezier_surface.h"

namespace {

double best_of(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

}  // namespace

int main() {
    const char* names[BEZIER_SET_COUNT] = {"teapot", "teacup", "teaspoon"};
    for (int set = 1; set <= BEZIER_SET_COUNT; ++set) {
        auto model = std::make_unique<BezierModel>();
        make_bezier_patch_sets(model->sets);
        MeshObject object;
        BezierBuild full;
        full.set = set;
        const double full_s = best_of(20, [&] { build_bezier_surface(object, *model, full, Feedback{}); });
        std::printf("bezier set=%s form=full vertices=%u faces=%u seconds=%.6f\n", names[set - 1],
                    object.vertex_count, object.face_count, full_s);

        ControlPointDrag drag;
        drag.point = 5;
        const float zoom = 462.0f;
        drag.zoomed_view[0] = drag.zoomed_view[4] = drag.zoomed_view[8] = zoom;
        BezierBuild step;
        step.full = false;
        step.drag = &drag;
        int move = 0;
        const double drag_s = best_of(200, [&] {
            drag.dx = float(move % 7);
            drag.dy = float(-(move++ % 5));
            build_bezier_surface(object, *model, step, Feedback{});
        });
        std::printf("bezier set=%s form=drag vertices=%u faces=%u seconds=%.6f\n", names[set - 1],
                    object.vertex_count, object.face_count, drag_s);

        const BezierPatchSet& s = model->sets[set - 1];
        std::unique_ptr<Float3[]> v(new Float3[PATCH_VERTICES * s.patch_count]);
        std::unique_ptr<Face[]> f(new Face[PATCH_FACES * s.patch_count]);
        gather_patch_points(s, nullptr, model->patch_points);
        const double tess_s =
            best_of(200, [&] { tessellate_patches(model->patch_points, s.patch_count, v.get(), f.get()); });
        std::printf("bezier set=%s form=tessellate vertices=%u faces=%u seconds=%.6f\n", names[set - 1],
                    PATCH_VERTICES * s.patch_count, PATCH_FACES * s.patch_count, tess_s);
        release_object_arrays(object, false);
    }
    return 0;
}
