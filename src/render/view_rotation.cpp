// The view angles: the rotation matrix of a frame and the advance after it.
#include <cmath>

#include "geometry/vector_math.h"
#include "render/render_frame.h"

void build_view_rotation(ViewState& view) {
    // angle * ANGLE_STEP is exact in double (8 bits times 24 bits).
    const double alpha = double(view.angle_y) * double(ANGLE_STEP);
    const double beta = double(view.angle_x) * double(ANGLE_STEP);
    const double gamma = double(view.angle_z) * double(ANGLE_STEP);
    // rotation_matrix turns by its third angle about x, then the second about y, then the
    // first about z: R = Rz(gamma) Ry(alpha) Rx(beta).
    rotation_matrix(float(std::sin(gamma)), float(std::cos(gamma)), float(std::sin(alpha)),
                    float(std::cos(alpha)), float(std::sin(beta)), float(std::cos(beta)), view.view_rotation);
}

void advance_rotation(ViewState& view, const RenderSettings& settings) {
    const uint32_t step = settings.rotating ? 1 : 0;
    switch (settings.rotation) {
    case RotationMode::Custom:
        view.angle_y = (view.custom_angles >> 16) & 0xFF;
        view.angle_x = view.custom_angles & 0xFF;
        break;
    case RotationMode::AboutY: view.angle_y = (view.angle_y + step) & 0xFF; break;
    case RotationMode::AboutX: view.angle_x = (view.angle_x + step) & 0xFF; break;
    case RotationMode::AboutZ: view.angle_z = (view.angle_z + step) & 0xFF; break;
    }
}
