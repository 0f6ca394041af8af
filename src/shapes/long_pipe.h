// The long pipe: a square tube swept along a cubic curve whose control points the user
// drags in the curve editor. Plain routines over the curve's control points, its samples
// (CurvePoints) and the object's vertex and face blocks.
//
// Units: control points are in object space; view points and samples are in view space
// (x and y in pixels, z the view depth); the swept tube is in those pixel units until the
// object preparation fits it into the unit box.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"

constexpr uint32_t PIPE_RING_SIZE = 4;     // vertices per ring: a square cross-section
constexpr float PIPE_RADIUS = 15.15f;      // ring vertices from the curve, in pixels
constexpr uint32_t PIPE_CAPACITY = 65500;  // faces and vertices reserved for the sweep
constexpr uint32_t PIPE_MAX_SEGMENTS = 11;
// P0 .. P3n+1 for the largest n: the ring writes P1 .. P3n+1, the curve uses P0 .. P3n.
constexpr uint32_t PIPE_MAX_CONTROL_POINTS = 3 * PIPE_MAX_SEGMENTS + 2;
// evaluate_pipe_curve writes this many points after the samples (see there).
constexpr uint32_t PIPE_LEAD_OUT = 2;
// The B-spline basis is scaled by this float, not divided by 6.
constexpr float PIPE_ONE_SIXTH = 0.16666667f;

enum class PipeCurveType : uint8_t { Bezier = 0, BSpline = 1 };  // "Bezr", "Bspl"

struct PipeCurve {
    uint32_t pipe_segments = 0;                                // n: 2, 4, 8 or 11
    uint32_t pipe_steps = 12;                                  // S, samples per segment, a multiple of 4
    Float3 pipe_control_points[PIPE_MAX_CONTROL_POINTS] = {};  // object space; P0 starts at 0
    Float3 pipe_view_points[PIPE_MAX_CONTROL_POINTS] = {};     // P0 .. P3n in view space
};

// Curve segments evaluated: n for Bezier (segment s on P3s .. P3s+3), 3n - 2 for the
// B-spline (span s on Ps .. Ps+3). n = 0 gives 0.
uint32_t pipe_curve_segment_count(uint32_t segments, PipeCurveType type);
// Path points the sweep takes: (n - 1) S for Bezier (the last segment is evaluated but not
// swept), (3n - 2) S for the B-spline.
uint32_t pipe_path_point_count(uint32_t segments, PipeCurveType type, uint32_t steps);

// P1 .. P3n+1 on the unit circle in the z = 0 plane: with c = 3n + 1 and h = c / 2 (rounded
// down), P(i+1) = (cos(i pi / h), sin(i pi / h), 0) for i < c, the angles in extended
// precision. P0 is left as it is. n at most PIPE_MAX_SEGMENTS; n = 0 writes nothing.
void make_pipe_ring(uint32_t segments, Float3* control_points);
// n = segments (clamped to PIPE_MAX_SEGMENTS), then make_pipe_ring: every point but P0 is
// replaced.
void set_pipe_segments(PipeCurve& curve, uint32_t segments);

// Samples the curve over the view points Q (P0 .. P3n in view space) into out, segment
// after segment, `steps` samples per segment at t = k r (k = 1 .. steps) with r the
// reciprocal of steps: t runs four at a time as (r, 2r, 3r, 4r) and then by adding 4r, so
// t = 0 is never sampled and the last t is 1 within a rounding. Weights: Bezier (1-t)^3,
// 3(1-t)^2 t, 3(1-t) t^2, t^3; B-spline ((1-t)^3, 3t^3 - 6t^2 + 4, -3t^3 + 3t^2 + 3t + 1,
// t^3) times PIPE_ONE_SIXTH.
// After the samples come PIPE_LEAD_OUT more points: the last segment continued past its
// end at t = (steps + 1) r and (steps + 2) r, so that every swept path point has the two
// points ahead of it that its ring frame needs (the B-spline sweeps every sample).
// Returns the sample count steps * segment count (the lead-out not included). steps must
// be a positive multiple of 4; any other value, or n = 0, writes nothing and returns 0.
uint32_t evaluate_pipe_curve(const Float3* view_points, uint32_t segments, PipeCurveType type, uint32_t steps,
                             Float3* out);
// The scalar twin: the same float operations in the same order, so the same bits.
uint32_t evaluate_pipe_curve_plain(const Float3* view_points, uint32_t segments, PipeCurveType type,
                                   uint32_t steps, Float3* out);

// Rotation about the unit axis u = (x, y, z) for row vectors, from a = sin phi and
// b = cos phi: m0 = x^2 + (1 - x^2) b, m1 = x y (1 - b) + z a, m2 = x z (1 - b) - y a,
// m3 = x y (1 - b) - z a, m4 = y^2 + (1 - y^2) b, m5 = y z (1 - b) + x a,
// m6 = x z (1 - b) + y a, m7 = y z (1 - b) - x a, m8 = z^2 + (1 - z^2) b.
void axis_rotation_matrix(const Float3& axis, float a, float b, float m[9]);

struct PipeSweepCounts {
    uint32_t face_count = 0;
    uint32_t vertex_count = 0;
};

// Sweeps a ring of ring_size vertices along the path points P[0 .. count-1]; P must hold
// count + 2 points (ring i's frame looks at P[i+1] and P[i+2]).
// Ring i: d1 = normalize(P[i+1] - P[i]), d2 = normalize(P[i+2] - P[i+1]),
// w = normalize(d1 x d2) * radius (0 where the three points are collinear); with
// alpha = 2 pi / ring_size and theta = k alpha, vertex i ring_size + k = w M + P[i] for
// M = axis_rotation_matrix(d2, cos theta, sin theta), that is w turned by pi/2 - theta
// about d2. Rings i and i + 1 (i < count - 2) are joined by two faces per side, the last
// side closing the ring; the last ring is written but joined to nothing.
// Writes count * ring_size vertices and 2 ring_size (count - 2) faces (no faces when
// count < 3) and returns those counts; ring_size 0 writes nothing.
PipeSweepCounts sweep_pipe(const Float3* points, uint32_t count, uint32_t ring_size, float radius,
                           Float3* vertices, Face* faces);
