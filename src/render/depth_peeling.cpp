// Draw model 20: depth-peeling transparency over per-pixel fragment lists.
#include "render/depth_peeling.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "mesh/object_storage.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"
#include "render/depth_prepass.h"
#include "render/depth_span_walk.h"
#include "render/face_copies.h"
#include "services/worker_group.h"

namespace {

struct FaceInputs {
    ScreenPoint points[3];
    float depths[3];
    Float3 normals[3];
    TexCoord tex[3];
};

FaceInputs face_inputs(const MeshObject& object, uint32_t f) {
    const Face& face = object.faces[f];
    const uint32_t index[3] = {face.a, face.b, face.c};
    FaceInputs in;
    for (int i = 0; i < 3; ++i) {
        const Float3& placed = object.view_vertices[index[i]];
        in.points[i] = placed_screen_point(placed);
        in.depths[i] = placed.z;
        in.normals[i] = object.view_vertex_normals[index[i]];
        in.tex[i] = object.tex_coords[index[i]];
    }
    return in;
}

// A face naming a missing vertex is not drawn, as in the raster pass.
inline bool face_in_range(const MeshObject& object, uint32_t f) {
    const Face& face = object.faces[f];
    return face.a < object.vertex_count && face.b < object.vertex_count && face.c < object.vertex_count;
}

// The list of pixel i, or nullptr when it has none.
inline float* fragment_list(const PeelingFrame& frame, size_t i) {
    if (frame.layer_count[i] == 0 || frame.list_starts[i] == NO_FRAGMENT_LIST) return nullptr;
    return frame.store + frame.list_starts[i];
}

// The rank of a fragment of depth z at pixel i: the first of the pixel's slots within
// LAYER_TOLERANCE, the count when none of its slots matches; -1 when the pixel has no list
// or ten slots were compared without a match.
int fragment_rank(const PeelingFrame& frame, size_t i, float z) {
    const float* list = fragment_list(frame, i);
    if (!list) return -1;
    const int count = frame.layer_count[i];
    const int examined = static_cast<int>(fragment_list_length(frame.layer_count[i]));
    for (int s = 0; s < examined; ++s)
        if (same_layer(z, list[s])) return s;
    return count >= PEEL_LIST_LIMIT ? -1 : count;
}

// The slots among the first `length` of a list that satisfy `below`, counted in straight
// code for each length: no branch depends on the depths, and the one on the length is the
// same for most pixels of a mesh (two for a closed one seen through).
template <int length, class Below>
inline int count_head(const float* list, Below below) {
    int head = 0;
#pragma GCC unroll 10
    for (int s = 0; s < length; ++s) head += below(list[s]);
    return head;
}
template <class Below>
inline int count_head(const float* list, int length, Below below) {
    switch (length) {
    case 1: return count_head<1>(list, below);
    case 2: return count_head<2>(list, below);
    case 3: return count_head<3>(list, below);
    case 4: return count_head<4>(list, below);
    case 5: return count_head<5>(list, below);
    case 6: return count_head<6>(list, below);
    case 7: return count_head<7>(list, below);
    case 8: return count_head<8>(list, below);
    case 9: return count_head<9>(list, below);
    default: return count_head<PEEL_LIST_LIMIT>(list, below);
    }
}

// The same rank found without a search. Pass 1 leaves every list sorted, so the slots at
// or below z - LAYER_TOLERANCE form its head, and the first slot within the tolerance, if
// any, is the one right after them.
inline int fragment_rank_sorted(const PeelingFrame& frame, size_t i, float z) {
    const float* list = fragment_list(frame, i);
    if (!list) return -1;
    const int count = frame.layer_count[i];
    const int length = static_cast<int>(fragment_list_length(frame.layer_count[i]));
    const float low = z - LAYER_TOLERANCE, high = z + LAYER_TOLERANCE;
    const int head = count_head(list, length, [low](float slot) { return !(low < slot); });
    if (head < length && list[head] <= high) return head;
    return count >= PEEL_LIST_LIMIT ? -1 : count;
}

// Per pixel of a group: drawn (a rank), lit with the highlight (rank 0), and the rank
// weight 10 - rank.
struct SseRanks {
    SseMask drawn, nearest;
    Sse4 weight;
};
// Four pixels whose lists all hold one to four slots, read as one 16-byte load each and
// transposed so that slot s of every pixel shares a register: the head count, the slot
// after it and its test against the tolerance as fragment_rank_sorted makes them, lane by
// lane. Reads past a list's end stay below `readable_end` (slots of later pixels of the same
// tile, which this pass no longer changes) and are masked off by the length.
inline bool short_list_ranks(const PeelingFrame& frame, size_t i, Sse4 z, uint32_t readable_end,
                             __m128i& rank) {
    const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame.list_starts + i));
    uint32_t counts4;
    std::memcpy(&counts4, frame.layer_count + i, 4);
    const __m128i counts = _mm_unpacklo_epi16(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(counts4)), _mm_setzero_si128()),
        _mm_setzero_si128());
    // Every count in 1 .. 4 (so a list, of `count` slots) and every 16-byte read below the end.
    const __m128i short_count = _mm_and_si128(_mm_cmpgt_epi32(counts, _mm_setzero_si128()),
                                              _mm_cmplt_epi32(counts, _mm_set1_epi32(5)));
    const __m128i reads_in = _mm_cmplt_epi32(_mm_add_epi32(starts, _mm_set1_epi32(4)),
                                             _mm_set1_epi32(static_cast<int>(readable_end) + 1));
    if (_mm_movemask_epi8(_mm_and_si128(short_count, reads_in)) != 0xFFFF) return false;
    alignas(16) uint32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), starts);
    __m128 slot[4];
    for (int j = 0; j < 4; ++j) slot[j] = _mm_loadu_ps(frame.store + at[j]);
    _MM_TRANSPOSE4_PS(slot[0], slot[1], slot[2], slot[3]);
    const __m128 low = _mm_sub_ps(z.v, _mm_set1_ps(LAYER_TOLERANCE));
    const __m128 high = _mm_add_ps(z.v, _mm_set1_ps(LAYER_TOLERANCE));
    __m128i head = _mm_setzero_si128();
    for (int s = 0; s < 4; ++s) {
        const __m128i in_list = _mm_cmpgt_epi32(counts, _mm_set1_epi32(s));
        const __m128i below = _mm_andnot_si128(_mm_castps_si128(_mm_cmplt_ps(low, slot[s])), in_list);
        head = _mm_sub_epi32(head, below);
    }
    __m128 next = _mm_setzero_ps();
    for (int s = 0; s < 4; ++s)
        next =
            _mm_or_ps(next, _mm_and_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(head, _mm_set1_epi32(s))), slot[s]));
    const __m128i within =
        _mm_and_si128(_mm_cmplt_epi32(head, counts), _mm_castps_si128(_mm_cmple_ps(next, high)));
    // No match: the count, below PEEL_LIST_LIMIT here.
    rank = _mm_or_si128(_mm_and_si128(within, head), _mm_andnot_si128(within, counts));
    return true;
}

