// Hole filling by ear clipping in the loop's best-fit plane, with a split along the
// shortest chord for loops that don't project to a simple polygon.
#include "mesh/fill_hole_loop.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

namespace {

struct D3 {
    double x, y, z;
};
struct D2 {
    double x, y;
};

D3 d3(const Float3& p) { return {p.x, p.y, p.z}; }
D3 sub(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 cross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

uint64_t edge_key(uint32_t u, uint32_t v) {
    return u < v ? (uint64_t(u) << 32 | v) : (uint64_t(v) << 32 | u);
}

// The area test of the mesh report: degenerate when the cross product, in double from the
// float positions, is exactly zero.
bool has_area(const Float3* v, uint32_t a, uint32_t b, uint32_t c) {
    const D3 n = cross(sub(d3(v[b]), d3(v[a])), sub(d3(v[c]), d3(v[a])));
    return n.x != 0.0 || n.y != 0.0 || n.z != 0.0;
}

// Newell's normal of the loop (twice its area vector), about the loop's centroid.
D3 newell_normal(const Float3* v, const std::vector<uint32_t>& loop) {
    D3 c{0, 0, 0};
    for (uint32_t i : loop) c = {c.x + v[i].x, c.y + v[i].y, c.z + v[i].z};
    const double n = double(loop.size());
    c = {c.x / n, c.y / n, c.z / n};
    D3 normal{0, 0, 0};
    for (size_t i = 0; i < loop.size(); ++i) {
        const D3 p = sub(d3(v[loop[i]]), c), q = sub(d3(v[loop[(i + 1) % loop.size()]]), c);
        const D3 t = cross(p, q);
        normal = {normal.x + t.x, normal.y + t.y, normal.z + t.z};
    }
    return normal;
}

double orient2d(const D2& a, const D2& b, const D2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether the closed segments a-b and c-d meet.
bool segments_meet(const D2& a, const D2& b, const D2& c, const D2& d) {
    const double d1 = orient2d(c, d, a), d2 = orient2d(c, d, b), d3v = orient2d(a, b, c),
                 d4 = orient2d(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3v > 0 && d4 < 0) || (d3v < 0 && d4 > 0)))
        return true;
    auto on = [](const D2& p, const D2& q, const D2& r) {  // r on segment p-q, given collinear
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
               r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && on(c, d, a)) || (d2 == 0 && on(c, d, b)) || (d3v == 0 && on(a, b, c)) ||
           (d4 == 0 && on(a, b, d));
}

// A uniform grid over the polygon's bounding box, about one point per cell.
struct Grid {
    double x0 = 0, y0 = 0, cell = 1;
    int side = 1;
    std::vector<uint32_t> first;  // CSR: cell c holds items[first[c] .. first[c + 1])
    std::vector<uint32_t> items;

    int cx(double x) const { return std::clamp(int((x - x0) / cell), 0, side - 1); }
    int cy(double y) const { return std::clamp(int((y - y0) / cell), 0, side - 1); }

    void frame(const std::vector<D2>& p) {
        double x1 = p[0].x, y1 = p[0].y;
        x0 = x1;
        y0 = y1;
        for (const D2& q : p) {
            x0 = std::min(x0, q.x);
            y0 = std::min(y0, q.y);
            x1 = std::max(x1, q.x);
            y1 = std::max(y1, q.y);
        }
        side = std::max(1, std::min(1024, int(std::sqrt(double(p.size())))));
        cell = std::max(x1 - x0, y1 - y0) / side;
        if (!(cell > 0)) cell = 1;
    }
    // Items with boxes [lo, hi], listed in every cell the box covers.
    template <typename Box>
    void fill(uint32_t count, Box box) {
        first.assign(size_t(side) * side + 1, 0);
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<uint32_t> at;
            if (pass == 1) {
                for (size_t c = 1; c < first.size(); ++c) first[c] += first[c - 1];
                items.resize(first.back());
                at.assign(first.begin(), first.end() - 1);
            }
            for (uint32_t i = 0; i < count; ++i) {
                D2 lo, hi;
                if (!box(i, lo, hi)) continue;
                for (int y = cy(lo.y); y <= cy(hi.y); ++y) {
                    for (int x = cx(lo.x); x <= cx(hi.x); ++x) {
                        const size_t c = size_t(y) * side + x;
                        if (pass == 0)
                            ++first[c + 1];
                        else
                            items[at[c]++] = i;
                    }
                }
            }
        }
    }
};

