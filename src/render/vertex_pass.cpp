// The per-vertex stages of a frame fused into one pass over the vertices. Run one after
// the other, each stage is a job of its own, and each walks arrays that the last stage
// left in other cores' caches; fused, a share takes its vertices in runs short enough to
// stay in its own cache through the transform, the placement and the screen inputs.
#include <algorithm>

#include "render/frame_inputs.h"
#include "render/render_frame.h"
#include "services/worker_group.h"

namespace {

// Vertices per run: their source, view and normal arrays and their screen inputs take
// about 280 KiB, well inside a core's second-level cache.
constexpr uint32_t VERTEX_RUN = 4096;

}  // namespace

void vertex_pass_share(FrameContext& frame, int k, int n, bool vertex_inputs) {
    if (n < 1) n = 1;
    transform_face_share(frame, k, n);
    uint32_t first, end;
    share_range(frame.object.vertex_count, k, n, first, end);
    for (uint32_t run = first; run < end;) {
        const uint32_t run_end = run + std::min(VERTEX_RUN, end - run);
        transform_vertices(frame, run, run_end);
        place_on_screen_range(frame, run, run_end);
        if (vertex_inputs) fill_vertex_inputs(frame, run, run_end);
        run = run_end;
    }
}
