// The start-up maps made on first read are the maps start-up used to make at once, bit for
// bit, whatever the controls that rebuild maps did before the first read.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maps/map_generators.h"

namespace {

// A Maps with a fur block of its own.
struct MapsWithFur {
    std::unique_ptr<Maps> maps = make_maps();
    // Zero filled, so that is_zero can tell layers not yet made from layers already written.
    std::vector<uint8_t> fur = std::vector<uint8_t>(FUR_LAYERS_BYTES, 0);
    // The Maps points into this object's own vector, so a copied pointer is good only while this
    // object lives.
    explicit MapsWithFur(bool with_fur = true) { maps->fur_layers = with_fur ? fur.data() : nullptr; }
};

// The first map in which a and b differ ("" when none does).
std::string first_difference(const Maps& a, const Maps& b) {
    if (std::memcmp(a.texture_map, b.texture_map, sizeof a.texture_map)) return "texture";
    if (std::memcmp(a.light_map, b.light_map, sizeof a.light_map)) return "light";
    if (std::memcmp(a.environment_map, b.environment_map, sizeof a.environment_map)) return "environment";
    if (std::memcmp(a.bump_map, b.bump_map, sizeof a.bump_map)) return "bump";
    // Tested before the contents: the memcmp below needs both pointers, and when both are null
    // there is nothing to compare.
    if ((a.fur_layers == nullptr) != (b.fur_layers == nullptr)) return "fur block";
    // Compares the bytes behind the pointers, since each Maps has its own block, and stops after
    // the last layer.
    if (a.fur_layers && std::memcmp(a.fur_layers, b.fur_layers, FUR_LAYER_COUNT * size_t(MAP_TEXELS)))
        return "fur";
    if (std::memcmp(a.light_table, b.light_table, sizeof a.light_table)) return "light table";
    if (std::memcmp(a.light_shading_table, b.light_shading_table, sizeof a.light_shading_table))
        return "shading table";
    // Equal maps are not enough: with different seeds the next random rebuild would give different
    // maps.
    if (a.random_seed != b.random_seed) return "seed";
    return "";
}

bool is_zero(const void* bytes, size_t size) {
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < size; ++i)
        if (p[i]) return false;
    return true;
}

}  // namespace

// Every map gets a fresh lazy Maps, so what one case reads cannot make the map that the next case
// expects to find unmade. The eager Maps is built once per fur setting and only compared against.
TEST(LazyStartUpMaps, EachMapReadAloneIsTheStartUpMapAndLeavesTheOthersPending) {
    for (bool with_fur : {true, false}) {
        MapsWithFur eager(with_fur);
        build_maps_at_startup(*eager.maps);
        EXPECT_EQ(eager.maps->pending, 0);
        // The size stands beside the accessor because fur_layers is a pointer, and its sizeof
        // would not give the length of the layers.
        struct Case {
            MapSet map;
            const void* (*bytes)(const Maps&);
            size_t size;
        };
        const Case cases[] = {
            {MAP_TEXTURE, [](const Maps& m) -> const void* { return m.texture_map; },
             sizeof(Maps::texture_map)},
            {MAP_LIGHT, [](const Maps& m) -> const void* { return m.light_map; }, sizeof(Maps::light_map)},
            {MAP_ENVIRONMENT, [](const Maps& m) -> const void* { return m.environment_map; },
             sizeof(Maps::environment_map)},
            {MAP_BUMP, [](const Maps& m) -> const void* { return m.bump_map; }, sizeof(Maps::bump_map)},
            {MAP_FUR, [](const Maps& m) -> const void* { return m.fur_layers; },
             FUR_LAYER_COUNT* size_t(MAP_TEXELS)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "map " << int(c.map) << " fur block " << with_fur);
            MapsWithFur lazy(with_fur);
            start_maps_lazily(*lazy.maps);
            // The tables and the seed are those of start-up before any map is read.
            EXPECT_EQ(lazy.maps->random_seed, eager.maps->random_seed);
            EXPECT_EQ(
                std::memcmp(lazy.maps->light_table, eager.maps->light_table, sizeof eager.maps->light_table),
                0);
            EXPECT_EQ(std::memcmp(lazy.maps->light_shading_table, eager.maps->light_shading_table,
                                  sizeof eager.maps->light_shading_table),
                      0);
            // Must come before the byte checks: without a block the accessor returns null, which
            // is_zero and memcmp would read.
            if (c.map == MAP_FUR && !with_fur) {
                EXPECT_EQ(lazy.maps->pending & MAP_FUR, 0);  // no block: nothing to make
                continue;
            }
            // Shows that the start left this map unmade; otherwise the comparison after
            // ensure_maps would prove nothing about making it on demand.
            EXPECT_TRUE(is_zero(c.bytes(*lazy.maps), c.size));
            ensure_maps(*lazy.maps, c.map);
            EXPECT_EQ(std::memcmp(c.bytes(*lazy.maps), c.bytes(*eager.maps), c.size), 0);
            EXPECT_EQ(lazy.maps->pending & c.map, 0);
            for (const Case& other : cases) {
                // A map whose pending bit is already clear is skipped, as making c.map may have
                // needed it too. This also skips the fur layers when there is no block, so their
                // null pointer is never read. Maps still pending must be untouched.
                if (other.map == c.map || !(lazy.maps->pending & other.map)) continue;
                EXPECT_TRUE(is_zero(other.bytes(*lazy.maps), other.size)) << "map " << int(other.map);
            }
            EXPECT_EQ(lazy.maps->random_seed, eager.maps->random_seed);  // reading draws no number
        }
    }
}

