// The crossing test of the edge passes: signs of tetrahedron volumes. Each volume is
// computed in double from the float coordinates (differences, cross product, dot product,
// in that order), so that its sign bit is reliable far from the operands: in single
// precision a small face a long way from an edge nearly in its plane can be "crossed" by
// rounding alone.
#include <cmath>

#include "mesh/analysis.h"

namespace {

struct Vec {
    double x, y, z;
};

Vec minus(const Float3& p, const Float3& o) {
    return {double(p.x) - o.x, double(p.y) - o.y, double(p.z) - o.z};
}

// ((P - O) x (Q - O)) . (R - O)
double vol(const Float3& o, const Float3& p, const Float3& q, const Float3& r) {
    const Vec u = minus(p, o), v = minus(q, o), w = minus(r, o);
    const Vec c = {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    return c.x * w.x + c.y * w.y + c.z * w.z;
}

}  // namespace

bool segment_hits_triangle(const Float3& a, const Float3& b, const Float3& p0, const Float3& p1,
                           const Float3& p2) {
    if (std::signbit(vol(a, p0, p1, p2)) == std::signbit(vol(b, p0, p1, p2))) return false;
    const bool s = std::signbit(vol(a, b, p0, p1));
    if (std::signbit(vol(a, b, p1, p2)) != s) return false;
    return std::signbit(vol(a, b, p2, p0)) == s;
}

Float3 line_plane_point(const Float3& a, const Float3& b, const Float3& p0, const Float3& n) {
    const Vec ap = minus(a, p0), ab = minus(b, a);
    const double t = -(ap.x * n.x + ap.y * n.y + ap.z * n.z) / (ab.x * n.x + ab.y * n.y + ab.z * n.z);
    return {float(a.x + t * ab.x), float(a.y + t * ab.y), float(a.z + t * ab.z)};
}
