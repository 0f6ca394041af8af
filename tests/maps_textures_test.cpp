#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "maps/map_generators.h"

namespace {

uint32_t texel(const Maps& maps, int r, int c) { return maps.texture_map[r * MAP_SIZE + c]; }

}  // namespace

TEST(Textures, StripesAreSixteenWhiteThenSixteenRedInEveryRow) {
    auto maps = make_maps();
    make_stripes_texture(*maps);
    const uint32_t white = 0xFFFFFFFFu, red = 0x00FF0000u;
    for (int r : {0, 1, 255, 511}) {
        EXPECT_EQ(texel(*maps, r, 0), white);
        EXPECT_EQ(texel(*maps, r, 15), white);
        EXPECT_EQ(texel(*maps, r, 16), red);
        EXPECT_EQ(texel(*maps, r, 31), red);
        EXPECT_EQ(texel(*maps, r, 32), white);
        EXPECT_EQ(texel(*maps, r, 496), red);
        EXPECT_EQ(texel(*maps, r, 511), red);
    }
}

TEST(Textures, XorIsGreyOfRowXorColumnModulo256) {
    auto maps = make_maps();
    make_xor_texture(*maps);
    EXPECT_EQ(texel(*maps, 3, 5), 0x00060606u);
    EXPECT_EQ(texel(*maps, 0, 256), 0u);
    EXPECT_EQ(texel(*maps, 256, 0), 0u);
    EXPECT_EQ(texel(*maps, 511, 0), 0x00FFFFFFu);
    EXPECT_EQ(texel(*maps, 300, 45), 0x00010101u);  // 300 ^ 45 = 257 -> 1
}

TEST(Textures, WhiteSetsEveryByte) {
    auto maps = make_maps();
    make_stripes_texture(*maps);
    make_white_texture(*maps);
    for (uint32_t t : maps->texture_map) ASSERT_EQ(t, 0xFFFFFFFFu);
}

TEST(BumpMap, FromWhiteTextureIs255Everywhere) {
    auto maps = make_maps();
    make_white_texture(*maps);
    const uint16_t seed = maps->random_seed;
    make_bump_map(*maps, BUMPS_TEXTURE);
    for (uint8_t h : maps->bump_map) ASSERT_EQ(h, 255);
    EXPECT_EQ(maps->random_seed, seed);  // the texture source draws no random numbers
}

TEST(BumpMap, TextureHeightIsTheFlooredMeanOfTheColourBytes) {
    auto maps = make_maps();
    // blue 1, green 1, red 2, fourth byte 200 (ignored): floor(4 / 3) = 1.
    for (uint32_t& t : maps->texture_map) t = 0xC8020101u;
    make_bump_map(*maps, BUMPS_TEXTURE);
    for (uint8_t h : maps->bump_map) ASSERT_EQ(h, 1);
}

TEST(BumpMap, RandomHeightsDrawOneValuePerTexel) {
    auto maps = make_maps();
    make_bump_map(*maps, BUMPS_RANDOM);
    uint16_t seed = 0;
    for (int i = 0; i < MAP_TEXELS; ++i) next_random(seed, 0, 255);
    EXPECT_EQ(maps->random_seed, seed);

    // Smoothed noise: not flat, and four passes of averaging pull it towards the middle.
    int lowest = 255, highest = 0;
    for (uint8_t h : maps->bump_map) {
        lowest = std::min<int>(lowest, h);
        highest = std::max<int>(highest, h);
    }
    EXPECT_LT(lowest, highest);
    EXPECT_GT(lowest, 0);
    EXPECT_LT(highest, 254);
}

TEST(SmoothHeights, PassWorksInPlaceInIndexOrder) {
    // Two rows of four; i - 4 and i + 4 name the same texel. Worked by hand:
    // h0 = (h7 + h1 + h4 + h4) >> 2 = 16 >> 2 = 4, h1 = (h0' + h2 + 2 h5) >> 2 = 1,
    // h2 = (h1' + ...) >> 2 = 0, h3 = 0, h4 = (h3' + h5 + 2 h0') >> 2 = 2,
    // h5 = (h4' + h6 + 2 h1') >> 2 = 1, h6 = 0, h7 = (h6' + h0' + 2 h3') >> 2 = 1.
    uint8_t heights[8] = {0, 16, 0, 0, 0, 0, 0, 0};
    smooth_heights_pass(heights, 8, 4);
    const uint8_t expected[8] = {4, 1, 0, 0, 2, 1, 0, 1};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(heights[i], expected[i]) << i;
}

TEST(SmoothHeights, RowStartReadsLastTexelOfRowAboveAndRowZeroReadsLastRow) {
    // 4 x 4. Texel 1 reads texel 13 (row 3) as its upper neighbour; texel 4 (row 1,
    // column 0) reads texel 3, the last of row 0, as its left neighbour, already smoothed.
    std::vector<uint8_t> heights(16, 0);
    heights[3] = 200;
    heights[13] = 100;
    smooth_heights_pass(heights.data(), 16, 4);
    EXPECT_EQ(heights[0], 0);
    EXPECT_EQ(heights[1], 25);  // (0 + 0 + 100 + 0) >> 2
    EXPECT_EQ(heights[2], 56);  // (25 + 200 + 0 + 0) >> 2
    EXPECT_EQ(heights[3], 14);  // (56 + 0 + 0 + 0) >> 2
    EXPECT_EQ(heights[4], 3);   // (14 + 0 + 0 + 0) >> 2, not 200 >> 2
}

TEST(TextureCommand, RebuildsTheTextureThenTheBumpMapFromIt) {
    auto maps = make_maps();
    texture_command(*maps, TEXTURE_NONE, BUMPS_TEXTURE);
    EXPECT_EQ(texel(*maps, 7, 20), 0xFFFFFFFFu);
    for (uint8_t h : maps->bump_map) ASSERT_EQ(h, 255);

    texture_command(*maps, TEXTURE_XOR, BUMPS_TEXTURE);
    EXPECT_EQ(texel(*maps, 3, 5), 0x00060606u);
    EXPECT_NE(maps->bump_map[0], 255);  // the dark corner of the xor pattern

    texture_command(*maps, TEXTURE_STRIPES, BUMPS_RANDOM);
    EXPECT_EQ(texel(*maps, 0, 16), 0x00FF0000u);
    uint16_t seed = 0;
    for (int i = 0; i < MAP_TEXELS; ++i) next_random(seed, 0, 1);
    EXPECT_EQ(maps->random_seed, seed);  // random heights drawn once, from seed 0
}