// Runs the same steps on a Maps built at once and on one with its maps still pending, then makes
// whatever the lazy one has left and compares the two. A step may replace a pending map, or change
// something a pending map is made from; neither may show in the result.
TEST(LazyStartUpMaps, ControlsThatRebuildMapsBeforeTheFirstReadGiveTheEagerMaps) {
    using Step = std::function<void(Maps&)>;
    const Step bumps_random = [](Maps& m) { make_bump_map(m, BUMPS_RANDOM); };
    const Step bumps_texture = [](Maps& m) { make_bump_map(m, BUMPS_TEXTURE); };
    const Step texture_xor = [](Maps& m) { texture_command(m, TEXTURE_XOR, BUMPS_TEXTURE); };
    const Step texture_none = [](Maps& m) { texture_command(m, TEXTURE_NONE, BUMPS_RANDOM); };
    // 7 stands for a value outside the known textures; the test asks only that both Maps treat it
    // alike.
    const Step texture_unknown = [](Maps& m) { texture_command(m, 7, BUMPS_TEXTURE); };
    const Step random_lights = [](Maps& m) { random_lights_command(m); };
    const Step flat_model_light_map = [](Maps& m) { make_light_map(m); };  // "dr. model" at 1
    // On the eager Maps the read steps find nothing pending, so they only move the moment at which
    // the lazy one makes its map.
    const Step read_texture = [](Maps& m) { ensure_maps(m, MAP_TEXTURE); };
    const Step read_environment = [](Maps& m) { ensure_maps(m, MAP_ENVIRONMENT); };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"bumps rand", {bumps_random}},
        {"bumps tex", {bumps_texture}},
        {"texture xor with bumps tex", {texture_xor}},
        {"texture none", {texture_none}},
        {"texture of an unknown value", {texture_unknown}},
        {"ran. light", {random_lights}},
        {"ran. light twice, then bumps rand", {random_lights, random_lights, bumps_random}},
        {"flat model", {flat_model_light_map}},
        {"environment read, then ran. light", {read_environment, random_lights}},
        {"texture read, bumps rand, texture xor", {read_texture, bumps_random, texture_xor}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapsWithFur eager, lazy;
        build_maps_at_startup(*eager.maps);
        start_maps_lazily(*lazy.maps);
        // Both Maps take each step in the same order, so the random numbers drawn by the steps
        // come from the same point of the sequence.
        for (const Step& step : c.steps) {
            step(*eager.maps);
            step(*lazy.maps);
        }
        // Done only after the last step, so maps that no step needed stay pending through all of
        // them.
        ensure_maps(*lazy.maps, MAP_ALL);
        EXPECT_EQ(lazy.maps->pending, 0);
        // Comparing with an empty string makes a failure print the name of the first differing
        // map. The pending bits are not part of first_difference, hence the separate check above.
        EXPECT_EQ(first_difference(*lazy.maps, *eager.maps), "");
    }
}

// Making maps on read depends on the pending bits, not on the contents: the hand-written texel
// survives and the all-zero light map is not filled in. Tests that fill a fresh Maps themselves
// rely on this.
TEST(LazyStartUpMaps, AFreshMapsHasNothingPendingSoReadsKeepWhatItHolds) {
    auto maps = make_maps();
    maps->texture_map[5] = 0x123456;
    ensure_maps(*maps, MAP_ALL);
    EXPECT_EQ(maps->texture_map[5], 0x123456u);
    EXPECT_TRUE(is_zero(maps->light_map, sizeof maps->light_map));
}
