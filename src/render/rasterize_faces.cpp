// Raster dispatch: one case per draw model, each a loop over faces (or edges, or
// vertices) that makes its filler's inputs.
#include "render/rasterize_faces.h"

#include <cmath>

#include "raster/float_fillers.h"
#include "raster/integer_fillers.h"
#include "raster/pixel_lighting.h"
#include "render/draw_models.h"
#include "render/face_copies.h"
#include "render/frame_inputs.h"
#include "render/line_models.h"
#include "render/raster_inputs.h"
#include "services/worker_group.h"

namespace {

// Which copies of large faces (render/face_copies.h) a face loop leaves out when it walks
// every face itself: none (the adding models, whose copies count), every copy of an earlier
// face (the opaque models), or a copy of an earlier face as long as no pixel has changed
// colour at an equal depth since that face was drawn (model 10, whose last pixels of a span
// also take an equal depth: only such a tie can leave a pixel that the copy would paint
// again; `ties` counts them).
enum class CopyRule { keep, drop_earlier, drop_untied };

inline void count_faces_drawn(const FrameContext& frame, uint64_t n) {
    if (frame.faces_drawn) frame.faces_drawn->fetch_add(n, std::memory_order_relaxed);
}

// Calls draw(face, screen[3], copies) for every face in array order that culling keeps and
// whose indices are all below the vertex count, with the screen inputs of its vertices a, b,
// c; `copies` is the number of faces it stands for (itself and copies left out). Culling
// skips a face whose view normal z has its sign bit clear (z >= +0.0); -0.0 is drawn. With
// the frame's inputs ready, only the faces binned for `band_index` are visited (the same
// faces, less those the band's filter would drop and the copies, in the same order) and
// their screen inputs come from the per-vertex array.
template <typename Draw>
void for_each_drawn_face(const FrameContext& frame, int band_index, CopyRule rule, Draw draw,
                         const uint32_t* ties = nullptr) {
    const MeshObject& object = frame.object;
    if (object.face_count == 0 || !object.faces || !object.view_vertices) return;
    const Face* faces = object.faces;
    const FrameInputs* in = frame.inputs;
    if (in && in->ready && band_index >= 0 && band_index < in->bands) {
        const VertexScreen* vs = in->screen.data();
        uint64_t drawn = 0;
        for (int s = 0; s < in->binners; ++s) {
            const uint32_t* begin = bin_begin(*in, s, band_index);
            for (const uint32_t *f = begin, *end = bin_end(*in, s, band_index); f != end; ++f) {
                if (!bin_entry_drawn(*in, s, band_index, size_t(f - begin))) continue;
                ++drawn;
                const Face& face = faces[*f];
                const VertexScreen screen[3] = {vs[face.a], vs[face.b], vs[face.c]};
                draw(face, screen, bin_copies(*in, s, band_index, size_t(f - begin)));
            }
        }
        count_faces_drawn(frame, drawn);
        return;
    }
    const bool cull = frame.settings.culling;
    if (cull && !object.view_face_normals) return;
    const Float3* view_vertices = object.view_vertices;
    const Float3* face_normals = object.view_face_normals;
    const uint32_t vertex_count = object.vertex_count;
    FaceCopyTable copies;
    if (frame.keep_face_copies || (rule == CopyRule::drop_untied && !ties)) rule = CopyRule::keep;
    uint64_t drawn = 0;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        if (cull && !std::signbit(face_normals[f].z)) continue;
        const Face& face = faces[f];
        if (face.a >= vertex_count || face.b >= vertex_count || face.c >= vertex_count) continue;
        const VertexScreen screen[3] = {vertex_screen(view_vertices + face.a),
                                        vertex_screen(view_vertices + face.b),
                                        vertex_screen(view_vertices + face.c)};
        if (rule != CopyRule::keep) {
            const ScreenPoint points[3] = {screen[0].point, screen[1].point, screen[2].point};
            if (face_is_large(points)) {
                const int slot = find_face_copy(copies, object, f, 0);
                if (rule == CopyRule::drop_earlier) {
                    if (slot >= 0) continue;
                } else {
                    if (slot >= 0 && copies.value[slot] == *ties) continue;
                    ++drawn;
                    draw(face, screen, 1u);
                    copies.value[face_copy_slot(object, f)] = *ties;
                    continue;
                }
            }
        }
        ++drawn;
        draw(face, screen, 1u);
    }
    count_faces_drawn(frame, drawn);
}

