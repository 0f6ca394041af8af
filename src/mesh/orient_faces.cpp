// Consistent face orientation by a breadth-first walk over the manifold edges, closed parts
// turned outward by the sign of their volume.
#include <algorithm>
#include <cmath>
#include <new>

#include "mesh/analysis.h"
#include "mesh/edge_sides.h"
#include "mesh/watertight.h"

namespace {

constexpr uint32_t UNSEEN = 0xFFFFFFFFu;

// The other side of a manifold edge, or NO_EDGE when the edge has one or three sides.
uint32_t twin_side(const EdgeSides& table, uint32_t side) {
    const uint32_t e = table.side_edge[side];
    if (e == NO_EDGE || table.side_count(e) != 2) return NO_EDGE;
    const uint32_t first = table.sides[table.edge_first[e]];
    return first == side ? table.sides[table.edge_first[e] + 1] : first;
}

// Six times the signed volume of the face with corners relative to `origin`.
double face_volume6(const Float3* v, const Face& f, const Float3& origin) {
    const double ax = double(v[f.a].x) - origin.x, ay = double(v[f.a].y) - origin.y,
                 az = double(v[f.a].z) - origin.z;
    const double bx = double(v[f.b].x) - origin.x, by = double(v[f.b].y) - origin.y,
                 bz = double(v[f.b].z) - origin.z;
    const double cx = double(v[f.c].x) - origin.x, cy = double(v[f.c].y) - origin.y,
                 cz = double(v[f.c].z) - origin.z;
    return ax * (by * cz - bz * cy) + ay * (bz * cx - bx * cz) + az * (bx * cy - by * cx);
}

}  // namespace

bool orient_faces(MeshObject& object, OrientResult& result, const Feedback& feedback) {
    const uint32_t face_count = object.faces ? object.face_count : 0;
    const uint32_t vertex_count = object.vertices ? object.vertex_count : 0;
    const Face* faces = object.faces;
    try {
        EdgeSides table;
        build_edge_sides(faces, face_count, vertex_count, table);
        std::vector<uint32_t> root(face_count);
        uint32_t components = 0;
        if (face_count && !find_chunk_roots(object, root.data(), components, feedback)) return false;
        feedback.progress_begin(2 * uint64_t(face_count));

        // Walk: part[f] is the walk (the part) a proper face was reached in, flip[f] its turn
        // relative to the part's first face.
        std::vector<uint32_t> part(face_count, UNSEEN);
        std::vector<uint8_t> flip(face_count, 0);
        std::vector<uint32_t> queue;
        queue.reserve(face_count);
        struct Part {
            uint32_t first_face;  // the walk's seed
            uint32_t begin, end;  // its faces: queue[begin .. end)
            bool closed;
            uint32_t conflicts;  // manifold edges the walk could not make consistent
        };
        std::vector<Part> parts;
        for (uint32_t seed = 0; seed < face_count; ++seed) {
            if (seed % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 && !feedback.progress_step(PROGRESS_STRIDE))
                return false;
            if (part[seed] != UNSEEN || !is_proper_face(faces[seed], vertex_count)) continue;
            const uint32_t p = uint32_t(parts.size());
            parts.push_back({seed, uint32_t(queue.size()), 0, true, 0});
            part[seed] = p;
            queue.push_back(seed);
            for (size_t at = parts[p].begin; at < queue.size(); ++at) {
                const uint32_t f = queue[at];
                for (uint32_t k = 0; k < 3; ++k) {
                    const uint32_t side = 3 * f + k;
                    const uint32_t other = twin_side(table, side);
                    if (other == NO_EDGE) {
                        parts[p].closed = false;
                        continue;
                    }
                    const uint32_t g = other / 3;
                    // The same direction in both faces: g must turn unless f does.
                    const bool same = side_from(faces, side) == side_from(faces, other);
                    const uint8_t wanted = uint8_t(flip[f] ^ (same ? 1 : 0));
                    if (part[g] == UNSEEN) {
                        part[g] = p;
                        flip[g] = wanted;
                        queue.push_back(g);
                    } else if (flip[g] != wanted && f < g) {
                        ++parts[p].conflicts;  // counted once, from its lower face
                    }
                }
            }
            parts[p].end = uint32_t(queue.size());
        }

        // Which way round each part goes, and what that flips.
        std::vector<uint8_t> component_changed(face_count, 0);  // indexed by root face
        uint32_t flipped = 0, changed = 0, misoriented = 0;
        for (const Part& p : parts) {
            const uint32_t size = p.end - p.begin;
            uint32_t turned = 0;
            for (uint32_t i = p.begin; i < p.end; ++i) turned += flip[queue[i]];
            bool invert = 2 * turned > size;  // fewer flips the other way round
            if (p.closed && p.conflicts == 0) {
                const Float3 origin = object.vertices[faces[p.first_face].a];
                double volume6 = 0.0;
                for (uint32_t i = p.begin; i < p.end; ++i) {
                    const uint32_t f = queue[i];
                    const double v = face_volume6(object.vertices, faces[f], origin);
                    volume6 += flip[f] ? -v : v;
                }
                // A volume that isn't finite says nothing: the part keeps the walk's choice.
                if (std::isfinite(volume6)) invert = volume6 < 0.0;
            }
            if (invert) {
                for (uint32_t i = p.begin; i < p.end; ++i) flip[queue[i]] ^= 1;
            }
            uint32_t part_flips = invert ? size - turned : turned;
            uint32_t part_misoriented = p.conflicts;
            // A part that can't be oriented: the walk's turns may leave more edges
            // misoriented than the faces had; then the part stays as it was.
            if (p.conflicts && part_flips) {
                uint32_t before = 0;
                for (uint32_t i = p.begin; i < p.end; ++i) {
                    const uint32_t f = queue[i];
                    for (uint32_t k = 0; k < 3; ++k) {
                        const uint32_t other = twin_side(table, 3 * f + k);
                        if (other != NO_EDGE && f < other / 3 &&
                            side_from(faces, 3 * f + k) == side_from(faces, other))
                            ++before;
                    }
                }
                if (before <= p.conflicts) {
                    for (uint32_t i = p.begin; i < p.end; ++i) flip[queue[i]] = 0;
                    part_flips = 0;
                    part_misoriented = before;
                }
            }
            misoriented += part_misoriented;
            if (part_flips == 0) continue;
            flipped += part_flips;
            uint8_t& mark = component_changed[root[p.first_face]];
            if (!mark) ++changed;
            mark = 1;
        }
        if (!feedback.progress_step(face_count % PROGRESS_STRIDE + 1)) return false;

        for (uint32_t f = 0; f < face_count; ++f) {
            if (!flip[f]) continue;
            Face& face = object.faces[f];
            std::swap(face.b, face.c);
        }
        result.flipped_faces = flipped;
        result.changed_components = changed;
        result.components = components;
        result.misoriented_edges = misoriented;
        feedback.progress_step(face_count);
        return true;
    } catch (const std::bad_alloc&) {
        feedback.message_box("Memory fail.");
        return false;
    }
}