// A simple polygon: no two sides meet except neighbours at their shared corner, and no
// corner repeats.
bool is_simple_polygon(const std::vector<D2>& p) {
    const uint32_t n = uint32_t(p.size());
    auto neighbours = [n](uint32_t i, uint32_t j) { return j == (i + 1) % n || i == (j + 1) % n; };
    auto sides_cross = [&](uint32_t i, uint32_t j) {
        const D2 &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
        if (!neighbours(i, j)) return segments_meet(a, b, c, d);
        // Neighbours share one corner; they overlap only when they fold back on each other.
        const D2& shared = j == (i + 1) % n ? b : a;
        const D2& x = j == (i + 1) % n ? a : b;
        const D2& y = j == (i + 1) % n ? d : c;
        if (orient2d(x, shared, y) != 0) return false;
        return (x.x - shared.x) * (y.x - shared.x) + (x.y - shared.y) * (y.y - shared.y) > 0;
    };
    if (n <= 64) {
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = i + 1; j < n; ++j)
                if (sides_cross(i, j)) return false;
        return true;
    }
    Grid grid;
    grid.frame(p);
    grid.fill(n, [&](uint32_t i, D2& lo, D2& hi) {
        const D2 &a = p[i], &b = p[(i + 1) % n];
        lo = {std::min(a.x, b.x), std::min(a.y, b.y)};
        hi = {std::max(a.x, b.x), std::max(a.y, b.y)};
        return true;
    });
    for (size_t c = 0; c + 1 < grid.first.size(); ++c) {
        for (uint32_t s = grid.first[c]; s < grid.first[c + 1]; ++s) {
            for (uint32_t t = s + 1; t < grid.first[c + 1]; ++t) {
                if (sides_cross(grid.items[s], grid.items[t])) return false;
            }
        }
    }
    return true;
}

bool point_in_triangle(const D2& p, const D2& a, const D2& b, const D2& c) {
    return orient2d(a, b, p) >= 0 && orient2d(b, c, p) >= 0 && orient2d(c, a, p) >= 0;
}

