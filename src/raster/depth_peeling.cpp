// Draw model 20: depth-peeling transparency over per-pixel fragment lists.
#include "raster/depth_peeling.h"

#include <cstring>

#include "raster/depth_prepass.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"
#include "shell/object_storage.h"
#include "shell/worker_group.h"

namespace {

// The corner values of one face, in the order a, b, c. The counting, inserting and shading passes
// all build them with face_inputs, so the three passes walk identical triangles.
struct FaceInputs {
    ScreenPoint points[3];
    float depths[3];
    Float3 normals[3];
    TexCoord tex[3];
};

// Gathers the corners by vertex index, which must be valid in the vertex, normal and texture
// coordinate arrays alike. The depth is the view-space z itself, not a projected value.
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

// The list of pixel i, or nullptr when it has none.
inline float* fragment_list(const PeelingFrame& frame, size_t i) {
    // list_starts counts floats, not bytes, from the start of the store. The result is valid only
    // while the store block is held.
    if (frame.layer_count[i] == 0 || frame.list_starts[i] == NO_FRAGMENT_LIST) return nullptr;
    return frame.store + frame.list_starts[i];
}

// Finds the rank of each covered pixel's depth in that pixel's sorted list, lights the pixel, and
// adds its colour to the frame with a weight that falls with the rank. The lists must be complete
// for the band before this runs. V selects the lane or the plain arithmetic for the same steps.
template <class V>
void shade_layers(const ScreenPoint points[3], const float depths[3], const Float3 normals[3],
                  const TexCoord tex[3], const Quadrant& band, const PeelingFrame& frame) {
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, tex, vertices);
    const ShadingLights<V> lights = load_shading_lights<V>(frame.lights);
    const V zero = lanes_splat<V>(0.0f);
    const V limit = lanes_splat<V>(255.0f);
    const V word_limit = lanes_splat<V>(65535.0f);
    const V tenth = lanes_splat<V>(0.1f);
    walk_float_triangle<V, SlopeForm::divide, RowZero::skipped>(
        vertices, band, [&](int32_t x, int32_t y, V n, V q) {
            const size_t i = static_cast<size_t>(y) * frame.width + x;
            const float* list = fragment_list(frame, i);
            if (!list) return;
            const int count = frame.layer_count[i];
            // The count can exceed the number of slots kept, so the search is bounded by the list
            // length and not by the count.
            const int examined = static_cast<int>(fragment_list_length(frame.layer_count[i]));
            const float z = lanes_get<0>(q);
            int rank = -1;
            // The scan runs from near to far and stops at the first match, so fragments of the
            // same depth share the lowest rank and get equal weight.
            for (int s = 0; s < examined; ++s)
                if (same_layer(z, list[s])) {
                    rank = s;
                    break;
                }
            if (rank < 0) {
                // With ten or more layers, an unmatched fragment is not among the kept ones and
                // adds nothing. With fewer, it is ranked behind them all: a count of 3 gives rank
                // 3.
                if (count >= PEEL_LIST_LIMIT) return;  // ten slots compared without a match
                rank = count;
            }
            const V t = light_cosines(lights, unit_normal(n));
            // Four squarings give the 16th power of all the light cosines at once, without a call
            // to a power function.
            const V t2 = t * t, t4 = t2 * t2, t8 = t4 * t4, t16 = t8 * t8;
            const V tp = lanes_max(t, zero);
            V light = zero;
            for (int l = 0; l < 3; ++l) {
                // Only the nearest layer gets a specular highlight; deeper ones have the diffuse
                // and ambient terms alone.
                const V s = rank == 0 ? lane_of(t16, l) * lights.specular[l] : zero;
                V v = (lane_of(tp, l) * lights.diffuse_half[l] + lights.ambient_half[l]) + s;
                // The lights are combined by the larger value per lane, not by their sum.
                light = lanes_max(v, light);
            }
            light = lanes_min(light, limit);
            // Together with `tenth` this scales the layer by (10 - rank) / 10: rank 0 counts in
            // full, rank 3 by 0.7 and rank 9 by 0.1.
            const V weight = lanes_splat<V>(static_cast<float>(PEEL_LIST_LIMIT - rank));
            const V c = lanes_min(((light * bilinear_texel(q, frame.texture_map)) * weight) * tenth,
                                  word_limit);
            // The pixel already in the frame enters the sum, so layers build on the background and
            // on one another. No depth buffer is tested or written.
            frame.frame[i] = lanes_add_bytes(light, frame.frame[i], lanes_round_to_bytes(c, 8));
        });
}

// Handles one part of the view from start to end. It writes lists and pixels only inside its band,
// so workers on separate bands need not wait for each other between the two loops.
template <class V>
void peel_quadrant(int k, const PeelingFrame& frame) {
    const Quadrant band = view_quadrant(k, frame.width, frame.height);
    const MeshObject& object = *frame.object;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const FaceInputs in = face_inputs(object, f);
        insert_depth_triangle(in.points, in.depths, band, frame);
    }
    // Shading needs a loop of its own, because a rank is final only once every face is inserted.
    // If depth 5 came before depth 3 and were shaded at once, it would get rank 0 instead of 1.
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const FaceInputs in = face_inputs(object, f);
        shade_layers<V>(in.points, in.depths, in.normals, in.tex, band, frame);
    }
}

}  // namespace

