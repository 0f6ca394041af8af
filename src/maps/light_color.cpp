// The light model behind the light and environment maps: a power-8 highlight over a
// linear term and a constant floor, scaled by the specular colour.
#include <cmath>

#include "maps/map_generators.h"

void light_color(double t, const LightRecord& light, uint8_t out[3]) {
    double s = t * t;  // t^8 by squaring three times
    s *= s;
    s *= s;
    for (int k = 0; k < 3; ++k) {
        const double specular = light.specular[k];
        const double diffuse = light.diffuse[k];
        const double ambient = light.ambient[k];
        const double weight = ambient + specular + diffuse;
        if (weight == 0.0) {
            out[k] = 0;
            continue;
        }
        // nearbyint rounds half to even in the default rounding mode.
        double value = std::nearbyint(specular * (s * specular + t * diffuse + ambient) / weight);
        if (!(value >= 0.0)) value = 0.0;
        if (value > 255.0) value = 255.0;
        out[k] = static_cast<uint8_t>(value);
    }
}
