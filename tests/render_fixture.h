// Small fixtures of the render tests: a 64 x 64 view with its buffers, and a mesh held in
// vectors with the slack the object blocks carry.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "maps/maps.h"
#include "mesh/mesh_object.h"
#include "panel/control_table.h"
#include "render/pixel_buffers.h"
#include "render/render_frame.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"
#include "services/feedback.h"
#include "shell/render_settings_from_controls.h"

// Integer-depth target of the fillers: frame cleared to 0, depth to Z_CLEAR_FIXED.
struct Canvas {
    int width, height;
    std::vector<uint32_t> frame;
    std::vector<int32_t> depth;
    Canvas(int w = 64, int h = 64)
        : width(w), height(h), frame(size_t(w) * h, 0), depth(size_t(w) * h, int32_t(Z_CLEAR_FIXED)) {}
    uint32_t& at(int x, int y) { return frame[size_t(y) * width + x]; }
    // Rows [ymin, ymax) of the canvas as a filler's target.
    RasterTarget target(int16_t ymin, int16_t ymax) {
        return RasterTarget{frame.data(), depth.data(), width, ymin, ymax};
    }
    bool drawn(int x, int y) const { return depth[size_t(y) * width + x] != int32_t(Z_CLEAR_FIXED); }
    // Columns drawn in row y as [first, last], or (-1, -1) when none.
    std::pair<int, int> row_extent(int y) const {
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (drawn(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
    int drawn_count() const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += drawn(x, y);
        return n;
    }
};

inline ScreenPoint sp(int x, int y) { return make_screen_point(int16_t(x), int16_t(y)); }

// A mesh in vectors (with slack for the four-lane loads) wired into a MeshObject.
struct TestMesh {
    std::vector<Float3> vertices, view_vertices, vertex_normals, view_vertex_normals;
    std::vector<Face> faces;
    std::vector<Float3> face_normals, view_face_normals;
    std::vector<Edge> edges;
    std::vector<TexCoord> tex_coords;
    MeshObject object;

    void wire() {
        const size_t nv = vertices.size(), nf = faces.size();
        view_vertices.assign(nv + 2, Float3{0, 0, 0});
        vertex_normals.resize(nv + 2, Float3{0, 0, -1});
        view_vertex_normals.assign(nv + 2, Float3{0, 0, 0});
        face_normals.resize(nf + 2, Float3{0, 0, -1});
        view_face_normals.assign(nf + 2, Float3{0, 0, 0});
        tex_coords.resize(nv + 2, TexCoord{0, 0});
        object = MeshObject{};
        object.vertex_count = uint32_t(nv);
        object.face_count = uint32_t(nf);
        object.edge_count = uint32_t(edges.size());
        object.vertices = vertices.data();
        object.faces = faces.data();
        object.edges = edges.empty() ? nullptr : edges.data();
        object.face_normals = face_normals.data();
        object.view_face_normals = view_face_normals.data();
        object.vertex_normals = vertex_normals.data();
        object.view_vertex_normals = view_vertex_normals.data();
        object.view_vertices = view_vertices.data();
        object.tex_coords = tex_coords.data();
    }
    // Sets the view arrays directly (as if transformed and placed).
    void set_view_from_object() {
        for (size_t i = 0; i < vertices.size(); ++i) {
            view_vertices[i] = vertices[i];
            view_vertex_normals[i] = vertex_normals[i];
        }
        for (size_t f = 0; f < faces.size(); ++f) view_face_normals[f] = face_normals[f];
    }
};

// Everything a FrameContext refers to, for a W x H view.
struct FrameFixture {
    int width, height;
    ControlTable controls = make_control_table();
    RenderSettings settings;  // from controls, by context()
    ScreenGeometry geometry;
    ViewState view;
    Placement placement;
    std::vector<uint32_t> frame, zbuffer, aux;
    std::vector<uint8_t> shadow, fur;
    PixelBuffers buffers;
    std::unique_ptr<Maps> maps = std::make_unique<Maps>();
    Feedback feedback;
    TestMesh mesh;

    explicit FrameFixture(int w = 64, int h = 64) : width(w), height(h) {
        geometry.view_width = w;
        geometry.view_height = h;
        geometry.view_centre[0] = w / 2;
        geometry.view_centre[1] = h / 2;
        view.zoom = float(h / 2);
        frame.assign(size_t(w) * h, 0);
        zbuffer.assign(size_t(w) * h * 4, Z_CLEAR_FIXED);
        aux.assign(size_t(w) * h, 0);
        shadow.assign(size_t(w) * h * 4, 0);
        buffers.width = w;
        buffers.height = h;
        buffers.frame = frame.data();
        buffers.zbuffer = zbuffer.data();
        buffers.aux_depth = aux.data();
        buffers.shadow_mask = shadow.data();
        fur.assign(FUR_LAYERS_BYTES, 0x80);
        maps->fur_layers = fur.data();
        // A recognisable light map: texel = row * 512 + column (as a colour).
        for (uint32_t i = 0; i < uint32_t(MAP_TEXELS); ++i) {
            maps->light_map[i] = i;
            maps->texture_map[i] = i | 0x01000000u;
            maps->environment_map[i] = i | 0xFF000000u;
        }
        maps->light_table[0].diffuse[0] = 40;
        maps->light_table[0].diffuse[1] = 50;
        maps->light_table[0].diffuse[2] = 60;
        controls[CTRL_MOT_BLUR].value = 1;  // off: clear
        controls[CTRL_CULLING].value = 1;   // off
    }
    FrameContext context() {
        settings = render_settings_from_controls(controls);
        FrameContext c{mesh.object, settings, view, geometry, buffers, *maps, feedback};
        c.placement = placement;
        return c;
    }
    void set_model(int model) { controls[CTRL_DR_MODEL].value = uint8_t(model); }
    void clear_depth(uint32_t value) { std::fill(zbuffer.begin(), zbuffer.end(), value); }
    bool drawn(int x, int y) const { return frame[size_t(y) * width + x] != 0; }
};
