// The long pipe's starting curve: its control points on the unit circle.
#include <cmath>

#include "geometry/vector_math.h"
#include "shapes/long_pipe.h"

// Sizes the long pipe's curve and spaces its starting control points around the unit circle.
// set_pipe_segments clamps the count before make_pipe_ring fills the curve's array; zero segments
// give zero counts and leave the points untouched.
uint32_t pipe_curve_segment_count(uint32_t segments, PipeCurveType type) {
    if (segments == 0) return 0;
    return type == PipeCurveType::Bezier ? segments : 3 * segments - 2;
}

uint32_t pipe_path_point_count(uint32_t segments, PipeCurveType type, uint32_t steps) {
    if (segments == 0) return 0;
    return (type == PipeCurveType::Bezier ? segments - 1 : 3 * segments - 2) * steps;
}

void make_pipe_ring(uint32_t segments, Float3* control_points) {
    if (segments == 0 || segments > PIPE_MAX_SEGMENTS) return;
    const uint32_t c = 3 * segments + 1;
    // Integer half: 2 segments give c = 7, h = 3 and 60-degree steps, so the last point meets the
    // first; 1 segment gives c = 4 and ends at 270 degrees.
    const uint32_t h = c / 2;
    const long double step = 3.141592653589793238462643383279502884L / h;
    const Float3 unit_x = {1.0f, 0.0f, 0.0f};
    for (uint32_t i = 0; i < c; ++i) {
        const long double angle = step * i;
        float m[9];
        rotation_matrix(float(std::sin(angle)), float(std::cos(angle)), 0.0f, 1.0f, 0.0f, 1.0f, m);
        // Entry 0 is left alone; the last index written is 3 * segments + 1.
        transform_points(1, &unit_x, &control_points[i + 1], m);
    }
}

void set_pipe_segments(PipeCurve& curve, uint32_t segments) {
    curve.pipe_segments = segments > PIPE_MAX_SEGMENTS ? PIPE_MAX_SEGMENTS : segments;
    make_pipe_ring(curve.pipe_segments, curve.pipe_control_points);
}
