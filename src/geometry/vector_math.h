// Vector and matrix routines shared by the mesh, shape and render code.
//
// A 3x3 matrix is 9 floats in row order m0..m8 applied to row vectors: the image of
// (x, y, z) is x*(m0, m1, m2) + y*(m3, m4, m5) + z*(m6, m7, m8).
//
// The SSE2 build computes dot and normalize in double precision; the SSE3 build
// (POLYVU_SSE3) in single precision with horizontal adds and the reciprocal-square-root
// estimate. Both turn (0, 0, 0) into (0, 0, 0).
#pragma once

#include <cstdint>

#include "geometry/mesh_elements.h"

Float3 vec_sub(const Float3& p, const Float3& q);  // q - p
Float3 cross(const Float3& a, const Float3& b);
// Four-lane form: a, b, out are 16-byte aligned; all four lanes of out are written.
void cross4(const float* a, const float* b, float* out);
double dot(const Float3& a, const Float3& b);
void normalize(Float3& v);

// dst[i] = src[i] times m, for i < n; src and dst may be the same array. Reads and writes
// exactly 12 bytes per point (no slack needed). Lane-wise ((x m0 + y m3) + z m6), so the
// plain twin gives the same bits.
void transform_points(uint32_t n, const Float3* src, Float3* dst, const float m[9]);
void transform_points_plain(uint32_t n, const Float3* src, Float3* dst, const float m[9]);
// Point times the first three rows plus the fourth row; the fourth lane of a row is ignored.
void transform_points_affine(uint32_t n, const Float3* src, Float3* dst, const float rows[16]);
void scale_matrix(float m[9], float s);
// Adjugate over the determinant. A singular matrix (det 0 or not finite) gives all zeros
// instead of infinities. out may be m.
void invert_matrix3(const float m[9], float out[9]);
// The unit of the view's angles: a turn is 256 steps.
constexpr float ANGLE_STEP = 0.024543691f;  // 2 pi / 256 (0x3CC90FDA)
void rotation_matrix(float s1, float c1, float s2, float c2, float s3, float c3, float m[9]);

// Centres the points on their bounding-box centre and scales the largest half extent to 1
// (with the reciprocal estimate). Fewer than two distinct points: the points are centred
// and left unscaled, so they stay finite. A half extent too large or too small for a float
// reciprocal (coordinates near the float limits) is scaled in double precision instead.
// n = 0 does nothing. Returns the way back: a point p after the fit was at
// p * scale + offset before it (up to the float rounding of the fit itself); identity when
// nothing was scaled or moved.
FileUnits fit_to_unit_box(uint32_t n, Float3* points);
// The scalar twin of fit_to_unit_box; same bits.
FileUnits fit_to_unit_box_plain(uint32_t n, Float3* points);

// The units of `outer` seen through a later fit whose way back is `fit`: file =
// (p * fit.scale + fit.offset) * outer.scale + outer.offset.
FileUnits compose_file_units(const FileUnits& outer, const FileUnits& fit);

// The processor's reciprocal and reciprocal-square-root estimates are not the same on
// every processor; these give a deterministic value within their relative error
// (1.5 * 2^-12), so results do not depend on the machine.
float approx_reciprocal(float x);
float approx_rsqrt(float x);