inline SseRanks group_ranks(const PeelingFrame& frame, size_t i, Sse4 z, int count, uint32_t readable_end) {
    __m128i rank;
    if (count < 4 || !short_list_ranks(frame, i, z, readable_end, rank)) {
        alignas(16) float depth[4];
        _mm_store_ps(depth, z.v);
        const int r0 = fragment_rank_sorted(frame, i, depth[0]);
        const int r1 = count > 1 ? fragment_rank_sorted(frame, i + 1, depth[1]) : -1;
        const int r2 = count > 2 ? fragment_rank_sorted(frame, i + 2, depth[2]) : -1;
        const int r3 = count > 3 ? fragment_rank_sorted(frame, i + 3, depth[3]) : -1;
        rank = _mm_setr_epi32(r0, r1, r2, r3);
    }
    const __m128i ranked = _mm_andnot_si128(_mm_srai_epi32(rank, 31), rank);  // max(rank, 0)
    return SseRanks{{_mm_castsi128_ps(_mm_cmpgt_epi32(rank, _mm_set1_epi32(-1)))},
                    {_mm_castsi128_ps(_mm_cmpeq_epi32(rank, _mm_setzero_si128()))},
                    {_mm_cvtepi32_ps(_mm_sub_epi32(_mm_set1_epi32(PEEL_LIST_LIMIT), ranked))}};
}

