// Framing an object in a square view: the zoom and view centre that make the object's
// picture, turned by the view rotation, fill the view (thumbnails).
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"

struct ObjectFraming {
    float zoom = 1;                               // pixels per object unit
    int32_t centre_x = 0, centre_y = 0;           // the view centre that puts the picture in the middle
    float picture_width = 0, picture_height = 0;  // the picture's box in view pixels at that zoom
};

// Turns the n vertices by `rotation` (the frame's view rotation, applied as the frame's transform does) and
// takes the box of their x and y. The zoom makes the box's longer side `fill` times
// `side` pixels; the centre puts the box's middle at (side / 2, side / 2). No vertex (or
// all at one point) gives zoom side / 2 around the origin, as the program starts.
ObjectFraming frame_object_to_fill(const Float3* vertices, uint32_t n, const float rotation[9], int side,
                                   float fill);
