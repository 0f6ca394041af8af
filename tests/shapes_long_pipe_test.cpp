// The long pipe's curve and tube: the ring of control points, the curve samples and the
// sweep.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/vector_math.h"
#include "shapes/long_pipe.h"

namespace {

constexpr double PI = 3.14159265358979323846;

double distance(const Float3& a, const Float3& b) {
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The starting ring of n segments seen from straight ahead at 100 pixels per unit,
// centred on (400, 300): the view points the editor would compute at zero angles.
std::vector<Float3> ring_view_points(uint32_t n) {
    PipeCurve curve;
    set_pipe_segments(curve, n);
    std::vector<Float3> q(3 * n + 1);
    for (uint32_t i = 0; i < q.size(); ++i) {
        const Float3& p = curve.pipe_control_points[i];
        q[i] = {p.x * 100.0f + 400.0f, p.y * 100.0f + 300.0f, p.z * 100.0f};
    }
    return q;
}

// The curve at parameter t of segment s, in double, from the weights alone.
Float3 reference_sample(const std::vector<Float3>& q, uint32_t s, PipeCurveType type, double t) {
    const double u = 1.0 - t;
    double w[4];
    const Float3* p;
    if (type == PipeCurveType::Bezier) {
        w[0] = u * u * u, w[1] = 3 * u * u * t, w[2] = 3 * u * t * t, w[3] = t * t * t;
        p = &q[3 * s];
    } else {
        w[0] = u * u * u / 6, w[1] = (3 * t * t * t - 6 * t * t + 4) / 6;
        w[2] = (-3 * t * t * t + 3 * t * t + 3 * t + 1) / 6, w[3] = t * t * t / 6;
        p = &q[s];
    }
    double x = 0, y = 0, z = 0;
    for (int k = 0; k < 4; ++k) x += w[k] * p[k].x, y += w[k] * p[k].y, z += w[k] * p[k].z;
    return {float(x), float(y), float(z)};
}

}  // namespace

TEST(LongPipeRing, ControlPointsGoRoundTheCircleAndP0IsKept) {
    struct Case {
        uint32_t n;
        double step_degrees;
    };
    // c = 3n + 1 points from P1, every 180 / (c / 2) degrees.
    for (const Case& k : {Case{2, 60.0}, Case{4, 30.0}, Case{8, 15.0}, Case{11, 180.0 / 17}}) {
        PipeCurve curve;
        curve.pipe_control_points[0] = {0.25f, -0.5f, 2.0f};
        set_pipe_segments(curve, k.n);
        EXPECT_EQ(curve.pipe_segments, k.n);
        EXPECT_EQ(curve.pipe_control_points[0].x, 0.25f);
        EXPECT_EQ(curve.pipe_control_points[0].y, -0.5f);
        EXPECT_EQ(curve.pipe_control_points[0].z, 2.0f);
        for (uint32_t i = 0; i < 3 * k.n + 1; ++i) {
            const double a = i * k.step_degrees * PI / 180.0;
            const Float3& p = curve.pipe_control_points[i + 1];
            EXPECT_NEAR(p.x, std::cos(a), 1e-7) << "n " << k.n << " P" << i + 1;
            EXPECT_NEAR(p.y, std::sin(a), 1e-7) << "n " << k.n << " P" << i + 1;
            EXPECT_EQ(p.z, 0.0f);
        }
    }
}

TEST(LongPipeRing, NewSegmentCountReplacesEveryPointButP0) {
    PipeCurve curve;
    set_pipe_segments(curve, 8);
    curve.pipe_control_points[0] = {0.5f, 0.5f, 0.5f};  // dragged
    curve.pipe_control_points[5] = {9.0f, 9.0f, 9.0f};
    set_pipe_segments(curve, 2);
    EXPECT_EQ(curve.pipe_control_points[0].x, 0.5f);
    EXPECT_NEAR(curve.pipe_control_points[5].x, std::cos(4 * PI / 3), 1e-7);
    // n = 2 ends at P7 (360 degrees); the points of the larger ring after it stay, unused.
    EXPECT_NEAR(curve.pipe_control_points[7].x, 1.0, 1e-7);
}

TEST(LongPipeCurve, SampleAndPathCounts) {
    struct Case {
        uint32_t n;
        PipeCurveType type;
        uint32_t steps, segments, samples, path;
    };
    const Case cases[] = {
        {8, PipeCurveType::Bezier, 12, 8, 96, 84},
        {8, PipeCurveType::BSpline, 12, 22, 264, 264},
        {2, PipeCurveType::Bezier, 4, 2, 8, 4},
        {11, PipeCurveType::BSpline, 16, 31, 496, 496},
    };
    for (const Case& c : cases) {
        std::vector<Float3> q = ring_view_points(c.n);
        std::vector<Float3> out(c.samples + PIPE_LEAD_OUT);
        EXPECT_EQ(pipe_curve_segment_count(c.n, c.type), c.segments);
        EXPECT_EQ(evaluate_pipe_curve(q.data(), c.n, c.type, c.steps, out.data()), c.samples);
        EXPECT_EQ(pipe_path_point_count(c.n, c.type, c.steps), c.path);
    }
    Float3 untouched[4] = {};
    std::vector<Float3> q = ring_view_points(2);
    EXPECT_EQ(evaluate_pipe_curve(q.data(), 2, PipeCurveType::Bezier, 6, untouched), 0u);
    EXPECT_EQ(evaluate_pipe_curve(q.data(), 0, PipeCurveType::Bezier, 12, untouched), 0u);
    EXPECT_EQ(untouched[0].x, 0.0f);
}

TEST(LongPipeCurve, SamplesFollowTheParametersInOrderAndTheLeadOutContinuesTheLastSegment) {
    for (PipeCurveType type : {PipeCurveType::Bezier, PipeCurveType::BSpline}) {
        for (uint32_t steps : {4u, 12u, 16u}) {
            const uint32_t n = 4;
            std::vector<Float3> q = ring_view_points(n);
            q[0] = {350.0f, 250.0f, -40.0f};  // a moved P0 with some depth
            const uint32_t segments = pipe_curve_segment_count(n, type);
            std::vector<Float3> out(segments * steps + PIPE_LEAD_OUT), plain(out.size());
            ASSERT_EQ(evaluate_pipe_curve(q.data(), n, type, steps, out.data()), segments * steps);
            evaluate_pipe_curve_plain(q.data(), n, type, steps, plain.data());
            EXPECT_EQ(std::memcmp(out.data(), plain.data(), out.size() * sizeof(Float3)), 0);

            // t = k r for k = 1 .. steps + 2 (the last two past the end of the last segment).
            const float r = 1.0f / float(steps);
            for (uint32_t s = 0; s < segments; ++s) {
                float t[4] = {r, 2 * r, 3 * r, 4 * r};
                const uint32_t last = s + 1 == segments ? steps + PIPE_LEAD_OUT : steps;
                for (uint32_t k = 0; k < last; ++k) {
                    const Float3 want = reference_sample(q, s, type, t[k % 4]);
                    EXPECT_LT(distance(out[s * steps + k], want), 2e-4)
                        << "segment " << s << " sample " << k << " steps " << steps;
                    if (k % 4 == 3)
                        for (float& x : t) x += 4 * r;
                }
            }
        }
    }
}

TEST(LongPipeCurve, BezierPassesThroughTheSegmentEndsAndNeverSamplesTheStart) {
    std::vector<Float3> q = ring_view_points(2);  // P0 at the centre, P6 at 300 degrees
    std::vector<Float3> out(2 * 12 + PIPE_LEAD_OUT);
    evaluate_pipe_curve(q.data(), 2, PipeCurveType::Bezier, 12, out.data());
    EXPECT_GT(distance(out[0], q[0]), 1.0);  // t = 1/12, not 0
    EXPECT_LT(distance(out[11], q[3]), 1e-3);
    EXPECT_LT(distance(out[23], q[6]), 1e-3);
}

TEST(LongPipeSweep, AxisRotationTurnsAboutTheAxis) {
    float m[9];
    axis_rotation_matrix({0, 0, 1}, 1.0f, 0.0f, m);  // sin 90, cos 90
    Float3 p = {1, 0, 0}, q;
    transform_points(1, &p, &q, m);
    EXPECT_FLOAT_EQ(q.x, 0.0f);
    EXPECT_FLOAT_EQ(q.y, 1.0f);
    EXPECT_FLOAT_EQ(q.z, 0.0f);
    // A tilted axis stays fixed and the matrix keeps lengths.
    Float3 u = {1, 2, 2};
    normalize(u);
    axis_rotation_matrix(u, std::sin(0.7f), std::cos(0.7f), m);
    transform_points(1, &u, &q, m);
    EXPECT_LT(distance(q, u), 1e-6);
    transform_points(1, &p, &q, m);
    EXPECT_NEAR(distance(q, {0, 0, 0}), 1.0, 1e-6);
}

TEST(LongPipeSweep, EightBezierSegmentsOfTwelveStepsGiveTheTubeCounts) {
    std::vector<Float3> q = ring_view_points(8);
    std::vector<Float3> samples(96 + PIPE_LEAD_OUT);
    evaluate_pipe_curve(q.data(), 8, PipeCurveType::Bezier, 12, samples.data());
    const uint32_t path = pipe_path_point_count(8, PipeCurveType::Bezier, 12);
    ASSERT_EQ(path, 84u);
    std::vector<Float3> vertices(path * PIPE_RING_SIZE);
    std::vector<Face> faces(8 * (path - 2));
    const PipeSweepCounts counts =
        sweep_pipe(samples.data(), path, PIPE_RING_SIZE, PIPE_RADIUS, vertices.data(), faces.data());
    EXPECT_EQ(counts.vertex_count, 336u);
    EXPECT_EQ(counts.face_count, 656u);

    // The first band, in order, with the closing quad last.
    const uint32_t first_band[8][3] = {{0, 1, 4}, {5, 4, 1}, {1, 2, 5}, {6, 5, 2},
                                       {2, 3, 6}, {7, 6, 3}, {3, 4, 7}, {0, 4, 3}};
    for (int f = 0; f < 8; ++f) {
        EXPECT_EQ(faces[f].a, first_band[f][0]) << f;
        EXPECT_EQ(faces[f].b, first_band[f][1]) << f;
        EXPECT_EQ(faces[f].c, first_band[f][2]) << f;
    }
    // Every band the same, shifted by one ring; the last ring joins nothing.
    for (uint32_t f = 8; f < counts.face_count; ++f) {
        const uint32_t shift = (f / 8) * 4;
        EXPECT_EQ(faces[f].a, faces[f % 8].a + shift);
        EXPECT_EQ(faces[f].c, faces[f % 8].c + shift);
    }
    EXPECT_EQ(faces[655].a, 81u * 4);  // ring 81 to ring 82
}

TEST(LongPipeSweep, RingsLieAcrossTheCurveAtTheRadius) {
    // A quarter circle of radius 200 in the view plane, with its two extra points.
    std::vector<Float3> path(12);
    for (int i = 0; i < 12; ++i) {
        const double a = i * 0.1;
        path[i] = {float(200 * std::cos(a)), float(200 * std::sin(a)), 0.0f};
    }
    const uint32_t count = 10;
    std::vector<Float3> vertices(count * 4);
    std::vector<Face> faces(8 * count);
    sweep_pipe(path.data(), count, 4, PIPE_RADIUS, vertices.data(), faces.data());
    for (uint32_t i = 0; i < count; ++i) {
        Float3 d2 = vec_sub(path[i + 1], path[i + 2]);
        normalize(d2);
        for (uint32_t k = 0; k < 4; ++k) {
            const Float3 off = vec_sub(path[i], vertices[i * 4 + k]);
            EXPECT_NEAR(distance(off, {0, 0, 0}), PIPE_RADIUS, 1e-3) << i << " " << k;
            EXPECT_NEAR(dot(off, d2), 0.0, 1e-3) << i << " " << k;
        }
        // w = (d1 x d2) r points along z here; the first vertex is w turned 90 degrees
        // about d2, so it lies in the view plane, and the third opposite it.
        EXPECT_NEAR(vertices[i * 4].z, 0.0f, 1e-3);
        const Float3 w = cross(d2, vec_sub(path[i], vertices[i * 4]));
        EXPECT_NEAR(std::fabs(w.z), PIPE_RADIUS, 1e-2);
        EXPECT_NEAR(vertices[i * 4 + 2].x - path[i].x, path[i].x - vertices[i * 4].x, 1e-3);
    }
}

TEST(LongPipeSweep, CollinearPointsPinchTheRingToThePoint) {
    // P0, P1, P2 on one line: ring 0 has radius 0; P3 turns off it, so ring 1 does not.
    const Float3 path[6] = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 10, 0}, {35, 20, 0}, {40, 30, 0}};
    Float3 vertices[16];
    Face faces[16];
    const PipeSweepCounts counts = sweep_pipe(path, 4, 4, PIPE_RADIUS, vertices, faces);
    EXPECT_EQ(counts.vertex_count, 16u);
    EXPECT_EQ(counts.face_count, 16u);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(vertices[k].x, 0.0f);
        EXPECT_EQ(vertices[k].y, 0.0f);
        EXPECT_EQ(vertices[k].z, 0.0f);
    }
    EXPECT_NEAR(distance(vertices[4], path[1]), PIPE_RADIUS, 1e-3);
}

