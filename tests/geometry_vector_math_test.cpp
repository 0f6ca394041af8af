/*
 * Checks vector, matrix and point-array routines against hand-worked values, against their
 * algebraic definitions and against scalar counterparts. Where a fast routine has a scalar
 * counterpart here, both get the same input and must agree bit for bit, so a change to the
 * rounding or order of operations in one has to be matched in the other. Inputs come from small
 * literals or from a generator with fixed seeds, and the tests share no mutable state, so they can
 * run in any order. Matrices are nine floats in row order, applied to row vectors.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "geometry/vector_math.h"

namespace {

// Compares representations, not values: 0.0 and -0.0 differ here, while NaNs with equal bits
// match. The size test comes first so that memcmp cannot run past the shorter array. The 12 is
// three packed floats, so padding or another member in Float3 would leave part of the data
// uncompared.
bool same_bits(const std::vector<Float3>& a, const std::vector<Float3>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * 12) == 0;
}

// The same seed gives the same points on each run with a given standard library; the
// distribution's exact output may differ between libraries, so no test should expect particular
// coordinates.
std::vector<Float3> random_points(uint32_t n, uint32_t seed, float lo, float hi) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(lo, hi);
    std::vector<Float3> points(n);
    for (Float3& p : points) p = {coordinate(random), coordinate(random), coordinate(random)};
    return points;
}

// Row r of a times column c of b. out must not overlap a or b, since entries are written while
// later ones still read the inputs.
void multiply(const float a[9], const float b[9], float out[9]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[3 * r + c] = a[3 * r] * b[c] + a[3 * r + 1] * b[3 + c] + a[3 * r + 2] * b[6 + c];
}

}  // namespace

TEST(VectorMath, SubCrossDotFollowTheirDefinitions) {
    Float3 d = vec_sub({1, 2, 3}, {4, 6, 9});  // q - p
    EXPECT_EQ(d.x, 3.0f);
    EXPECT_EQ(d.y, 4.0f);
    EXPECT_EQ(d.z, 6.0f);
    Float3 z = cross({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 0.0f);
    EXPECT_EQ(z.z, 1.0f);
    EXPECT_EQ(dot({1, 2, 3}, {4, 5, 6}), 32.0);
}

TEST(VectorMath, FourLaneCrossMatchesScalarCrossBitForBit) {
    std::vector<Float3> a = random_points(200, 3, -100, 100), b = random_points(200, 4, -1, 1);
    for (size_t i = 0; i < a.size(); ++i) {
        alignas(16) float la[4] = {a[i].x, a[i].y, a[i].z, 0}, lb[4] = {b[i].x, b[i].y, b[i].z, 0};
        alignas(16) float out[4];
        cross4(la, lb, out);
        Float3 expected = cross(a[i], b[i]);
        // Only the first 12 bytes count; what cross4 leaves in the fourth lane is not checked.
        ASSERT_EQ(std::memcmp(out, &expected, 12), 0) << i;
    }
}

TEST(VectorMath, NormalizeGivesUnitLengthAndTurnsZeroIntoZero) {
    Float3 zero = {0, 0, 0};
    normalize(zero);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    // EXPECT_EQ takes -0.0 as equal to 0.0, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(zero.x));

    Float3 v = {3, 4, 0};
    normalize(v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);
    EXPECT_EQ(v.z, 0.0f);

    for (const Float3& p : random_points(100, 5, -1e3f, 1e3f)) {
        Float3 u = p;
        normalize(u);
        EXPECT_NEAR(std::sqrt(dot(u, u)), 1.0, 1e-6);
    }
    Float3 tiny = {1e-30f, 0, 0};  // the squared length underflows in float, not in double
    normalize(tiny);
#ifdef POLYVU_SSE3
    EXPECT_EQ(tiny.x, 0.0f);  // single precision: the length is 0, so the vector becomes zero
#else
    EXPECT_NEAR(tiny.x, 1.0f, 1e-6f);
#endif
}

TEST(VectorMath, RotationMatrixOfZeroAnglesIsTheIdentity) {
    float m[9];
    // Each angle is passed as a sine and cosine pair, z first, then y, then x; angle zero is the
    // pair 0, 1.
    rotation_matrix(0, 1, 0, 1, 0, 1, m);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m[i], identity[i]) << i;
}

TEST(VectorMath, RotationMatrixTurnsAboutXThenYThenZ) {
    // Angles 0.3 (z), 0.5 (y), 0.7 (x) as the product of the three single rotations, for
    // row vectors: p * Rx * Ry * Rz.
    float s1 = std::sin(0.3f), c1 = std::cos(0.3f), s2 = std::sin(0.5f), c2 = std::cos(0.5f),
          s3 = std::sin(0.7f), c3 = std::cos(0.7f);
    const float rx[9] = {1, 0, 0, 0, c3, s3, 0, -s3, c3};
    const float ry[9] = {c2, 0, -s2, 0, 1, 0, s2, 0, c2};
    const float rz[9] = {c1, s1, 0, -s1, c1, 0, 0, 0, 1};
    float xy[9], expected[9], m[9];
    multiply(rx, ry, xy);
    multiply(xy, rz, expected);
    rotation_matrix(s1, c1, s2, c2, s3, c3, m);
    // Three different angles make a transposed result or a swapped order of rotations show up. The
    // tolerance allows for rounding, as the two ways combine the terms differently.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(m[i], expected[i], 1e-6f) << i;

    // A quarter turn about x takes y to z.
    rotation_matrix(0, 1, 0, 1, 1, 0, m);
    Float3 p = {0, 1, 0};
    transform_points(1, &p, &p, m);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 1.0f);
}

TEST(VectorMath, InvertMatrix3UndoesAZoomedRotation) {
    float m[9], inverse[9], product[9];
    rotation_matrix(std::sin(1.1f), std::cos(1.1f), std::sin(-0.4f), std::cos(-0.4f), std::sin(2.5f),
                    std::cos(2.5f), m);
    scale_matrix(m, 350.0f);
    invert_matrix3(m, inverse);
    multiply(m, inverse, product);
    // Indices 0, 4 and 8 are the diagonal, where the product must be 1.
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(product[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-5f) << i;

    float diagonal[9] = {2, 0, 0, 0, 4, 0, 0, 0, 8};
    // Powers of two have exact reciprocals, so the result can be compared without a tolerance.
    invert_matrix3(diagonal, diagonal);  // in place
    const float expected[9] = {0.5f, 0, 0, 0, 0.25f, 0, 0, 0, 0.125f};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(diagonal[i], expected[i]) << i;

    // The second row is twice the first, so the determinant is -6 + 6 = 0; such a matrix must give
    // all zeros rather than infinities or NaNs.
    const float singular[9] = {1, 2, 3, 2, 4, 6, 0, 1, 0};
    invert_matrix3(singular, inverse);
    for (float e : inverse) EXPECT_EQ(e, 0.0f);
}

TEST(VectorMath, TransformPointsMatchesItsScalarTwinInPlaceAndNot) {
    // 1001 is not a multiple of four, so a loop taking four points at a time would also have to
    // handle one left over.
    std::vector<Float3> src = random_points(1001, 6, -2, 2);
    float m[9];
    rotation_matrix(std::sin(0.9f), std::cos(0.9f), std::sin(0.2f), std::cos(0.2f), std::sin(-1.3f),
                    std::cos(-1.3f), m);
    scale_matrix(m, 123.5f);
    std::vector<Float3> simd(src.size()), plain(src.size()), in_place = src;
    transform_points(uint32_t(src.size()), src.data(), simd.data(), m);
    transform_points_plain(uint32_t(src.size()), src.data(), plain.data(), m);
    transform_points(uint32_t(src.size()), in_place.data(), in_place.data(), m);
    EXPECT_TRUE(same_bits(simd, plain));
    EXPECT_TRUE(same_bits(simd, in_place));
    // An empty array may come with null pointers; the call only has to return.
    transform_points(0, nullptr, nullptr, m);
}

TEST(VectorMath, TransformPointsAffineAddsTheFourthRowAndIgnoresLaneThree) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Any arithmetic that let a fourth column entry into x, y or z would turn it into NaN and
    // fail. For the second point the sums are -2 + 10 = 8, 6 + 20 = 26 and 2 + 30 = 32.
    const float rows[16] = {2, 0, 0, nan, 0, 3, 0, nan, 0, 0, 4, nan, 10, 20, 30, nan};
    Float3 points[2] = {{1, 1, 1}, {-1, 2, 0.5f}};
    transform_points_affine(2, points, points, rows);
    EXPECT_EQ(points[0].x, 12.0f);
    EXPECT_EQ(points[0].y, 23.0f);
    EXPECT_EQ(points[0].z, 34.0f);
    EXPECT_EQ(points[1].x, 8.0f);
    EXPECT_EQ(points[1].y, 26.0f);
    EXPECT_EQ(points[1].z, 32.0f);
}

TEST(VectorMath, ApproximateReciprocalsStayWithinTheEstimateError) {
    const double bound = 1.5 / 4096.0;
    for (float x : {1e-30f, 0.001f, 0.3f, 1.0f, 1.5f, 7.0f, 12345.678f, 3e30f}) {
        // Multiplying by x in double turns the relative error into a distance from 1, so one bound
        // serves from 1e-30 to 3e30.
        EXPECT_NEAR(approx_reciprocal(x) * double(x), 1.0, bound) << x;
        EXPECT_NEAR(approx_rsqrt(x) * std::sqrt(double(x)), 1.0, bound) << x;
    }
}

// The name becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct FitCase {
    const char* name;
    std::vector<Float3> points;
};

class FitToUnitBox : public ::testing::TestWithParam<FitCase> {};

// The largest half extent ends within 0.0004 of 1 and the box is centred on the origin.
TEST_P(FitToUnitBox, CentresAndScalesTheLargestHalfExtentToOne) {
    std::vector<Float3> points = GetParam().points;
    std::vector<Float3> plain = points;
    fit_to_unit_box(uint32_t(points.size()), points.data());
    fit_to_unit_box_plain(uint32_t(plain.size()), plain.data());
    EXPECT_TRUE(same_bits(points, plain));
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (const Float3& p : points) {
        const float c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            // Has to precede the min and max: std::min(lo, NaN) returns lo, so a NaN would
            // otherwise pass unnoticed.
            ASSERT_TRUE(std::isfinite(c[k]));
            lo[k] = std::min(lo[k], c[k]);
            hi[k] = std::max(hi[k], c[k]);
        }
    }
    float largest = 0;
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lo[k] + hi[k], 0.0f, 1e-5f) << k;
        largest = std::max(largest, (hi[k] - lo[k]) / 2);
    }
    EXPECT_NEAR(largest, 1.0f, 0.0004f);
}

// In two_points x has centre 1 and half extent 5, so -4 and 6 go to -1 and 1, while y and z have
// no extent. In near_float_limits the x extent of 6e38 exceeds the largest float, about 3.4e38. In
// denormal_extent the half extent is 5e-41, whose reciprocal of 2e40 does not fit a float either.
INSTANTIATE_TEST_SUITE_P(
    Boxes, FitToUnitBox,
    ::testing::Values(FitCase{"random_box", random_points(500, 7, 3.0f, 11.0f)},
                      FitCase{"two_points", {{-4, 1, 2}, {6, 1, 2}}},
                      FitCase{"line_along_z", {{5, 5, -2}, {5, 5, 0}, {5, 5, 7}}},
                      FitCase{"near_float_limits", {{-3e38f, 0, 0}, {3e38f, 1e38f, 0}, {0, -3e38f, 2e38f}}},
                      FitCase{"denormal_extent", {{0, 0, 0}, {1e-40f, 0, 0}, {0, 3e-41f, 0}}}),
    [](const ::testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

TEST(FitToUnitBoxEdges, PointsFillingMinusOneToOneStayWhereTheyWere) {
    std::vector<Float3> points = random_points(300, 8, -0.5f, 0.5f);
    points.push_back({-1, 0.5f, 0.5f});  // the box is [-1, 1] x [-0.5, 0.5]^2
    points.push_back({1, -0.5f, -0.5f});
    std::vector<Float3> fitted = points;
    fit_to_unit_box(uint32_t(fitted.size()), fitted.data());
    for (size_t i = 0; i < points.size(); ++i) {
        // Centre 0 and half extent 1 make the ideal fit the identity; the tolerance leaves room
        // for a scale that is only nearly 1.
        EXPECT_NEAR(fitted[i].x, points[i].x, 0.0004f);
        EXPECT_NEAR(fitted[i].y, points[i].y, 0.0004f);
        EXPECT_NEAR(fitted[i].z, points[i].z, 0.0004f);
    }
}

TEST(FitToUnitBoxEdges, FewerThanTwoDistinctPointsAreCentredNotScaled) {
    std::vector<Float3> one = {{3, -2, 7}};
    fit_to_unit_box(1, one.data());
    EXPECT_EQ(one[0].x, 0.0f);
    EXPECT_EQ(one[0].y, 0.0f);
    EXPECT_EQ(one[0].z, 0.0f);

    // Four equal points still have zero extent, so a test on the count alone would not catch this
    // division by zero.
    std::vector<Float3> same(4, Float3{1.5f, 2.5f, -3.5f});
    std::vector<Float3> plain = same;
    fit_to_unit_box(4, same.data());
    fit_to_unit_box_plain(4, plain.data());
    EXPECT_TRUE(same_bits(same, plain));
    for (const Float3& p : same) {
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_EQ(p.z, 0.0f);
    }
    fit_to_unit_box(0, nullptr);
}
