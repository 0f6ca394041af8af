/*
 * Draws a random spot position and shadow direction, then normalizes the direction.
 */
#include "panel/commands/randomize_shading.h"

#include "maps/map_generators.h"
#include "panel/app.h"

void randomize_shading(App& app) {
    uint16_t& seed = app.view.maps->random_seed;
    // Only the low 16 bits of the counter are kept.
    seed = static_cast<uint16_t>(platform::read_time_stamp_counter());
    ViewState& v = app.view.state;
    v.spot_position[0] = next_random(seed, -1000, 1000);
    v.spot_position[1] = next_random(seed, -1000, 1000);
    // A draw of 51 becomes 0.2.
    v.shadow_direction[0] = next_random(seed, 0, 255) / 255.0f;
    v.shadow_direction[1] = next_random(seed, 0, 255) / 255.0f;
    normalize_shadow_direction(v);
}
