// What the renderer needs to know of the program's settings, in its own terms. The shell
// fills it from the control table before every frame; the renderer never reads the
// panel's controls.
#pragma once

#include <cstdint>

#include "render/draw_models.h"

// How the view angles move after a frame.
enum class RotationMode : uint8_t {
    AboutY,  // the named axis gains one step per frame while rotating
    AboutX,
    AboutZ,
    Custom,  // the angles follow the mouse drag (view.custom_angles)
};

// The element kind "edit mesh." picks; Off while the mesh editor is idle.
enum class MeshEditMode : uint8_t { Off, Vertices, Faces, Edges };

// Which normals are drawn over the frame.
enum class NormalsOverlay : uint8_t { Off, Faces, Vertices };

struct RenderSettings {
    DrawModel draw_model = DrawModel::ShadowSpotLight;
    bool motion_blur = false;      // blur the last frame instead of clearing it
    bool culling = false;          // skip the faces turned away from the viewer
    bool bezier_surfaces = false;  // a Bezier surface is shown: transform its control points
    RotationMode rotation = RotationMode::AboutY;
    bool rotating = false;  // the axis of rotation advances after each frame

    // Overlays over the finished frame.
    NormalsOverlay normals = NormalsOverlay::Off;
    bool control_net = false;         // the Bezier control net and its handles (with bezier_surfaces)
    bool collided_edges = false;      // the edges marked in collided_edge_bits, in green
    bool chunk_edges = false;         // one edge per face in the colour of its chunk
    bool triangulation_area = false;  // the area of "do triang." with its corner handles
    MeshEditMode edit_mesh = MeshEditMode::Off;  // the mesh editor's overlay, when it is built
};
