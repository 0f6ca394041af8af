/*
 * Checks the nine fur layers that make_fur_layers writes one after another into a block supplied
 * by the caller. Each layer replays next_random from seed 0x83A4 with l - 4 as its width and keeps
 * the low byte, so a test can recompute every texel. The 0xEE fill of the block makes a write past
 * the last layer show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "maps/map_generators.h"

namespace {

struct FurFixture {
    std::unique_ptr<Maps> maps = make_maps();
    std::vector<uint8_t> block = std::vector<uint8_t>(FUR_LAYERS_BYTES, 0xEE);
    FurFixture() { maps->fur_layers = block.data(); }
    const uint8_t* layer(int l) const { return block.data() + size_t(l) * MAP_TEXELS; }
};

}  // namespace

TEST(FurLayers, LayerWidthsGiveTheValueRanges) {
    FurFixture f;
    make_fur_layers(*f.maps);
    struct Case {
        int layer;
        int highest;  // largest value the layer may hold, and does hold
    };
    // The draw is the stepped seed times the width l - 4, shifted right by 16, so it stays below
    // the width: layer 8 has width 4 and gives 0 to 3, layer 5 has width 1 and gives only 0.
    const Case cases[] = {{4, 0}, {5, 0}, {6, 1}, {7, 2}, {8, 3}};
    for (const Case& c : cases) {
        int highest = 0;
        for (int i = 0; i < MAP_TEXELS; ++i) highest = std::max<int>(highest, f.layer(c.layer)[i]);
        EXPECT_EQ(highest, c.highest) << "layer " << c.layer;
    }
    // Layers 0 to 3 are full-range bytes.
    for (int l = 0; l < 4; ++l) {
        int highest = 0;
        for (int i = 0; i < MAP_TEXELS; ++i) highest = std::max<int>(highest, f.layer(l)[i]);
        EXPECT_EQ(highest, 255) << "layer " << l;
    }
    // By hand: 0x83A4 + 0x9248 wraps to 0x15EC, rotated 0x82BD; 65532 * 0x82BD >> 16 = 0x82BA.
    EXPECT_EQ(f.layer(0)[0], 0xBA);
    EXPECT_EQ(f.block[FUR_LAYER_COUNT * MAP_TEXELS], 0xEE);  // nothing past the ninth layer
}

TEST(FurLayers, SeedEndsAfterTheLastLayersReplay) {
    FurFixture f;
    make_fur_layers(*f.maps);
    uint16_t seed = 0x83A4;
    // Width 1 serves here although the last layer draws with width 4, because the step of the seed
    // does not depend on the width.
    for (int i = 0; i < MAP_TEXELS; ++i) next_random(seed, 0, 1);
    EXPECT_EQ(f.maps->random_seed, seed);
}

TEST(FurLayers, EveryLayerIsTheReplayOfNextRandom) {
    FurFixture f;
    make_fur_layers(*f.maps);
    for (int l = 0; l < FUR_LAYER_COUNT; ++l) {
        uint16_t seed = 0x83A4;
        for (int i = 0; i < MAP_TEXELS; ++i)
            ASSERT_EQ(f.layer(l)[i], uint8_t(next_random(seed, 0, int16_t(l - 4))))
                << "layer " << l << " " << i;
    }
}

TEST(FurLayers, WithoutABlockNothingChanges) {
    auto maps = make_maps();
    maps->random_seed = 0x1234;
    make_fur_layers(*maps);
    EXPECT_EQ(maps->random_seed, 0x1234);
}
