// The four-lane spans of draw models 4, 8 and 7, inline, so that the triangles' row walks
// keep them in place; fill_bump_span, fill_bump_texture_span and
// fill_environment_texture_span are the same routines as calls.
#pragma once

#include "raster/bump_setup.h"
#include "raster/span_lanes.h"

// The four-lane form of fill_bump_span_plain: u, v, m1, m2 in one register, the depth test
// four pixels at a time.
__attribute__((always_inline)) inline void bump_span(int y, const BumpSpanEnd& long_end,
                                                     const BumpSpanEnd& short_end, const uint8_t* bump_map,
                                                     const uint32_t* environment_map,
                                                     const RasterTarget& target) {
    BumpSpanRun run;
    // The setup clips the run to the target's width, so the loops below index the rows without a
    // check of their own. The depth step is an integer division that drops the fraction, while the
    // coordinate steps are rounded: a difference of 7 over 2 pixels steps depth by 3 but u by 4.
    if (!setup_bump_span_lanes(y, long_end, short_end, target.ymin, target.ymax, target.width,
                               BumpDepthStep::Truncated, run))
        return;
    // y is widened before the multiply, so the row offset is formed in 64 bits. Pixels and depths
    // share one row pitch, target.width.
    uint32_t* frame_row = target.frame + static_cast<int64_t>(y) * target.width;
    int32_t* depth_row = target.zbuffer + static_cast<int64_t>(y) * target.width;
    // The length is taken after clipping: a span from x = -5 to 2 is seven pixels wide but leaves
    // a run of two, which goes this way. One-pixel runs, whose steps the setup leaves at zero, end
    // here too.
    if (run.x_end - run.x_begin < 4) {
        draw_bump_pixels(run, frame_row, depth_row, bump_map, environment_map);
        return;
    }
    // These are the values at x_begin, with the left clip already applied. Depth is not among
    // them, because depth_tested_run carries it.
    __m128i coordinates = _mm_setr_epi32(run.at.u, run.at.v, run.at.m1, run.at.m2);
    const __m128i step = _mm_setr_epi32(run.step.u, run.step.v, run.step.m1, run.step.m2);
    // The shift multiplies by four modulo 2^32, so one group step gives the same bits as four
    // single steps, even when a coordinate wraps.
    const __m128i step4 = _mm_slli_epi32(step, 2);
    // Both callbacks share `coordinates` by reference: it must stand at pixel x when the first one
    // runs, so the second has to follow every move along the row, including moves over pixels that
    // fail the depth test. It takes an n other than 1 as four pixels.
    depth_tested_run(
        run.x_begin, run.x_end, run.at.depth, run.step.depth, depth_row,
        [&](int x, int32_t depth) {
            uint32_t texel = 0;
            // A pixel displaced off the map turns black but still stores its depth below, so it
            // hides farther surfaces drawn later.
            frame_row[x] =
                bump_environment_texel_lanes(coordinates, bump_map, environment_map, texel) ? texel : 0u;
            depth_row[x] = depth;
        },
        [&](int n) { coordinates = _mm_add_epi32(coordinates, n == 1 ? step : step4); });
}