// The plain twin keeps the search of the first slot within the tolerance.
struct PlainRanks {
    bool drawn, nearest;
    float weight;
};
inline PlainRanks group_ranks(const PeelingFrame& frame, size_t i, float z, int, uint32_t) {
    const int rank = fragment_rank(frame, i, z);
    return PlainRanks{rank >= 0, rank == 0, static_cast<float>(PEEL_LIST_LIMIT - (rank < 0 ? 0 : rank))};
}

// `copies` equal faces at once: each adds the same light to a pixel, as its rank is the same.
// `light` is frame.lights spread over the lanes, made once for all the faces of a pass.
template <class V>
void shade_layers(const ScreenPoint points[3], const float depths[3], const Float3 normals[3],
                  const TexCoord tex[3], const Quadrant& band, const PeelingFrame& frame,
                  const GroupLights<typename GroupOf<V>::type>& light, uint32_t copies = 1,
                  uint32_t readable_end = 0) {
    using T = typename GroupOf<V>::type;
    if (face_misses_band(points, band)) return;
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, tex, vertices);
    shade_float_triangle<V, SlopeForm::divide, RowZero::skipped>(
        vertices, band, frame.width, [&](size_t i, const GroupAttributes<T>& a, int count) {
            const auto ranks = group_ranks(frame, i, a.z, count, readable_end);
            const T zero = group_splat<T>(0.0f);
            const auto drawn = ranks.drawn;
            if (!mask_any(drawn)) return;
            const auto nearest = ranks.nearest;
            const GroupNormal<T> n = group_unit_normal(a);
            T acc[3] = {zero, zero, zero};
            // Deeper layers have no highlight: their power term is a plain 0, still added.
            const bool any_nearest = mask_any(nearest);
            max_over_lights(light, n, acc, [&](int l, T t, T v[3]) {
                const T tp = lanes_max(t, zero);
                T t16 = zero;
                if (any_nearest) {
                    const T t2 = t * t, t4 = t2 * t2, t8 = t4 * t4;
                    t16 = t8 * t8;
                }
                for (int k = 0; k < 3; ++k) {
                    const T s = any_nearest ? lanes_select(nearest, t16 * light.specular[l][k], zero) : zero;
                    v[k] = (tp * light.diffuse_half[l][k] + light.ambient_half[l][k]) + s;
                }
            });
            T texel[3];
            group_bilinear_texel(a, frame.texture_map, texel);
            const T limit = group_splat<T>(255.0f), word_limit = group_splat<T>(65535.0f);
            const T weight = ranks.weight, tenth = group_splat<T>(0.1f);
            for (int k = 0; k < 3; ++k)
                acc[k] = lanes_min(((lanes_min(acc[k], limit) * texel[k]) * weight) * tenth, word_limit);
            const auto old = group_load_pixels(frame.frame + i, count, T{});
            auto light_added = group_pack(acc[0], acc[1], acc[2], 8);
            if (copies != 1) light_added = group_times_saturated(light_added, copies);
            const auto sum = group_add_saturated(old, light_added);
            group_store_pixels(frame.frame + i, group_select_pixels(drawn, sum, old), count);
        });
}

