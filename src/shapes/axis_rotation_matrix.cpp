// Rotation about an arbitrary unit axis (the axis-angle form), for row vectors.
#include "shapes/long_pipe.h"

void axis_rotation_matrix(const Float3& axis, float a, float b, float m[9]) {
    const float x = axis.x, y = axis.y, z = axis.z;
    const float c = 1.0f - b;
    m[0] = x * x + (1.0f - x * x) * b;
    m[1] = x * y * c + z * a;
    m[2] = x * z * c - y * a;
    m[3] = x * y * c - z * a;
    m[4] = y * y + (1.0f - y * y) * b;
    m[5] = y * z * c + x * a;
    m[6] = x * z * c + y * a;
    m[7] = y * z * c - x * a;
    m[8] = z * z + (1.0f - z * z) * b;
}