// Ear clipping of a simple, counter-clockwise polygon (the projection of `loop`).
bool clip_ears(const Float3* vertices, const std::vector<uint32_t>& loop, const std::vector<D2>& p,
               const FillEdges& edges, std::unordered_set<uint64_t>& made, std::vector<Face>& out) {
    const uint32_t n = uint32_t(loop.size());
    std::vector<uint32_t> prev(n), next(n), version(n, 0);
    std::vector<uint8_t> gone(n, 0);
    for (uint32_t i = 0; i < n; ++i) {
        prev[i] = (i + n - 1) % n;
        next[i] = (i + 1) % n;
    }
    double scale = 0;
    for (const D2& q : p) scale = std::max({scale, std::fabs(q.x), std::fabs(q.y)});
    // Ears thinner than this (relative to the polygon's size) are rounding, not area.
    const double min_cross = scale * scale * 1e-12;

    auto reflex = [&](uint32_t i) { return orient2d(p[prev[i]], p[i], p[next[i]]) <= min_cross; };
    // The corners that can lie in an ear: those not convex at the start (a convex corner
    // stays convex as ears are cut off).
    std::vector<uint32_t> blockers;
    for (uint32_t i = 0; i < n; ++i)
        if (reflex(i)) blockers.push_back(i);
    Grid grid;
    const bool use_grid = blockers.size() > 32;
    if (use_grid) {
        grid.frame(p);
        grid.fill(uint32_t(blockers.size()), [&](uint32_t k, D2& lo, D2& hi) {
            lo = hi = p[blockers[k]];
            return true;
        });
    }
    auto blocked = [&](uint32_t a, uint32_t b, uint32_t c) {
        auto test = [&](uint32_t r) {
            return r != a && r != b && r != c && !gone[r] && reflex(r) &&
                   point_in_triangle(p[r], p[a], p[b], p[c]);
        };
        if (!use_grid) {
            for (uint32_t r : blockers)
                if (test(r)) return true;
            return false;
        }
        const double x0 = std::min({p[a].x, p[b].x, p[c].x}), x1 = std::max({p[a].x, p[b].x, p[c].x});
        const double y0 = std::min({p[a].y, p[b].y, p[c].y}), y1 = std::max({p[a].y, p[b].y, p[c].y});
        for (int y = grid.cy(y0); y <= grid.cy(y1); ++y)
            for (int x = grid.cx(x0); x <= grid.cx(x1); ++x) {
                const size_t cell = size_t(y) * grid.side + x;
                for (uint32_t k = grid.first[cell]; k < grid.first[cell + 1]; ++k)
                    if (test(blockers[grid.items[k]])) return true;
            }
        return false;
    };
    auto is_ear = [&](uint32_t i) {
        const uint32_t a = prev[i], c = next[i];
        if (orient2d(p[a], p[i], p[c]) <= min_cross) return false;
        if (!has_area(vertices, loop[a], loop[i], loop[c])) return false;
        const uint32_t u = loop[a], w = loop[c];
        if (edges.taken(u, w) || made.count(edge_key(u, w))) return false;
        return !blocked(a, i, c);
    };
    // The shortest new side first: on a curved or long hole that walks the fill across the
    // hole instead of along one side of it.
    auto new_side_length2 = [&](uint32_t i) {
        const Float3 &a = vertices[loop[prev[i]]], &c = vertices[loop[next[i]]];
        const double dx = double(c.x) - a.x, dy = double(c.y) - a.y, dz = double(c.z) - a.z;
        return dx * dx + dy * dy + dz * dz;
    };
    using Entry = std::pair<double, std::pair<uint32_t, uint32_t>>;  // squared new side, (corner, version)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    auto push_ears = [&] {
        for (uint32_t i = 0; i < n; ++i)
            if (!gone[i] && is_ear(i)) heap.push({new_side_length2(i), {i, version[i]}});
    };
    push_ears();
    uint32_t left = n;
    bool rescanned = false;
    std::vector<Face> faces;
    std::vector<uint64_t> sides;
    while (left > 3) {
        if (heap.empty()) {
            if (rescanned) return false;
            rescanned = true;
            push_ears();
            continue;
        }
        const auto [i, stamp] = heap.top().second;
        heap.pop();
        if (gone[i] || stamp != version[i] || !is_ear(i)) continue;
        rescanned = false;
        const uint32_t a = prev[i], c = next[i];
        faces.push_back({loop[a], loop[i], loop[c]});
        made.insert(edge_key(loop[a], loop[c]));
        sides.push_back(edge_key(loop[a], loop[c]));
        gone[i] = 1;
        next[a] = c;
        prev[c] = a;
        --left;
        for (uint32_t k : {a, c}) {
            ++version[k];
            if (is_ear(k)) heap.push({new_side_length2(k), {k, version[k]}});
        }
    }
    uint32_t i = 0;
    while (gone[i]) ++i;
    const uint32_t a = prev[i], c = next[i];
    if (orient2d(p[a], p[i], p[c]) <= 0 || !has_area(vertices, loop[a], loop[i], loop[c])) {
        for (uint64_t k : sides) made.erase(k);
        return false;
    }
    faces.push_back({loop[a], loop[i], loop[c]});
    out.insert(out.end(), faces.begin(), faces.end());
    return true;
}

// Projects the loop to the plane of its Newell normal; false when the loop has no area.
bool project_loop(const Float3* v, const std::vector<uint32_t>& loop, std::vector<D2>& p) {
    const D3 n = newell_normal(v, loop);
    const double length = std::sqrt(dot(n, n));
    if (!(length > 0) || !std::isfinite(length)) return false;
    const D3 w{n.x / length, n.y / length, n.z / length};
    // Any axis not along w gives the first in-plane direction.
    const D3 axis = std::fabs(w.x) < 0.6 ? D3{1, 0, 0} : (std::fabs(w.y) < 0.6 ? D3{0, 1, 0} : D3{0, 0, 1});
    D3 u = cross(axis, w);
    const double ul = std::sqrt(dot(u, u));
    u = {u.x / ul, u.y / ul, u.z / ul};
    const D3 t = cross(w, u);  // u, t, w right-handed: the loop runs counter-clockwise in (u, t)
    const D3 origin = d3(v[loop[0]]);
    p.resize(loop.size());
    for (size_t i = 0; i < loop.size(); ++i) {
        const D3 q = sub(d3(v[loop[i]]), origin);
        p[i] = {dot(q, u), dot(q, t)};
    }
    return true;
}

