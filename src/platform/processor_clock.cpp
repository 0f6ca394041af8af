// Time sources: the processor's time-stamp counter (a seed, never a measure) and a
// monotonic clock for the headless `timed` figures.
#include <x86intrin.h>

#include <chrono>

#include "platform/platform.h"

namespace platform {

uint64_t read_time_stamp_counter() { return __rdtsc(); }

double monotonic_seconds() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

}  // namespace platform