template <class V>
void peel_quadrant(int k, const PeelingFrame& frame) {
    const Quadrant band = view_quadrant(k, frame.width, frame.height);
    const MeshObject& object = *frame.object;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        if (!face_in_range(object, f)) continue;
        const FaceInputs in = face_inputs(object, f);
        (std::is_same<V, Sse4>::value ? insert_depth_triangle : insert_depth_triangle_plain)(
            in.points, in.depths, band, frame);
    }
    const GroupLights<typename GroupOf<V>::type> light =
        load_group_lights<typename GroupOf<V>::type>(frame.lights);
    for (uint32_t f = 0; f < object.face_count; ++f) {
        if (!face_in_range(object, f)) continue;
        const FaceInputs in = face_inputs(object, f);
        shade_layers<V>(in.points, in.depths, in.normals, in.tex, band, frame, light);
    }
}

}  // namespace

uint64_t count_fragment_layers(const PeelingFrame& frame) {
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    std::memset(frame.layer_count, 0, pixels);
    const MeshObject& object = *frame.object;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        if (!face_in_range(object, f)) continue;
        const FaceInputs in = face_inputs(object, f);
        count_layers_triangle(in.points, frame.width, frame.height, frame.layer_count);
    }
    uint64_t total = 0;
    for (size_t i = 0; i < pixels; ++i) total += fragment_list_length(frame.layer_count[i]);
    return total;
}

void build_fragment_lists(const uint8_t* layer_count, int width, int height, uint32_t* list_starts) {
    const size_t pixels = static_cast<size_t>(width) * height;
    uint32_t next = 0;  // at most 10 slots per pixel: fits 32 bits for any view
    for (size_t i = 0; i < pixels; ++i) {
        if (layer_count[i] == 0) {
            list_starts[i] = NO_FRAGMENT_LIST;
            continue;
        }
        list_starts[i] = next;
        next += fragment_list_length(layer_count[i]);
    }
}

namespace {

// Pass 1 at one pixel. The search form stops at the first slot larger than z and moves
// the slots after it; the sorted form counts the slots not larger than z (the list is
// sorted, so they are its head, and z goes right after them; counted in straight code as
// for the rank) and rewrites the list from the end, each slot taking its own value, its
// upper neighbour's or z, with no branch that depends on the depths.
enum class InsertForm { search, sorted };

template <int length>
inline void insert_sorted(float* list, float z) {
    const int at = count_head<length>(list, [z](float slot) { return !(slot > z); });
#pragma GCC unroll 10
    for (int s = length - 1; s > 0; --s) {
        const float below = list[s - 1];
        list[s] = s > at ? below : (s == at ? z : list[s]);
    }
    if (at == 0) list[0] = z;
}

template <InsertForm form>
inline void insert_depth(const PeelingFrame& frame, size_t i, float z) {
    float* list = fragment_list(frame, i);
    if (!list) return;
    const int length = static_cast<int>(fragment_list_length(frame.layer_count[i]));
    if (form == InsertForm::search) {
        int at = 0;
        while (at < length && !(list[at] > z)) ++at;
        if (at == length) return;
        for (int s = length - 1; s > at; --s) list[s] = list[s - 1];  // the last drops out
        list[at] = z;
        return;
    }
    switch (length) {
    case 1: return insert_sorted<1>(list, z);
    case 2: return insert_sorted<2>(list, z);
    case 3: return insert_sorted<3>(list, z);
    case 4: return insert_sorted<4>(list, z);
    case 5: return insert_sorted<5>(list, z);
    case 6: return insert_sorted<6>(list, z);
    case 7: return insert_sorted<7>(list, z);
    case 8: return insert_sorted<8>(list, z);
    case 9: return insert_sorted<9>(list, z);
    default: return insert_sorted<PEEL_LIST_LIMIT>(list, z);
    }
}

template <InsertForm form>
void insert_depth_in(const ScreenPoint points[3], const float depths[3], const Quadrant& band,
                     const PeelingFrame& frame) {
    walk_depth_spans(points, depths, band, [&](const DepthSpan& span) {
        const size_t row = static_cast<size_t>(span.y) * frame.width;
        auto run = [&](int32_t start, int32_t end) {
            float offset = static_cast<float>(start - span.x_left);
            for (int32_t x = start; x < end; ++x) {
                insert_depth<form>(frame, row + x, span.z_left + span.z_step * offset);
                offset = offset + 1.0f;
            }
        };
        if (band.layers)
            for_each_open_run(*band.layers, span.y, span.start, span.end, 1, run);
        else
            run(span.start, span.end);
    });
}

}  // namespace