// The per-vertex points and colours of the frame's inputs, or none.
const GouraudVertex* vertex_colours(const FrameContext& frame, int band_index) {
    const FrameInputs* in = frame.inputs;
    if (!in || !in->ready || !in->has_colours || band_index < 0 || band_index >= in->bands) return nullptr;
    return in->shaded.data();
}

// The integer fillers' frame, 32-bit depth buffer and rows of one band.
RasterTarget integer_target(const FrameContext& frame, const RasterBand& band) {
    return RasterTarget{frame.buffers.frame, reinterpret_cast<int32_t*>(frame.buffers.zbuffer),
                        frame.buffers.width, band.ymin, band.ymax};
}

void points_of(const VertexScreen screen[3], ScreenPoint points[3]) {
    for (int i = 0; i < 3; ++i) points[i] = screen[i].point;
}

inline bool has_area(const ScreenPoint p[3]) { return face_has_area(p); }

// The band filter of the integer fillers, checked before the per-vertex inputs are made.
inline bool may_draw(const ScreenPoint p[3], const RasterBand& band) {
    return triangle_rows_meet_band(p, band.ymin, band.ymax) && has_area(p);
}

// True when the band's faces come from its bins, which hold only faces that pass may_draw
// for this very band.
bool faces_are_binned(const FrameContext& frame, int band_index) {
    const FrameInputs* in = frame.inputs;
    return in && in->ready && band_index >= 0 && band_index < in->bands;
}

// Models 0 and 2 with the frame's inputs: each binner share's bin of the band in turn, in
// face order, drawn from the per-vertex records by the filler's own face loop.
void draw_gouraud_bins(const FrameContext& frame, const RasterBand& band, int share,
                       const GouraudVertex* vc) {
    const FrameInputs& in = *frame.inputs;
    const RasterTarget t = integer_target(frame, band);
    for (int s = 0; s < in.binners; ++s) {
        const uint32_t* begin = bin_begin(in, s, share);
        count_faces_drawn(frame, uint64_t(bin_end(in, s, share) - begin));
        fill_gouraud_face_list(begin, size_t(bin_end(in, s, share) - begin), frame.object.faces, vc, t);
    }
}

// Model 0: Gouraud with the spot-light colour of each vertex.
void draw_spot_light_faces(const FrameContext& frame, const RasterBand& band, int share) {
    const MeshObject& object = frame.object;
    if (!object.view_vertex_normals) return;
    const RasterTarget t = integer_target(frame, band);
    const LightRecord& light = frame.maps.light_table[0];
    const GouraudVertex* vc = vertex_colours(frame, share);
    const bool binned = faces_are_binned(frame, share);
    if (binned && vc) {
        draw_gouraud_bins(frame, band, share, vc);
        return;
    }
    for_each_drawn_face(
        frame, share, CopyRule::drop_earlier, [&](const Face& face, const VertexScreen screen[3], uint32_t) {
            ScreenPoint points[3];
            points_of(screen, points);
            if (!binned && !may_draw(points, band)) return;
            const uint32_t index[3] = {face.a, face.b, face.c};
            VertexColorDepth colours[3];
            for (int i = 0; i < 3; ++i)
                colours[i] =
                    vc ? vc[index[i]].colour
                       : spot_light_colour(light, frame.view.spot_position, object.view_vertices[index[i]],
                                           object.view_vertex_normals[index[i]], screen[i].depth);
            fill_gouraud_triangle(points, colours, t);
        });
}

// Model 1: one LightMap colour per face from the mean of its vertex normals.
void draw_flat_faces(const FrameContext& frame, const RasterBand& band, int share) {
    const MeshObject& object = frame.object;
    if (!object.view_vertex_normals) return;
    const RasterTarget t = integer_target(frame, band);
    const uint32_t* light_map = frame.maps.light_map;
    const bool binned = faces_are_binned(frame, share);
    for_each_drawn_face(frame, share, CopyRule::drop_earlier,
                        [&](const Face& face, const VertexScreen screen[3], uint32_t) {
                            ScreenPoint points[3];
                            points_of(screen, points);
                            if (!binned && !may_draw(points, band)) return;
                            const Float3* n = object.view_vertex_normals;
                            const uint32_t colour = face_colour(light_map, n[face.a], n[face.b], n[face.c]);
                            const int16_t depths[3] = {screen[0].depth, screen[1].depth, screen[2].depth};
                            fill_flat_triangle(points, depths, colour, t);
                        });
}