TEST(LongPipeSweep, BSplineSweepsEverySampleWithFramesFromTheLeadOut) {
    std::vector<Float3> q = ring_view_points(8);
    const uint32_t path = pipe_path_point_count(8, PipeCurveType::BSpline, 12);
    // Exactly the samples and the lead-out: the sweep reads nothing after them.
    std::vector<Float3> samples(path + PIPE_LEAD_OUT);
    ASSERT_EQ(evaluate_pipe_curve(q.data(), 8, PipeCurveType::BSpline, 12, samples.data()), path);
    std::vector<Float3> vertices(path * 4);
    std::vector<Face> faces(8 * path);
    const PipeSweepCounts counts =
        sweep_pipe(samples.data(), path, 4, PIPE_RADIUS, vertices.data(), faces.data());
    EXPECT_EQ(counts.vertex_count, 1056u);
    EXPECT_EQ(counts.face_count, 8u * 262);
    // The curve keeps bending at its end, so the last rings have their full radius too.
    for (uint32_t i = path - 2; i < path; ++i)
        EXPECT_NEAR(distance(vertices[i * 4], samples[i]), PIPE_RADIUS, 1e-3) << i;
}

TEST(LongPipeSweep, TooFewPointsGiveRingsWithoutFaces) {
    const Float3 path[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Float3 vertices[8];
    Face faces[1];
    const PipeSweepCounts counts = sweep_pipe(path, 2, 4, 1.0f, vertices, faces);
    EXPECT_EQ(counts.vertex_count, 8u);
    EXPECT_EQ(counts.face_count, 0u);
}
