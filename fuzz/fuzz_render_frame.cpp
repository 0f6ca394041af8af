// libFuzzer target: one frame of arbitrary geometry. The input chooses the draw model,
// the view angles, the zoom, culling, blur and a merged part, then gives the vertices as
// raw floats (NaN, infinities and huge values included, as a file may hold them) and the
// faces as indices; the object is prepared and drawn into a small view.
//
// Every array the frame touches lives in its own heap block of the size the program
// gives it (elements plus the slack of the four-lane loads), not in page-rounded system
// blocks, so an index computed one element too far is an AddressSanitizer report.
//
// Input: 8 header bytes (model, angle y, x, z, zoom steps, flags, merged placement x, y;
// flag 128 adds the analysis overlays and the triangulation area, placed by the last two),
// then vertices as 12-byte groups (at most 64, at most half of the rest), then faces as
// 3-byte groups of indices taken modulo the vertex count.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "maps/map_generators.h"
#include "maps/maps.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/control_table.h"
#include "render/frame_inputs.h"
#include "render/pixel_buffers.h"
#include "render/render_frame.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"
#include "services/feedback.h"
#include "shell/render_settings_from_controls.h"

namespace {

constexpr size_t HEADER_BYTES = 8;
constexpr uint32_t MAX_VERTICES = 64;
constexpr size_t LANE_SLACK = 16;  // a four-lane load at the last element reads past it

// A heap block of `count` elements of T plus the lane slack, zero-filled.
template <typename T>
struct Block {
    std::vector<uint8_t> bytes;
    T* init(size_t count, size_t extra_bytes = LANE_SLACK) {
        bytes.assign(count * sizeof(T) + extra_bytes, 0);
        return reinterpret_cast<T*>(bytes.data());
    }
};

// The view, buffers and maps: built once, like the program's start-time state.
struct Stage {
    ScreenGeometry geometry = make_screen_geometry(430 + 64, 100 + 48);  // view 64 x 48
    std::unique_ptr<Maps> maps = make_maps();
    Block<uint8_t> fur, handle_map, layer_count, shadow_mask;
    Block<uint32_t> aux_depth, zbuffer, item, frame;
    Block<Float3> curve_points;
    PixelBuffers buffers;

    Stage() {
        const size_t w = size_t(geometry.view_width), h = size_t(geometry.view_height);
        maps->fur_layers = fur.init(FUR_LAYERS_BYTES, 0);
        build_maps_at_startup(*maps);
        buffers.width = int(w);
        buffers.height = int(h);
        // The sizes of the start-time buffers (bytes, as the shell commits them).
        buffers.handle_map = handle_map.init(w * h / 4 + 200, 0);
        buffers.layer_count = layer_count.init(w * h, 0);
        buffers.aux_depth = aux_depth.init(w * h, 0);
        buffers.zbuffer = zbuffer.init(4 * w * h, 0);
        buffers.item = item.init(w * h, 0);
        buffers.shadow_mask = shadow_mask.init(4 * w * h, 0);
        buffers.curve_points = curve_points.init(4000000 / sizeof(Float3), 0);
        buffers.frame = frame.init(w * h, 16);
    }
};

Stage& stage() {
    static Stage s;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < HEADER_BYTES) return 0;
    Stage& st = stage();

    ControlTable controls = make_control_table();
    controls[CTRL_DR_MODEL].value = static_cast<uint8_t>(data[0] % 22);
    ViewState view = make_view_state(st.geometry);
    view.angle_y = data[1];
    view.angle_x = data[2];
    view.angle_z = data[3];
    // Zoom as the keys reach it: 1.2^k or 0.8^k times the start, k up to 63.
    const int steps = data[4] & 63;
    for (int k = 0; k < steps; ++k) view.zoom *= (data[4] & 64) ? 0.8f : 1.2f;
    const uint8_t flags = data[5];
    controls[CTRL_CULLING].value = flags & 1 ? 0 : 1;
    controls[CTRL_MOT_BLUR].value = flags & 2 ? 0 : 1;
    controls[CTRL_DRAW_NORM].value = static_cast<uint8_t>((flags >> 2) % 3);
    controls[CTRL_TEX_MAPP].value = static_cast<uint8_t>((flags >> 4) & 3);
    Placement placement;
    placement.merged_position[0] = static_cast<int16_t>(data[6] * 2);
    placement.merged_position[1] = static_cast<int16_t>(data[7] * 2);
    placement.merged_scale = static_cast<int16_t>(data[6] ^ data[7]);

