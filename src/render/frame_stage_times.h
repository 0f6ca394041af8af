// Where the time of a frame goes, for benchmarks: render_frame adds the wall time of each
// of its stages when FrameContext::stage_times points at one of these, and otherwise reads
// no clock at all.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

enum class FrameStage : int {
    Clear,     // the whole-view clear or blur (band and tile models clear in their shares)
    Vertices,  // view rotation, transform, model-0 floor and shadows, placement, screen inputs
    Bins,      // the face bins (and the face area of the models that limit their layers)
    Raster,    // the raster job: share clears, depth pre-passes, the draw models' passes
    Overlays,  // the overlays on the window thread
};
constexpr int FRAME_STAGE_COUNT = 5;

struct FrameStageTimes {
    double seconds[FRAME_STAGE_COUNT] = {};
    // Inside the raster job: the time the shares spent drawing, summed over the shares
    // (nanoseconds), so the job's wall time less this over the workers is waiting: shares
    // of unequal size, and the hand-over. The models drawn on the window thread count as
    // one share; model 20, whose passes split their own work, adds nothing.
    std::atomic<uint64_t> raster_share_ns{0};
    uint64_t frames = 0;

    void clear() {
        for (double& s : seconds) s = 0;
        raster_share_ns.store(0, std::memory_order_relaxed);
        frames = 0;
    }
};

// Adds the time since the last mark (or since construction) to a stage; does nothing
// without a FrameStageTimes.
class FrameStageClock {
public:
    explicit FrameStageClock(FrameStageTimes* times) : times_(times) {
        if (times_) last_ = std::chrono::steady_clock::now();
    }
    void mark(FrameStage stage) {
        if (!times_) return;
        const auto now = std::chrono::steady_clock::now();
        times_->seconds[int(stage)] += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

private:
    FrameStageTimes* times_;
    std::chrono::steady_clock::time_point last_;
};