// Model 2: Gouraud with the LightMap colour of each vertex normal.
void draw_gouraud_faces(const FrameContext& frame, const RasterBand& band, int share) {
    const MeshObject& object = frame.object;
    if (!object.view_vertex_normals) return;
    const RasterTarget t = integer_target(frame, band);
    const uint32_t* light_map = frame.maps.light_map;
    const Float3* n = object.view_vertex_normals;
    const GouraudVertex* vc = vertex_colours(frame, share);
    const bool binned = faces_are_binned(frame, share);
    if (binned && vc) {
        draw_gouraud_bins(frame, band, share, vc);
        return;
    }
    for_each_drawn_face(
        frame, share, CopyRule::drop_earlier, [&](const Face& face, const VertexScreen screen[3], uint32_t) {
            ScreenPoint points[3];
            points_of(screen, points);
            if (!binned && !may_draw(points, band)) return;
            const VertexColorDepth colours[3] = {
                vc ? vc[face.a].colour : light_map_colour(light_map, n + face.a, screen[0].depth),
                vc ? vc[face.b].colour : light_map_colour(light_map, n + face.b, screen[1].depth),
                vc ? vc[face.c].colour : light_map_colour(light_map, n + face.c, screen[2].depth)};
            fill_gouraud_triangle(points, colours, t);
        });
}

// Models 3 and 5: affine texture from a map, at the normal coordinates (3) or the
// texture coordinates (5) of the vertices.
void draw_textured_faces(const FrameContext& frame, const RasterBand& band, int share, bool environment) {
    const MeshObject& object = frame.object;
    if (environment ? !object.view_vertex_normals : !object.tex_coords) return;
    const RasterTarget t = integer_target(frame, band);
    const uint32_t* map = environment ? frame.maps.environment_map : frame.maps.texture_map;
    for_each_drawn_face(
        frame, share, CopyRule::drop_earlier, [&](const Face& face, const VertexScreen screen[3], uint32_t) {
            ScreenPoint points[3];
            points_of(screen, points);
            if (!may_draw(points, band)) return;
            const uint32_t index[3] = {face.a, face.b, face.c};
            TexelPair texels[3];
            for (int i = 0; i < 3; ++i)
                texels[i] = environment ? normal_coordinates(object.view_vertex_normals + index[i])
                                        : texture_texel(object.tex_coords[index[i]]);
            const int16_t depths[3] = {screen[0].depth, screen[1].depth, screen[2].depth};
            fill_texture_triangle(points, texels, depths, map, t);
        });
}

// Models 4, 6, 7 and 8: the integer texture fillers that combine two maps. Each takes the
// texture coordinates and, but for model 6, the normal coordinates and integer depths.
void draw_modulated_faces(const FrameContext& frame, const RasterBand& band, int share, DrawModel model) {
    const MeshObject& object = frame.object;
    if (!object.view_vertex_normals || !object.tex_coords) return;
    const RasterTarget t = integer_target(frame, band);
    const Maps& maps = frame.maps;
    const Float3* n = object.view_vertex_normals;
    const GouraudVertex* vc = vertex_colours(frame, share);
    for_each_drawn_face(
        frame, share, CopyRule::drop_earlier, [&](const Face& face, const VertexScreen screen[3], uint32_t) {
            ScreenPoint points[3];
            points_of(screen, points);
            if (!may_draw(points, band)) return;
            const uint32_t index[3] = {face.a, face.b, face.c};
            const TexCoord tex[3] = {object.tex_coords[face.a], object.tex_coords[face.b],
                                     object.tex_coords[face.c]};
            const int16_t depths[3] = {screen[0].depth, screen[1].depth, screen[2].depth};
            if (model == DrawModel::GouraudTexture) {
                const VertexColorDepth colours[3] = {
                    vc ? vc[face.a].colour : light_map_colour(maps.light_map, n + face.a, screen[0].depth),
                    vc ? vc[face.b].colour : light_map_colour(maps.light_map, n + face.b, screen[1].depth),
                    vc ? vc[face.c].colour : light_map_colour(maps.light_map, n + face.c, screen[2].depth)};
                fill_gouraud_texture_triangle(points, colours, tex, maps.texture_map, t);
                return;
            }
            MapPosition positions[3];
            for (int i = 0; i < 3; ++i) positions[i] = normal_coordinates(n + index[i]);
            if (model == DrawModel::BumpMapping)
                fill_bump_triangle(points, tex, positions, depths, maps.environment_map, maps.bump_map, t);
            else if (model == DrawModel::DoubleTexture)
                fill_environment_texture_triangle(points, tex, positions, depths, maps.environment_map,
                                                  maps.texture_map, t);
            else
                fill_bump_texture_triangle(points, tex, positions, depths, tex, maps.environment_map,
                                           maps.bump_map, maps.texture_map, t);
        });
}

