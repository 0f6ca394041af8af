/*
 * Checks the light colours, the light and environment maps built from them, and the random lights
 * that replace the built-in ones. Expected values are either fixed numbers or come from a second
 * Maps taken through the same steps from the same seed. Each light lives in two tables,
 * light_table with byte colours and light_shading_table with float ones, and the tests follow both
 * through random generation and normalization.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "maps/map_generators.h"

namespace {

// The light and environment maps are defined to one unit of each colour byte.
::testing::AssertionResult texel_near(uint32_t actual, uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    // Blue sits in the lowest byte of the texel, then green, red and the fourth byte, which is why
    // the arguments come in that order.
    const uint8_t want[4] = {b, g, r, a};
    for (int k = 0; k < 4; ++k) {
        const int got = (actual >> (8 * k)) & 0xFF;
        // Colour bytes may be off by one; the fourth byte must match exactly.
        const int tolerance = k < 3 ? 1 : 0;
        if (std::abs(got - want[k]) > tolerance)
            return ::testing::AssertionFailure() << "byte " << k << " is " << got << ", want " << int(want[k])
                                                 << " (texel 0x" << std::hex << actual << ")";
    }
    return ::testing::AssertionSuccess();
}

// One Maps is built before the first test of the suite and shared by the others, so tests using
// this fixture must only read it. A test that needs to change something makes its own with
// make_maps.
class StartupMaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // release() hands ownership to the static pointer; TearDownTestSuite deletes it.
        maps_ = make_maps().release();
        build_maps_at_startup(*maps_);
    }
    static void TearDownTestSuite() {
        delete maps_;
        maps_ = nullptr;
    }
    // Texels are stored row by row, hence row times MAP_SIZE plus column.
    static uint32_t light(int r, int c) { return maps_->light_map[r * MAP_SIZE + c]; }
    static uint32_t environment(int r, int c) { return maps_->environment_map[r * MAP_SIZE + c]; }
    static Maps* maps_;
};
Maps* StartupMaps::maps_ = nullptr;

}  // namespace

TEST(LightColor, BuiltInLightZero) {
    auto maps = make_maps();
    struct Case {
        float t;
        uint8_t b, g, r;
    };
    // The ends and the middle of the range of t for the first built-in light; results come out in
    // blue, green, red order.
    const Case cases[] = {{0.0f, 12, 59, 3}, {0.5f, 33, 81, 3}, {1.0f, 255, 255, 5}};
    for (const Case& c : cases) {
        uint8_t out[3];
        light_color(c.t, maps->light_table[0], out);
        EXPECT_EQ(out[0], c.b) << c.t;
        EXPECT_EQ(out[1], c.g) << c.t;
        EXPECT_EQ(out[2], c.r) << c.t;
    }
}

TEST(LightColor, AtOneEqualsSpecularForEveryLight) {
    auto maps = make_maps();
    // -1 stands for the built-in lights; the other values seed a fresh random set before the
    // check.
    for (int seed : {-1, 0, 7, 0x1234}) {
        if (seed >= 0) {
            maps->random_seed = static_cast<uint16_t>(seed);
            make_random_lights(*maps);
        }
        for (const LightRecord& light : maps->light_table) {
            uint8_t out[3];
            light_color(1.0, light, out);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], light.specular[k]) << seed << " " << k;
        }
    }
}

TEST(LightColor, AllZeroWeightsGiveBlackInsteadOfNaN) {
    const LightRecord dark{{0, 0, -1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, 5};
    // Filled with 9 so that black has to be written, not merely left in place.
    uint8_t out[3] = {9, 9, 9};
    light_color(0.5, dark, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 0);
}

TEST_F(StartupMaps, StartupNormalizesBothLightTables) {
    for (int l = 0; l < 3; ++l) {
        const float* d = maps_->light_table[l].direction;
        // The two tables are normalized separately: three components to within 1e-6 here, four to
        // within 1e-3 for the shading table.
        EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0, 1e-6) << l;
        const float* s = maps_->light_shading_table[l].direction;
        EXPECT_NEAR(s[0] * s[0] + s[1] * s[1] + s[2] * s[2] + s[3] * s[3], 1.0, 1e-3) << l;
    }
    EXPECT_FLOAT_EQ(maps_->light_table[0].direction[2], -1.0f);
    // The shading table keeps its own colours, including the 1 in light 0's fourth lane.
    EXPECT_EQ(maps_->light_shading_table[0].specular[3], 1.0f);
    EXPECT_EQ(maps_->light_shading_table[1].diffuse_half[0], 32.0f);
}

TEST_F(StartupMaps, LightMapLeavesOutALightThatMeetsTheNormalExactly) {
    // Light 0 points along n = (0, 0, -1) at the centre: d = 1 is not below 1.
    EXPECT_TRUE(texel_near(light(256, 256), 52, 130, 95, 0));
    // One column to the right light 0 counts again: blue rises from 52 and green from 130 to 255,
    // while red stays at 95.
    EXPECT_TRUE(texel_near(light(256, 257), 255, 255, 95, 0));
    EXPECT_EQ(light(0, 0), 0u);  // every light has d = 0 or d >= 1 there
}

TEST_F(StartupMaps, LightMapFourthByteIsZero) {
    // ASSERT stops at the first wrong texel instead of printing a failure for each one.
    for (int i = 0; i < MAP_TEXELS; ++i) ASSERT_EQ(maps_->light_map[i] >> 24, 0u) << i;
}

TEST_F(StartupMaps, EnvironmentMapSpotsAndFloor) {
    EXPECT_TRUE(texel_near(environment(256, 256), 255, 255, 55, 255));
    EXPECT_TRUE(texel_near(environment(0, 0), 12, 59, 3, 255));  // light 0's floor colour
    for (int i = 0; i < MAP_TEXELS; ++i) ASSERT_EQ(maps_->environment_map[i] >> 24, 255u) << i;
}

TEST_F(StartupMaps, StartupLeavesStripesAndTheSeedAfterTheBumpMap) {
    EXPECT_EQ(maps_->texture_map[0], 0xFFFFFFFFu);
    EXPECT_EQ(maps_->texture_map[16], 0x00FF0000u);
    // A fresh Maps that only makes the bump map must end with the same seed and the same bumps, so
    // no other start-up step may draw random numbers in between.
    auto fresh = make_maps();
    make_bump_map(*fresh, BUMPS_RANDOM);
    // No fur block in this fixture, so the seed is where the bump map left it.
    EXPECT_EQ(maps_->random_seed, fresh->random_seed);
    for (int i = 0; i < MAP_TEXELS; ++i) ASSERT_EQ(maps_->bump_map[i], fresh->bump_map[i]) << i;
}

TEST(RandomLights, ChannelOrderingAndRanges) {
    auto maps = make_maps();
    for (int seed : {0, 1, 0x1249, 0x8000, 0xFFFF}) {
        maps->random_seed = static_cast<uint16_t>(seed);
        // The seed carries on from round to round, so each starting seed tests twenty different
        // sets of lights.
        for (int round = 0; round < 20; ++round) {
            make_random_lights(*maps);
            for (int l = 0; l < 3; ++l) {
                const LightRecord& light = maps->light_table[l];
                for (int k = 0; k < 3; ++k) {
                    EXPECT_LE(1, light.ambient[k]);
                    // The strict order leaves a gap between the channels: with ambient at least 1,
                    // specular is at least 3.
                    EXPECT_LT(light.ambient[k], light.diffuse[k]);
                    EXPECT_LT(light.diffuse[k], light.specular[k]);
                    EXPECT_LE(light.specular[k], 254);
                }
                EXPECT_GE(light.specular[3], 220);
                EXPECT_LE(light.specular[3], 254);
                EXPECT_GE(light.direction[0], -1.0f);
                // The upper end is open: draws run from 0 to 799, and (799 - 400) / 400 = 0.9975.
                EXPECT_LT(light.direction[0], 1.0f);
                EXPECT_GE(light.direction[1], -1.0f);
                EXPECT_LT(light.direction[1], 1.0f);
                EXPECT_LE(light.direction[2], 0.0f);
                EXPECT_GT(light.direction[2], -2.0f);
                EXPECT_EQ(light.exponent_mode, 5);
            }
        }
    }
}

TEST(RandomLights, DrawsThirteenValuesPerLightInOrder) {
    auto maps = make_maps();
    make_random_lights(*maps);
    // First draw from seed 0: seed 0x1249 = 4681, 800 * 4681 >> 16 = 57.
    EXPECT_FLOAT_EQ(maps->light_table[0].direction[0], (57 - 400) / 400.0f);
    uint16_t seed = 0;
    // Replays 39 draws and ignores their values. An added or dropped draw in make_random_lights
    // would shift every later random result, and shows up here as a different seed.
    for (int i = 0; i < 3 * 13; ++i) next_random(seed, 0, 1);
    EXPECT_EQ(maps->random_seed, seed);
}

TEST(RandomLights, ShadingTableIsRebuiltFromTheNewLights) {
    auto maps = make_maps();
    maps->random_seed = 0x4321;
    make_random_lights(*maps);
    for (int l = 0; l < 3; ++l) {
        const LightRecord& light = maps->light_table[l];
        const LightShadingRecord& shading = maps->light_shading_table[l];
        const float* d = light.direction;
        const float* s = shading.direction;
        const double length = std::sqrt(double(d[0]) * d[0] + double(d[1]) * d[1] + double(d[2]) * d[2]);
        // Guards the division by length below.
        ASSERT_GT(length, 0.0);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(s[k], d[k] / length, 1e-3) << l << " " << k;
        EXPECT_EQ(s[3], 0.0f);
        EXPECT_LE(s[2], 0.0f);
        for (int k = 0; k < 3; ++k) {
            // The halving is done on integers before the conversion, so an odd byte loses its
            // remainder: 33 gives 16.0, not 16.5.
            EXPECT_EQ(shading.diffuse_half[k], float(light.diffuse[k] / 2));
            EXPECT_EQ(shading.ambient_half[k], float(light.ambient[k] / 2));
            EXPECT_EQ(shading.specular[k], float(light.specular[k]));
        }
        EXPECT_EQ(shading.diffuse_half[3], 0.0f);
        EXPECT_EQ(shading.ambient_half[3], 0.0f);
        EXPECT_EQ(shading.specular[3], 0.0f);
        // light_table itself stays un-normalized until the command normalizes it.
        EXPECT_FLOAT_EQ(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], float(length * length));
    }
}

TEST(RandomLights, CommandNormalizesAndRebuildsBothMaps) {
    auto maps = make_maps();
    build_maps_at_startup(*maps);
    auto expected = make_maps();
    // Copied before the command runs, since the command moves the seed on and both sides must draw
    // the same lights.
    expected->random_seed = maps->random_seed;
    make_random_lights(*expected);
    // Normalization has to come before the two maps, which are built from these directions.
    for (LightRecord& light : expected->light_table) normalize_light_direction(light);
    make_light_map(*expected);
    make_environment_map(*expected);

    random_lights_command(*maps);
    for (int l = 0; l < 3; ++l) {
        const float* d = maps->light_table[l].direction;
        EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2], 1.0, 1e-6);
    }
    for (int i = 0; i < MAP_TEXELS; ++i) {
        // Exact comparison, without texel_near's tolerance, because both sides run the same
        // routines on the same input.
        ASSERT_EQ(maps->light_map[i], expected->light_map[i]) << i;
        ASSERT_EQ(maps->environment_map[i], expected->environment_map[i]) << i;
    }
}

TEST(ShadingDirection, ZeroVectorStaysZero) {
    LightShadingRecord record{};
    normalize_shading_direction(record);
    // Dividing by the zero length would give NaN, which compares unequal to 0 and would fail here.
    for (float v : record.direction) EXPECT_EQ(v, 0.0f);
}