    // Vertices: the next bytes in 12-byte groups (at most MAX_VERTICES, and at most half
    // of what is left, so that faces remain); faces: the rest in 3-byte groups.
    const uint8_t* p = data + HEADER_BYTES;
    size_t left = size - HEADER_BYTES;
    uint32_t nv = static_cast<uint32_t>(std::min<size_t>(MAX_VERTICES, left / 2 / 12));
    if (nv == 0) return 0;
    std::vector<Float3> positions(nv);
    std::memcpy(positions.data(), p, nv * sizeof(Float3));
    p += nv * sizeof(Float3);
    left -= nv * sizeof(Float3);
    const uint32_t nf = static_cast<uint32_t>(left / 3);
    std::vector<Face> face_list(nf);
    for (uint32_t f = 0; f < nf; ++f)
        face_list[f] = Face{p[3 * f] % nv, p[3 * f + 1] % nv, p[3 * f + 2] % nv};

    MeshObject object;
    Block<Float3> vertices, vertex_normals, view_vertex_normals, view_vertices, face_normals,
        view_face_normals;
    Block<Face> faces;
    Block<TexCoord> tex_coords;
    object.vertex_count = nv;
    object.face_count = nf;
    object.vertices = vertices.init(nv);
    std::memcpy(object.vertices, positions.data(), nv * sizeof(Float3));
    object.faces = faces.init(nf);
    if (nf > 0) std::memcpy(object.faces, face_list.data(), nf * sizeof(Face));
    object.face_normals = face_normals.init(nf);
    object.view_face_normals = view_face_normals.init(nf);
    object.vertex_normals = vertex_normals.init(nv);
    object.view_vertex_normals = view_vertex_normals.init(nv);
    object.view_vertices = view_vertices.init(nv);
    object.tex_coords = tex_coords.init(nv);
    // The last quarter of the vertices as a merged object, when the flag asks for it.
    object.merged_vertex_count = flags & 64 ? nv / 4 : 0;

    const Feedback quiet;
    // The edge table is a system block that build_edges obtains (and would release when
    // replacing it), so the object starts without one.
    object.edges = nullptr;
    prepare_object(object, controls.value(CTRL_TEX_MAPP), false, quiet);

    // Flag 128: the chunk and collided-edge overlays and the triangulation area too. The
    // results may cover only half the faces or edges, as after a command that grew the
    // mesh; their blocks hold exactly what they cover, so a read past it is a report.
    AnalysisResults results;
    Block<uint16_t> chunk_ids;
    Block<uint8_t> collided_edge_bits;
    if (flags & 128) {
        controls[CTRL_SET_T_AREA].value = 0;
        controls[CTRL_SRCH_CHUNK].value = 1;
        controls[CTRL_MA_COLL_ED].value = 1;
        const float area[4] = {float(data[6]) - 64, float(data[7]) - 64, float(data[7]), float(data[6])};
        std::copy(area, area + 4, view.triangulation_area);
        results.chunk_ids_count = object.face_count - (data[6] & 1 ? object.face_count / 2 : 0);
        results.chunk_ids = chunk_ids.init(results.chunk_ids_count, 0);
        for (uint32_t f = 0; f < results.chunk_ids_count; ++f)
            results.chunk_ids[f] = static_cast<uint16_t>(f * 7 + 1);
        results.collided_edge_bits_count = object.edge_count - (data[7] & 1 ? object.edge_count / 2 : 0);
        results.collided_edge_bits = collided_edge_bits.init((results.collided_edge_bits_count + 7) / 8, 0);
        for (uint32_t i = 0; i < (results.collided_edge_bits_count + 7) / 8; ++i)
            results.collided_edge_bits[i] = 0xA5;
    }

    const RenderSettings settings = render_settings_from_controls(controls);
    FrameContext frame{object, settings, view, st.geometry, st.buffers, *st.maps, quiet};
    // Odd data bytes take the binned front end, even ones the walk over every face.
    static FrameInputs inputs;
    if (data[1] & 1) frame.inputs = &inputs;
    frame.analysis = &results;
    frame.placement = placement;
    render_frame(frame);
    advance_rotation(view, settings);
    render_frame(frame);  // a second frame: the blur reads the first

    release_object_block(object.edges);
    return 0;
}