// The four-lane form of fill_bump_texture_span_plain.
__attribute__((always_inline)) inline void bump_texture_span(
    int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, const uint8_t* bump_map,
    const uint32_t* environment_map, const uint32_t* texture_map, const RasterTarget& target) {
    BumpSpanRun run;
    // Depth is rounded here, unlike in the other two spans: a difference of 7 over 2 pixels gives
    // a step of 4, not 3. Changing the mode would shift the stored depths along the whole span.
    if (!setup_bump_span_lanes(y, long_end, short_end, target.ymin, target.ymax, target.width,
                               BumpDepthStep::Rounded, run))
        return;
    uint32_t* frame_row = target.frame + static_cast<int64_t>(y) * target.width;
    int32_t* depth_row = target.zbuffer + static_cast<int64_t>(y) * target.width;
    if (run.x_end - run.x_begin < 4) {
        draw_bump_texture_pixels(run, frame_row, depth_row, bump_map, environment_map, texture_map);
        return;
    }
    __m128i coordinates = _mm_setr_epi32(run.at.u, run.at.v, run.at.m1, run.at.m2);
    // The first register has no lane left for u2 and v2. The two upper lanes start at zero and
    // have a zero step, and only index lane 0 is read from this register.
    __m128i second = _mm_setr_epi32(run.at.u2, run.at.v2, 0, 0);
    const __m128i step = _mm_setr_epi32(run.step.u, run.step.v, run.step.m1, run.step.m2);
    const __m128i second_step = _mm_setr_epi32(run.step.u2, run.step.v2, 0, 0);
    const __m128i step4 = _mm_slli_epi32(step, 2);
    const __m128i second_step4 = _mm_slli_epi32(second_step, 2);
    depth_tested_run(
        run.x_begin, run.x_end, run.at.depth, run.step.depth, depth_row,
        [&](int x, int32_t depth) {
            uint32_t environment = 0;
            uint32_t colour = 0;
            // The second texture is read only when there is an environment texel to multiply;
            // otherwise the colour stays 0 and the depth is stored all the same.
            if (bump_environment_texel_lanes(coordinates, bump_map, environment_map, environment))
                colour = modulate_lanes(environment, texture_map[lane(texel_index_pairs(second), 0)]);
            frame_row[x] = colour;
            depth_row[x] = depth;
        },
        [&](int n) {
            // Both registers must move by the same n, or the second texture would slide against
            // the bump relief.
            coordinates = _mm_add_epi32(coordinates, n == 1 ? step : step4);
            second = _mm_add_epi32(second, n == 1 ? second_step : second_step4);
        });
}

// The four-lane form of fill_environment_texture_span_plain: both texel indices from one
// register of (u, v, m1, m2), the bytes multiplied in 16-bit lanes.
__attribute__((always_inline)) inline void environment_texture_span(int y, const BumpSpanEnd& long_end,
                                                                    const BumpSpanEnd& short_end,
                                                                    const uint32_t* environment_map,
                                                                    const uint32_t* texture_map,
                                                                    const RasterTarget& target) {
    BumpSpanRun run;
    if (!setup_bump_span_lanes(y, long_end, short_end, target.ymin, target.ymax, target.width,
                               BumpDepthStep::Truncated, run))
        return;
    uint32_t* frame_row = target.frame + static_cast<int64_t>(y) * target.width;
    int32_t* depth_row = target.zbuffer + static_cast<int64_t>(y) * target.width;
    if (run.x_end - run.x_begin < 4) {
        draw_environment_texture_pixels(run, frame_row, depth_row, environment_map, texture_map);
        return;
    }
    __m128i coordinates = _mm_setr_epi32(run.at.u, run.at.v, run.at.m1, run.at.m2);
    const __m128i step = _mm_setr_epi32(run.step.u, run.step.v, run.step.m1, run.step.m2);
    const __m128i step4 = _mm_slli_epi32(step, 2);
    depth_tested_run(
        run.x_begin, run.x_end, run.at.depth, run.step.depth, depth_row,
        [&](int x, int32_t depth) {
            // Lane 0 holds the index made from (u, v) and lane 2 the one from (m1, m2), so the
            // lane order of `coordinates` must not change.
            const __m128i index = texel_index_pairs(coordinates);
            const uint32_t texel = texture_map[lane(index, 0)];
            const uint32_t environment = environment_map[lane(index, 2)];
            // modulate_lanes takes no byte mask, so byte 3 of the product is dropped and set to
            // 255 here, as the plain form does with mask 0x7: a product of 0x40102030 is stored as
            // 0xFF102030.
            frame_row[x] = (modulate_lanes(environment, texel) & 0x00FFFFFFu) | 0xFF000000u;
            depth_row[x] = depth;
        },
        [&](int n) { coordinates = _mm_add_epi32(coordinates, n == 1 ? step : step4); });
}