// Where to cut a loop that can't be clipped whole: the chord i-j (not neighbours, not an
// edge already, ends apart) that is shortest relative to the smaller of the two pieces.
bool find_chord(const Float3* v, const std::vector<uint32_t>& loop, const FillEdges& edges,
                const std::unordered_set<uint64_t>& made, uint32_t& best_i, uint32_t& best_j) {
    const uint32_t n = uint32_t(loop.size());
    const uint32_t samples = std::min<uint32_t>(n, 48);
    double best = INFINITY;
    for (uint32_t s = 0; s < samples; ++s) {
        const uint32_t i = uint32_t(uint64_t(s) * n / samples);
        const D3 pi = d3(v[loop[i]]);
        for (uint32_t k = 2; k + 1 < n; ++k) {
            const uint32_t j = (i + k) % n;
            const D3 d = sub(d3(v[loop[j]]), pi);
            const double length2 = dot(d, d);
            if (!(length2 > 0)) continue;
            const double piece = double(std::min(k, n - k));
            const double score = length2 / (piece * piece);
            if (score >= best) continue;
            if (edges.taken(loop[i], loop[j]) || made.count(edge_key(loop[i], loop[j]))) continue;
            best = score;
            best_i = i;
            best_j = j;
        }
    }
    return best < INFINITY;
}

}  // namespace

bool FillEdges::taken(uint32_t u, uint32_t v) const {
    return (mesh && find_edge(*mesh, u, v) != NO_EDGE) || added.count(edge_key(u, v)) != 0;
}

bool fill_hole_loop(const Float3* vertices, const std::vector<uint32_t>& loop, FillEdges& edges,
                    std::vector<Face>& out) {
    if (loop.size() < 3) return false;
    std::vector<Face> faces;
    std::unordered_set<uint64_t> made;  // sides made by this fill
    std::vector<std::vector<uint32_t>> pieces{loop};
    std::vector<D2> projected;
    while (!pieces.empty()) {
        std::vector<uint32_t> piece = std::move(pieces.back());
        pieces.pop_back();
        if (piece.size() == 3) {
            if (!has_area(vertices, piece[0], piece[1], piece[2])) return false;
            faces.push_back({piece[0], piece[1], piece[2]});
            continue;
        }
        if (project_loop(vertices, piece, projected) && is_simple_polygon(projected) &&
            clip_ears(vertices, piece, projected, edges, made, faces))
            continue;
        uint32_t i = 0, j = 0;
        if (!find_chord(vertices, piece, edges, made, i, j)) return false;
        made.insert(edge_key(piece[i], piece[j]));
        std::vector<uint32_t> first, second;
        for (uint32_t k = i;; k = (k + 1) % piece.size()) {
            first.push_back(piece[k]);
            if (k == j) break;
        }
        for (uint32_t k = j;; k = (k + 1) % piece.size()) {
            second.push_back(piece[k]);
            if (k == i) break;
        }
        pieces.push_back(std::move(first));
        pieces.push_back(std::move(second));
    }
    for (uint64_t k : made) edges.added.insert(k);
    out.insert(out.end(), faces.begin(), faces.end());
    return true;
}

bool loop_is_sheet_rim(const Float3* vertices, const std::vector<uint32_t>& loop,
                       const std::vector<uint32_t>& third) {
    const D3 n = newell_normal(vertices, loop);
    const double nl = std::sqrt(dot(n, n));
    if (!(nl > 0) || !std::isfinite(nl)) return false;
    double folded = 0, total = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const D3 a = d3(vertices[loop[i]]), b = d3(vertices[loop[(i + 1) % loop.size()]]);
        const D3 e = sub(b, a);
        const double el = std::sqrt(dot(e, e));
        if (!(el > 0)) continue;
        total += el;
        // Into the loop's inside, in the fill's plane: the loop runs counter-clockwise
        // about n.
        D3 inward = cross(n, e);
        const double il = std::sqrt(dot(inward, inward));
        if (!(il > 0)) continue;
        inward = {inward.x / il, inward.y / il, inward.z / il};
        // The face beside the edge, from the edge towards its third corner.
        const D3 r = sub(d3(vertices[third[i]]), a);
        const double along = dot(r, e) / (el * el);
        D3 off = {r.x - along * e.x, r.y - along * e.y, r.z - along * e.z};
        const double ol = std::sqrt(dot(off, off));
        if (!(ol > 0)) continue;
        if (dot(off, inward) / ol > 0.9) folded += el;
    }
    return total > 0 && folded > 0.5 * total;
}
