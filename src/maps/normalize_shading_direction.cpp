// The shading table's directions are scaled with the reciprocal-square-root estimate, as
// the per-pixel shaders that read them expect; the estimate is the deterministic one.
#include "geometry/vector_math.h"
#include "maps/map_generators.h"

void normalize_shading_direction(LightShadingRecord& record) {
    float* d = record.direction;
    const float length_squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3];
    if (length_squared == 0.0f) return;  // no direction to keep: stays zero rather than NaN
    const float scale = approx_rsqrt(length_squared);
    for (int k = 0; k < 4; ++k) d[k] *= scale;
}