// Clears the counters, counts the covering triangles of each pixel over the whole view, and
// returns the number of float slots that all lists need together. That is the sum of the list
// lengths, not of the raw counts.
uint64_t count_fragment_layers(const PeelingFrame& frame) {
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    std::memset(frame.layer_count, 0, pixels);
    const MeshObject& object = *frame.object;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const FaceInputs in = face_inputs(object, f);
        count_layers_triangle(in.points, frame.width, frame.height, frame.layer_count);
    }
    uint64_t total = 0;
    for (size_t i = 0; i < pixels; ++i) total += fragment_list_length(frame.layer_count[i]);
    return total;
}

// A running sum turns lengths into start offsets: lengths of 3, none and 5 give starts 0,
// NO_FRAGMENT_LIST and 3. The lengths come from the same function as in count_fragment_layers, so
// the last list ends exactly where the store does.
void build_fragment_lists(const uint8_t* layer_count, int width, int height,
                          uint32_t* list_starts) {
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

// One step of an insertion sort per covered pixel, keeping each list in ascending depth. The slots
// must hold the empty value before the first call.
void insert_depth_triangle(const ScreenPoint points[3], const float depths[3],
                           const Quadrant& band, const PeelingFrame& frame) {
    FloatVertex<Sse4> vertices[3];
    load_float_vertices(points, nullptr, depths, nullptr, vertices);
    // The slope form and row rule must stay the same as in shade_layers, which looks these depths
    // up again.
    walk_float_triangle<Sse4, SlopeForm::divide, RowZero::skipped>(
        vertices, band, [&](int32_t x, int32_t y, Sse4, Sse4 q) {
            const size_t i = static_cast<size_t>(y) * frame.width + x;
            float* list = fragment_list(frame, i);
            if (!list) return;
            const int length = static_cast<int>(fragment_list_length(frame.layer_count[i]));
            const float z = lanes_get<0>(q);
            int at = 0;
            while (at < length && !(list[at] > z)) ++at;
            // Every slot is at or nearer than z, so the fragment is too deep to be kept.
            if (at == length) return;
            // The farthest entry falls off the end. With length 4 and at = 1, slots 1 and 2 move
            // to 2 and 3, and the old slot 3 is lost.
            std::memmove(list + at + 1, list + at, sizeof(float) * (length - 1 - at));
            list[at] = z;
        });
}

void shade_layers_triangle(const ScreenPoint points[3], const float depths[3],
                           const Float3 normals[3], const TexCoord tex[3], const Quadrant& band,
                           const PeelingFrame& frame) {
    shade_layers<Sse4>(points, depths, normals, tex, band, frame);
}

void shade_layers_triangle_plain(const ScreenPoint points[3], const float depths[3],
                                 const Float3 normals[3], const TexCoord tex[3],
                                 const Quadrant& band, const PeelingFrame& frame) {
    shade_layers<Plain4>(points, depths, normals, tex, band, frame);
}

void depth_peeling_worker(int k, const PeelingFrame& frame) { peel_quadrant<Sse4>(k, frame); }

void depth_peeling_worker_plain(int k, const PeelingFrame& frame) {
    peel_quadrant<Plain4>(k, frame);
}

// Pairs the two calls, so that a block goes back to the storage it came from.
FragmentStoreSource object_block_store_source() {
    return FragmentStoreSource{obtain_object_block, release_object_block};
}

// Counts the layers, obtains a store of exactly that size, lays out the lists, and then inserts
// and shades. The caller supplies layer_count and list_starts with one entry per pixel; only the
// store is obtained and released here.
void draw_depth_peeling(const PeelingFrame& frame, const Feedback& feedback, int workers,
                        const FragmentStoreSource& source) {
    const uint64_t slots = count_fragment_layers(frame);
    // Nothing is covered, so no empty block is requested.
    if (slots == 0) return;
    void* block = source.obtain(slots * sizeof(float), feedback);
    if (!block) return;  // "Memory fail." shown; the frame goes on without this model
    // Insertion compares against what the slots hold, so the whole store is filled first, one
    // dword per float.
    fill_dwords(block, static_cast<size_t>(slots), FRAGMENT_EMPTY_BITS);

    // The copy differs only in its store pointer; the arrays are shared, so the starts written
    // through `frame` below are seen by the workers.
    PeelingFrame with_store = frame;
    with_store.store = static_cast<float*>(block);
    build_fragment_lists(frame.layer_count, frame.width, frame.height, frame.list_starts);
    // Only a count of exactly 4 splits the view into quadrants; any other value does all parts in
    // this thread. The group must have finished before the release below, since its workers use
    // the block.
    if (workers == 4)
        run_worker_group(4, [&](int k) { depth_peeling_worker(k, with_store); });
    else
        depth_peeling_worker(ALL_PARTS, with_store);
    source.release(block);
}