// Models 15 to 19 and 21: the per-pixel lit fillers, each on its quadrant, with the view
// normals, the float depths and (but for 15 and 17) the texture coordinates.
void draw_lit_faces(const FrameContext& frame, const RasterBand& band, int share, DrawModel model) {
    const MeshObject& object = frame.object;
    if (!object.view_vertex_normals || !object.tex_coords) return;
    const PixelBuffers& b = frame.buffers;
    float* zbuffer = reinterpret_cast<float*>(b.zbuffer);
    const Maps& maps = frame.maps;
    const LightShadingRecord* lights = maps.light_shading_table;
    // The frame's limit on fragments per pixel, opened for this share by the raster pass.
    const Quadrant quadrant{band.ymin, band.ymax, band.xmin, band.xmax,
                            share >= 0 ? frame_layer_cap(frame) : nullptr};
    const CopyRule lit_rule = model_has_depth_prepass(model) ? CopyRule::keep : CopyRule::drop_earlier;
    // The Phong, glass and weighted fillers take the lights spread over the lanes once for
    // all faces of the share.
    const GroupLights<Sse4> spread_lights = load_group_lights<Sse4>(lights);
    for_each_drawn_face(
        frame, share, lit_rule, [&](const Face& face, const VertexScreen screen[3], uint32_t copies) {
            ScreenPoint points[3];
            points_of(screen, points);
            if (!has_area(points)) return;
            const Float3* n = object.view_vertex_normals;
            const Float3 normals[3] = {n[face.a], n[face.b], n[face.c]};
            const float depths[3] = {object.view_vertices[face.a].z, object.view_vertices[face.b].z,
                                     object.view_vertices[face.c].z};
            const TexCoord tex[3] = {object.tex_coords[face.a], object.tex_coords[face.b],
                                     object.tex_coords[face.c]};
            switch (model) {
            case DrawModel::Phong:
                // No pass of this model writes the auxiliary depths, so every one of them
                // would read as cleared: the filler is given none and compares with the
                // clear value, and the buffer is neither cleared nor read.
                fill_phong_triangle_spread(points, normals, depths, quadrant, b.width, b.frame, zbuffer,
                                           nullptr, PHONG_SURFACE_COLOR, spread_lights);
                break;
            case DrawModel::BilinearPhong:
                fill_phong_bilinear_triangle_spread(points, normals, depths, tex, quadrant, b.width, b.frame,
                                                    zbuffer, maps.texture_map, spread_lights);
                break;
            case DrawModel::Glass:
                fill_glass_triangle_spread(points, normals, depths, quadrant, b.width, b.frame, zbuffer,
                                           spread_lights, copies);
                break;
            case DrawModel::GlassTexture:
                fill_glass_texture_triangle_spread(points, normals, depths, tex, quadrant, b.width, b.frame,
                                                   zbuffer, maps.texture_map, spread_lights, copies);
                break;
            case DrawModel::WeightedTransparency:
                fill_weighted_triangle_spread(points, normals, depths, tex, quadrant, b.width, b.frame,
                                              zbuffer, maps.texture_map, spread_lights, copies);
                break;
            default:
                fill_fur_triangle(points, normals, depths, tex, quadrant, b.width, b.frame, zbuffer,
                                  maps.fur_layers, lights);
                break;
            }
        });
}