void insert_depth_triangle(const ScreenPoint points[3], const float depths[3], const Quadrant& band,
                           const PeelingFrame& frame) {
    insert_depth_in<InsertForm::sorted>(points, depths, band, frame);
}

void insert_depth_triangle_plain(const ScreenPoint points[3], const float depths[3], const Quadrant& band,
                                 const PeelingFrame& frame) {
    insert_depth_in<InsertForm::search>(points, depths, band, frame);
}

void shade_layers_triangle(const ScreenPoint points[3], const float depths[3], const Float3 normals[3],
                           const TexCoord tex[3], const Quadrant& band, const PeelingFrame& frame) {
    shade_layers<Sse4>(points, depths, normals, tex, band, frame, load_group_lights<Sse4>(frame.lights));
}

void shade_layers_triangle_plain(const ScreenPoint points[3], const float depths[3], const Float3 normals[3],
                                 const TexCoord tex[3], const Quadrant& band, const PeelingFrame& frame) {
    shade_layers<Plain4>(points, depths, normals, tex, band, frame, load_group_lights<float>(frame.lights));
}

void depth_peeling_worker(int k, const PeelingFrame& frame) { peel_quadrant<Sse4>(k, frame); }

void depth_peeling_worker_plain(int k, const PeelingFrame& frame) { peel_quadrant<Plain4>(k, frame); }

FragmentStoreSource object_block_store_source() {
    return FragmentStoreSource{obtain_object_block, release_object_block};
}

namespace {

// The frame split into row tiles for the pool: every pixel's list, passes and colour
// depend only on the faces over it in face order, so any split into tiles gives the bits of
// one pass over the whole view. A few tiles per worker even out the work, as the object
// rarely covers the rows evenly, and tiles of at most about 64 rows keep a tile's lists,
// counts and pixels close in the cache between its two passes.
constexpr int PEEL_TILES_PER_WORKER = 3;
constexpr int PEEL_TILE_ROWS = 64;

}  // namespace

// What one frame of the tiled passes shares between its jobs; kept between frames in the
// store cache, its vectors keep their capacity.
struct PeelingPlan {
    std::vector<Quadrant> tiles;      // full-width row tiles, top to bottom
    std::vector<ScreenPoint> points;  // per vertex, as face_inputs would make them
    // Faces of binner share s that may cover rows of tile t, at bins[s * tiles + t]; binner
    // s took the faces [s F / binners, (s + 1) F / binners), so share order is face order.
    // Copies of a large face (render/face_copies.h) are left out; beside each face, its
    // class in the share (NO_FACE_COPY for a small face), and per share the faces of each
    // class, copies included.
    std::vector<std::vector<uint32_t>> bins;
    std::vector<std::vector<uint32_t>> classes;
    std::vector<std::vector<uint32_t>> class_copies;
    bool keep_face_copies = false;
    std::vector<uint64_t> first_slot;  // per tile: its first pixel's list start
    std::vector<uint64_t> slots;       // per tile: the slots of its pixels' lists
    int binners = 0;
};

void destroy_peeling_plan(PeelingPlan* plan) { delete plan; }

namespace {

void share_range(uint32_t count, int k, int n, uint32_t& first, uint32_t& end) {
    first = static_cast<uint32_t>(uint64_t(count) * uint32_t(k) / uint32_t(n));
    end = static_cast<uint32_t>(uint64_t(count) * uint32_t(k + 1) / uint32_t(n));
}

// Binner s: the faces of its range with valid indices, appended to every tile their rows
// meet (rows y_a <= y < y_c: a face outside a tile's rows draws nothing there).
void bin_peeling_faces(const MeshObject& object, PeelingPlan& plan, int s) {
    const int tiles = static_cast<int>(plan.tiles.size());
    std::vector<uint32_t>* bins = &plan.bins[size_t(s) * tiles];
    std::vector<uint32_t>* classes = &plan.classes[size_t(s) * tiles];
    for (int t = 0; t < tiles; ++t) {
        bins[t].clear();
        classes[t].clear();
    }
    std::vector<uint32_t>& class_copies = plan.class_copies[size_t(s)];
    class_copies.clear();
    FaceCopyTable copies;
    uint32_t first, end;
    share_range(object.face_count, s, plan.binners, first, end);
    const uint32_t vertex_count = object.vertex_count;
    for (uint32_t f = first; f < end; ++f) {
        const Face& face = object.faces[f];
        if (face.a >= vertex_count || face.b >= vertex_count || face.c >= vertex_count) continue;
        const ScreenPoint p[3] = {plan.points[face.a], plan.points[face.b], plan.points[face.c]};
        const int32_t top = std::min(p[0].y, std::min(p[1].y, p[2].y));
        const int32_t bottom = std::max(p[0].y, std::max(p[1].y, p[2].y));
        uint32_t face_class = NO_FACE_COPY;
        if (!plan.keep_face_copies && face_is_large(p)) {
            const int slot = find_face_copy(copies, object, f, uint32_t(class_copies.size()));
            if (slot >= 0) {
                ++class_copies[copies.value[slot]];
                continue;
            }
            face_class = uint32_t(class_copies.size());
            class_copies.push_back(1);
        }
        for (int t = 0; t < tiles; ++t) {
            if (plan.tiles[size_t(t)].ymax <= top) continue;
            if (plan.tiles[size_t(t)].ymin >= bottom) break;
            bins[t].push_back(f);
            classes[t].push_back(face_class);
        }
    }
}

template <class Visit>
void for_each_tile_face(const PeelingFrame& frame, const PeelingPlan& plan, int t, Visit&& visit) {
    const MeshObject& object = *frame.object;
    const int tiles = static_cast<int>(plan.tiles.size());
    for (int s = 0; s < plan.binners; ++s) {
        const std::vector<uint32_t>& bin = plan.bins[size_t(s) * tiles + t];
        const std::vector<uint32_t>& classes = plan.classes[size_t(s) * tiles + t];
        if (frame.faces_drawn) frame.faces_drawn->fetch_add(bin.size(), std::memory_order_relaxed);
        for (size_t j = 0; j < bin.size(); ++j) {
            const uint32_t f = bin[j];
            const Face& face = object.faces[f];
            const uint32_t index[3] = {face.a, face.b, face.c};
            FaceInputs in;
            for (int i = 0; i < 3; ++i) {
                in.points[i] = plan.points[index[i]];
                in.depths[i] = object.view_vertices[index[i]].z;
                in.normals[i] = object.view_vertex_normals[index[i]];
                in.tex[i] = object.tex_coords[index[i]];
            }
            visit(in, classes[j] == NO_FACE_COPY ? 1u : plan.class_copies[size_t(s)][classes[j]]);
        }
    }
}

// The counting pass over the rows of tile t, and the slots its lists need.
void count_tile_layers(const PeelingFrame& frame, PeelingPlan& plan, int t) {
    const Quadrant& tile = plan.tiles[size_t(t)];
    const size_t first = size_t(tile.ymin) * frame.width, end = size_t(tile.ymax) * frame.width;
    std::memset(frame.layer_count + first, 0, end - first);
    Quadrant capped = tile;
    capped.layers = frame.layers;
    if (frame.layers) open_layer_cap(*frame.layers, tile.ymin, tile.ymax, tile.xmin, tile.xmax);
    for_each_tile_face(frame, plan, t, [&](const FaceInputs& in, uint32_t copies) {
        count_layers_triangle_in(in.points, frame.width, capped, frame.layer_count,
                                 static_cast<uint8_t>(std::min<uint32_t>(copies, 255)));
    });
    uint64_t slots = 0;
    for (size_t i = first; i < end; ++i) slots += fragment_list_length(frame.layer_count[i]);
    plan.slots[size_t(t)] = slots;
}

// The store's fill and the lists' starts for the pixels of tile t, then both passes of
// its worker.
template <class V>
void peel_tile(const PeelingFrame& frame, const PeelingPlan& plan, int t) {
    const Quadrant& tile = plan.tiles[size_t(t)];
    const size_t first = size_t(tile.ymin) * frame.width, end = size_t(tile.ymax) * frame.width;
    fill_dwords(frame.store + plan.first_slot[size_t(t)], static_cast<size_t>(plan.slots[size_t(t)]),
                FRAGMENT_EMPTY_BITS);
    uint32_t next = static_cast<uint32_t>(plan.first_slot[size_t(t)]);
    for (size_t i = first; i < end; ++i) {
        if (frame.layer_count[i] == 0) {
            frame.list_starts[i] = NO_FRAGMENT_LIST;
            continue;
        }
        frame.list_starts[i] = next;
        next += fragment_list_length(frame.layer_count[i]);
    }
    // A list keeps at most PEEL_LIST_LIMIT slots: once a depth fills them, further copies
    // of it move none.
    Quadrant capped = tile;
    capped.layers = frame.layers;
    if (frame.layers) open_layer_cap(*frame.layers, tile.ymin, tile.ymax, tile.xmin, tile.xmax);
    for_each_tile_face(frame, plan, t, [&](const FaceInputs& in, uint32_t copies) {
        for (uint32_t c = 0; c < std::min<uint32_t>(copies, PEEL_LIST_LIMIT); ++c)
            insert_depth_triangle(in.points, in.depths, capped, frame);
    });
    if (frame.layers) open_layer_cap(*frame.layers, tile.ymin, tile.ymax, tile.xmin, tile.xmax);
    const uint32_t tile_end = next;  // the slots of this tile's lists end here
    const GroupLights<typename GroupOf<V>::type> light =
        load_group_lights<typename GroupOf<V>::type>(frame.lights);
    for_each_tile_face(frame, plan, t, [&](const FaceInputs& in, uint32_t copies) {
        shade_layers<V>(in.points, in.depths, in.normals, in.tex, capped, frame, light, copies, tile_end);
    });
}

// Sizes the plan for `workers` shares; false when memory runs out.
bool make_plan(const PeelingFrame& frame, int workers, PeelingPlan& plan) {
    const MeshObject& object = *frame.object;
    int tiles = workers <= 1 ? 1 : workers * PEEL_TILES_PER_WORKER;
    if (tiles < frame.height / PEEL_TILE_ROWS) tiles = frame.height / PEEL_TILE_ROWS;
    if (tiles > frame.height) tiles = frame.height > 0 ? frame.height : 1;
    try {
        plan.tiles.resize(size_t(tiles));
        for (int t = 0; t < tiles; ++t) {
            const int32_t ymin = static_cast<int32_t>(int64_t(t) * frame.height / tiles);
            const int32_t ymax = static_cast<int32_t>(int64_t(t + 1) * frame.height / tiles);
            plan.tiles[size_t(t)] = Quadrant{ymin, ymax, 0, frame.width};
        }
        plan.points.resize(object.vertex_count);
        plan.binners = workers < 1 ? 1 : workers;
        plan.bins.resize(size_t(plan.binners) * tiles);
        plan.classes.resize(size_t(plan.binners) * tiles);
        plan.class_copies.resize(size_t(plan.binners));
        plan.keep_face_copies = frame.keep_face_copies;
        plan.first_slot.assign(size_t(tiles), 0);
        plan.slots.assign(size_t(tiles), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// The whole model on `workers` shares: screen points, face bins and layer counts in
// parallel, the store obtained once, then each tile's lists and passes. False (nothing
// drawn or counted yet) when the plan's memory can't be had.
bool draw_tiled(const PeelingFrame& frame, const Feedback& feedback, int workers,
                const FragmentStoreSource& source) {
    FragmentStoreCache* cache = frame.store_cache;
    PeelingPlan own;
    if (cache && !cache->plan) cache->plan = new (std::nothrow) PeelingPlan;
    PeelingPlan& plan = cache && cache->plan ? *cache->plan : own;
    if (!make_plan(frame, workers, plan)) return false;
    const MeshObject& object = *frame.object;
    run_worker_group(plan.binners, [&](int k) {
        uint32_t first, end;
        share_range(object.vertex_count, k, plan.binners, first, end);
        for (uint32_t v = first; v < end; ++v) plan.points[v] = placed_screen_point(object.view_vertices[v]);
    });
    std::vector<char> failed;
    try {
        failed.assign(size_t(plan.binners), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    run_worker_group(plan.binners, [&](int s) {
        try {
            bin_peeling_faces(object, plan, s);
        } catch (const std::bad_alloc&) {
            failed[size_t(s)] = 1;
        }
    });
    for (char f : failed)
        if (f) return false;

    const int tiles = static_cast<int>(plan.tiles.size());
    run_worker_group(tiles, [&](int t) { count_tile_layers(frame, plan, t); });
    uint64_t total = 0;
    for (int t = 0; t < tiles; ++t) {
        plan.first_slot[size_t(t)] = total;
        total += plan.slots[size_t(t)];
    }
    if (total == 0) return true;
    const uint64_t bytes = total * sizeof(float);
    void* block = nullptr;
    if (cache && cache->block && cache->bytes >= bytes) {
        block = cache->block;
    } else {
        if (cache) cache->release_block();
        block = source.obtain(bytes, feedback);
        if (!block) return true;  // "Memory fail." shown; the frame goes on without this model
        if (cache) {
            cache->block = block;
            cache->bytes = bytes;
            cache->release = source.release;
        }
    }
    PeelingFrame with_store = frame;
    with_store.store = static_cast<float*>(block);
    run_worker_group(tiles, [&](int t) { peel_tile<Sse4>(with_store, plan, t); });
    if (!cache) source.release(block);
    return true;
}

}  // namespace

void draw_depth_peeling(const PeelingFrame& frame, const Feedback& feedback, int workers,
                        const FragmentStoreSource& source) {
    if (!frame.object || !frame.frame || !frame.layer_count || !frame.list_starts || !frame.texture_map ||
        !frame.lights)
        return;
    const MeshObject& object = *frame.object;
    if (object.face_count == 0 || !object.faces || !object.view_vertices) {
        std::memset(frame.layer_count, 0, static_cast<size_t>(frame.width) * frame.height);
        return;  // nothing covers any pixel
    }
    if (draw_tiled(frame, feedback, workers, source)) return;

    // Short of memory for the tiles' plan: the same passes, each walking every face.
    const uint64_t slots = count_fragment_layers(frame);
    if (slots == 0) return;
    void* block = source.obtain(slots * sizeof(float), feedback);
    if (!block) return;
    fill_dwords(block, static_cast<size_t>(slots), FRAGMENT_EMPTY_BITS);
    PeelingFrame with_store = frame;
    with_store.store = static_cast<float*>(block);
    build_fragment_lists(frame.layer_count, frame.width, frame.height, frame.list_starts);
    run_worker_group(4, [&](int k) { depth_peeling_worker(k, with_store); });
    source.release(block);
}