// Model 10: flat face colour over the float depth buffer, the rows of one band.
void draw_flat_float_faces(const FrameContext& frame, const RasterBand& band, int share) {
    const MeshObject& object = frame.object;
    if (!object.view_vertex_normals) return;
    const PixelBuffers& b = frame.buffers;
    float* zbuffer = reinterpret_cast<float*>(b.zbuffer);
    const uint32_t* light_map = frame.maps.light_map;
    const bool binned = faces_are_binned(frame, share);
    // Ties of this band's pixels: a copy leaves out only what this band would draw again.
    uint32_t ties = 0;
    for_each_drawn_face(
        frame, share, CopyRule::drop_untied,
        [&](const Face& face, const VertexScreen screen[3], uint32_t) {
            ScreenPoint points[3];
            points_of(screen, points);
            if (!binned && !triangle_rows_meet_band(points, band.ymin, band.ymax)) return;
            if (!has_area(points)) return;
            const Float3* n = object.view_vertex_normals;
            const uint32_t colour = face_colour(light_map, n[face.a], n[face.b], n[face.c]);
            const float depths[3] = {object.view_vertices[face.a].z, object.view_vertices[face.b].z,
                                     object.view_vertices[face.c].z};
            fill_flat_float_triangle_in(points, depths, colour, b.width, b.height, band.ymin, band.ymax,
                                        b.frame, zbuffer, &ties);
        },
        &ties);
}

void rasterize_band(const FrameContext& frame, DrawModel model, const RasterBand& band, int share) {
    switch (model) {
    case DrawModel::ShadowSpotLight: draw_spot_light_faces(frame, band, share); break;
    case DrawModel::Flat: draw_flat_faces(frame, band, share); break;
    case DrawModel::Gouraud: draw_gouraud_faces(frame, band, share); break;
    case DrawModel::EnvironmentMapping: draw_textured_faces(frame, band, share, true); break;
    case DrawModel::TextureMapping: draw_textured_faces(frame, band, share, false); break;
    case DrawModel::BumpMapping:
    case DrawModel::GouraudTexture:
    case DrawModel::DoubleTexture:
    case DrawModel::BumpTexture: draw_modulated_faces(frame, band, share, model); break;
    case DrawModel::GouraudLine:
    case DrawModel::TexturedLineEnvironment:
    case DrawModel::TexturedLine:
    case DrawModel::SimpleLine:
    case DrawModel::Nodes: draw_line_model_rows(frame, model, band, share); break;
    case DrawModel::FlatFloatDepth: draw_flat_float_faces(frame, band, share); break;
    case DrawModel::Phong:
    case DrawModel::BilinearPhong:
    case DrawModel::Glass:
    case DrawModel::GlassTexture:
    case DrawModel::WeightedTransparency:
    case DrawModel::Fur: draw_lit_faces(frame, band, share, model); break;
    case DrawModel::DepthPeeling: break;  // runs passes of its own, not this one
    }
}

}  // namespace

void rasterize_faces(FrameContext& frame, int k) {
    const DrawModel model = frame.settings.draw_model;
    if (!frame.buffers.frame || !frame.buffers.zbuffer) return;
    const int w = frame.buffers.width, h = frame.buffers.height;
    if (k != ALL_PARTS) {
        rasterize_band(frame, model, raster_band(model, k, raster_share_count(frame), w, h), k);
        return;
    }
    switch (model_raster_split(model)) {
    case RasterSplit::Bands:
        for (int share = 0; share < 2; ++share)
            rasterize_band(frame, model, raster_band(model, share, 2, w, h), -1);
        break;
    case RasterSplit::Tiles:
    case RasterSplit::Quadrants:
        for (int share = 0; share < 4; ++share) {
            const Quadrant q = view_quadrant(share, w, h);
            rasterize_band(frame, model,
                           RasterBand{int16_t(q.ymin), int16_t(q.ymax), int16_t(q.xmin), int16_t(q.xmax)},
                           -1);
        }
        break;
    case RasterSplit::Rows:
    case RasterSplit::WindowThread:
    case RasterSplit::OwnPasses: rasterize_band(frame, model, raster_band(model, 0, 1, w, h), -1); break;
    }
}
