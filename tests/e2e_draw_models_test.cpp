// End-to-end tour of the 22 draw models: the real program, headless, draws the sample
// torus turned a little about its y axis and stopped, in every model, one snapshot each,
// and then the transparency models once more with "culling" on. Each model's snapshot is
// checked for what that model must show, mostly against the snapshots of its relatives
// (the same texels, the same light, one surface or all of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "test_support.h"

namespace {

// Screen 830 x 530: the view is 400 x 430 pixels at client (0, 30); the quadrants of the
// lit models meet at column 200 and row 215.
constexpr int VIEW_W = 400, VIEW_H = 430, VIEW_TOP = 30;
constexpr uint32_t BLACK = 0x000000, WHITE = 0xFFFFFF, RED = 0xFF0000, GREEN = 0x00FF00;

int red(uint32_t c) { return (c >> 16) & 0xFF; }
int green(uint32_t c) { return (c >> 8) & 0xFF; }
int blue(uint32_t c) { return c & 0xFF; }

// Largest channel difference of two colours.
int distance(uint32_t a, uint32_t b) {
    return std::max({std::abs(red(a) - red(b)), std::abs(green(a) - green(b)), std::abs(blue(a) - blue(b))});
}

// True when every channel of a is at least that of b less the tolerance.
bool at_least(uint32_t a, uint32_t b, int tolerance) {
    return red(a) + tolerance >= red(b) && green(a) + tolerance >= green(b) && blue(a) + tolerance >= blue(b);
}

// A pixel that a fur hair wrote: the layer byte b times 32, so red 0, blue a multiple of
// 32 and green b >> 3; b is never 0.
bool hair_colour(uint32_t c) { return c != 0 && red(c) == 0 && blue(c) % 32 == 0 && green(c) < 32; }

// One snapshot cut down to the view.
struct View {
    Image image;
    uint32_t at(int x, int y) const { return image.at(x, y + VIEW_TOP); }
};

// The silhouette of the torus: the pixels that flat shading (culling off, so every face)
// covers, and those within `grow` pixels of them.
struct Silhouette {
    std::vector<uint8_t> inside;
    int pixels = 0;
    bool contains(int x, int y) const { return inside[size_t(y) * VIEW_W + x] != 0; }
};

Silhouette silhouette_of(const View& flat, int grow) {
    Silhouette s;
    s.inside.assign(size_t(VIEW_W) * VIEW_H, 0);
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            if (flat.at(x, y) == BLACK) continue;
            for (int dy = -grow; dy <= grow; ++dy)
                for (int dx = -grow; dx <= grow; ++dx) {
                    const int u = x + dx, v = y + dy;
                    if (u >= 0 && u < VIEW_W && v >= 0 && v < VIEW_H) s.inside[size_t(v) * VIEW_W + u] = 1;
                }
        }
    for (uint8_t b : s.inside) s.pixels += b;
    return s;
}

std::string tour_script() {
    std::string s = "open " + source_path("assets/torus.3ds") + "\n";
    // Turn about y for a slanted view in which the tube overlaps itself, then stop.
    s += "frames 24\nkey F11\nframes 1\n";
    // The program starts in model 18; 22 steps of "dr. model" come back to 17 after 21.
    for (int i = 0; i < 22; ++i) {
        const int model = (18 + i) % 22;
        if (i > 0) s += "key Space\nframes 1\n";
        s += "snapshot m" + std::to_string(model) + ".png\n";
    }
    // "culling" on: only the faces turned to the viewer are shaded.
    s += "key F9\nframes 1\nsnapshot c17.png\n";
    for (int model = 18; model <= 20; ++model)
        s += "key Space\nframes 1\nsnapshot c" + std::to_string(model) + ".png\n";
    return s;
}

class DrawModelTour : public ::testing::Test {
protected:
    static std::map<std::string, View>* shots;
    static std::string failure;

    static void SetUpTestSuite() {
        shots = new std::map<std::string, View>;
        const std::string dir = make_temp_dir();
        const RunResult r = run_headless(tour_script(), "--screen 830x530", dir);
        if (r.exit_code != 0) {
            failure = "exit code " + std::to_string(r.exit_code) + ": " + r.err;
            return;
        }
        auto load = [&](const std::string& name) {
            View v{load_png(dir + "/" + name + ".png")};
            if (v.image.width != 830 || v.image.height != 560)
                failure += "snapshot " + name + " unreadable; ";
            (*shots)[name] = v;
        };
        for (int m = 0; m < 22; ++m) load("m" + std::to_string(m));
        for (int m = 17; m <= 20; ++m) load("c" + std::to_string(m));
    }
    static void TearDownTestSuite() {
        delete shots;
        shots = nullptr;
    }
    void SetUp() override { ASSERT_EQ(failure, ""); }

    static const View& shot(const std::string& name) { return shots->at(name); }
    static const View& model(int m) { return shot("m" + std::to_string(m)); }
};

std::map<std::string, View>* DrawModelTour::shots = nullptr;
std::string DrawModelTour::failure;

// Counts the view pixels for which pred(x, y) holds.
template <typename Pred>
int count_pixels(Pred pred) {
    int n = 0;
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) n += pred(x, y) ? 1 : 0;
    return n;
}

TEST_F(DrawModelTour, SilhouetteIsARingInsideTheView) {
    const Silhouette object = silhouette_of(model(1), 0);
    EXPECT_GT(object.pixels, VIEW_W * VIEW_H / 4);
    EXPECT_LT(object.pixels, VIEW_W * VIEW_H * 3 / 4);
    // The hole in the middle and the view's corners are background.
    EXPECT_FALSE(object.contains(VIEW_W / 2, VIEW_H / 2));
    EXPECT_FALSE(object.contains(2, 2));
    EXPECT_FALSE(object.contains(VIEW_W - 3, VIEW_H - 3));
}

// Shadow + spot light: the floor texture fills the view but for its row 0 and column 0,
// shadows darken it by 0xAF per channel, and the object covers both.
TEST_F(DrawModelTour, ModelZeroShowsTheFloorTheShadowAndTheLitObject) {
    const View& v = model(0);
    const Silhouette object = silhouette_of(model(1), 1);
    const uint32_t dark_white = 0x505050, dark_red = 0x500000;
    int floor = 0, shadow = 0, other = 0;
    for (int y = 1; y < VIEW_H; ++y)
        for (int x = 1; x < VIEW_W; ++x) {
            if (object.contains(x, y)) continue;
            const uint32_t c = v.at(x, y);
            if (c == WHITE || c == RED)
                ++floor;
            else if (c == dark_white || c == dark_red)
                ++shadow;
            else
                ++other;
        }
    EXPECT_EQ(other, 0) << "outside the object only floor texels, lit or in shadow";
    EXPECT_GT(shadow, 5000);
    EXPECT_GT(floor, 5000);
    // Stripes of both colours in the floor.
    for (uint32_t texel : {WHITE, RED})
        EXPECT_GT(count_pixels([&](int x, int y) { return !object.contains(x, y) && v.at(x, y) == texel; }),
                  1000);
    // Row 0 and column 0 lie outside the floor's two triangles.
    const int row0 =
        count_pixels([&](int x, int y) { return y == 0 && !object.contains(x, y) && v.at(x, y) != BLACK; });
    const int column0 = count_pixels([&](int x, int y) { return x == 0 && v.at(x, y) != BLACK; });
    EXPECT_EQ(row0, 0);
    EXPECT_EQ(column0, 0);
    // The object hides floor and shadow: spot-lit colours, not texels.
    const Silhouette core = silhouette_of(model(1), 0);
    const int texels = count_pixels([&](int x, int y) {
        const uint32_t c = v.at(x, y);
        return core.contains(x, y) &&
               (c == WHITE || c == RED || c == dark_white || c == dark_red || c == BLACK);
    });
    EXPECT_LT(texels, core.pixels / 100);
}

// Faces filled without holes: in the opaque models whose colour is never black, every pixel
// of the silhouette is drawn and nothing outside it (one pixel of slack for the fillers'
// different edge arithmetic).
TEST_F(DrawModelTour, OpaqueModelsFillTheSilhouetteAndNothingElse) {
    const Silhouette core = silhouette_of(model(1), 0);
    const Silhouette grown = silhouette_of(model(1), 1);
    for (int m : {1, 2, 5, 6, 10, 15, 16}) {
        const View& v = model(m);
        const int holes =
            count_pixels([&](int x, int y) { return core.contains(x, y) && v.at(x, y) == BLACK; });
        const int outside =
            count_pixels([&](int x, int y) { return !grown.contains(x, y) && v.at(x, y) != BLACK; });
        EXPECT_LT(holes, core.pixels / 200) << "model " << m;
        EXPECT_EQ(outside, 0) << "model " << m;
    }
    // Models whose maps hold black texels or whose bumps push the lookup off the map may
    // show black inside, but no more than a little.
    for (int m : {3, 4, 7, 8}) {
        const View& v = model(m);
        const int holes =
            count_pixels([&](int x, int y) { return core.contains(x, y) && v.at(x, y) == BLACK; });
        const int outside =
            count_pixels([&](int x, int y) { return !grown.contains(x, y) && v.at(x, y) != BLACK; });
        EXPECT_LT(holes, core.pixels / 10) << "model " << m;
        EXPECT_EQ(outside, 0) << "model " << m;
    }
}

// The two flat models differ only in their depth buffer: the same face colours.
TEST_F(DrawModelTour, FlatModelsAgreeAndGouraudIsSmooth) {
    const Silhouette core = silhouette_of(model(1), 0);
    const int same = count_pixels(
        [&](int x, int y) { return core.contains(x, y) && model(1).at(x, y) == model(10).at(x, y); });
    EXPECT_GT(same, core.pixels * 95 / 100);
    // Flat shading steps from face to face; Gouraud shading blends, so neighbouring pixels
    // differ by little far more often than they are equal.
    auto steps = [&](const View& v, int& equal, int& small) {
        equal = small = 0;
        for (int y = 0; y < VIEW_H; ++y)
            for (int x = 0; x + 1 < VIEW_W; ++x) {
                if (!core.contains(x, y) || !core.contains(x + 1, y)) continue;
                const int d = distance(v.at(x, y), v.at(x + 1, y));
                equal += d == 0;
                small += d > 0 && d <= 2;
            }
    };
    int flat_equal, flat_small, gouraud_equal, gouraud_small;
    steps(model(1), flat_equal, flat_small);
    steps(model(2), gouraud_equal, gouraud_small);
    EXPECT_GT(flat_equal, 5 * flat_small);
    EXPECT_GT(gouraud_small, gouraud_equal / 4);
    EXPECT_GT(gouraud_small, 5 * flat_small);
}

// The texture models read the red and white stripes: model 5 copies them, model 6 weighs
// them by the Gouraud light of model 2, model 16 by its own light, and red stays red.
TEST_F(DrawModelTour, TextureModelsShowTheStripesUnderTheirLight) {
    const Silhouette core = silhouette_of(model(1), 0);
    const View& texture = model(5);
    const int texels = count_pixels([&](int x, int y) {
        const uint32_t c = texture.at(x, y);
        return core.contains(x, y) && (c == WHITE || c == RED);
    });
    EXPECT_GT(texels, core.pixels * 99 / 100);
    int red_texels = 0, red_in_6 = 0, red_in_16 = 0, white_texels = 0, white_like_gouraud = 0;
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            if (!core.contains(x, y)) continue;
            const uint32_t t = texture.at(x, y), g6 = model(6).at(x, y), p16 = model(16).at(x, y);
            if (t == RED) {
                ++red_texels;
                red_in_6 += green(g6) == 0 && blue(g6) == 0 && red(g6) > 0;
                red_in_16 += green(p16) == 0 && blue(p16) == 0;
            } else if (t == WHITE) {
                ++white_texels;
                // White texel: the Gouraud colour times 255/256, interpolated a little
                // differently.
                white_like_gouraud += distance(g6, model(2).at(x, y)) <= 4;
            }
        }
    EXPECT_GT(red_texels, core.pixels / 4);
    EXPECT_GT(white_texels, core.pixels / 4);
    EXPECT_GT(red_in_6, red_texels * 95 / 100);
    EXPECT_GT(red_in_16, red_texels * 90 / 100);
    EXPECT_GT(white_like_gouraud, white_texels * 90 / 100);
}

// Line models: thin lines over the background, inside the silhouette; each in its own
// colours: model 13 green, model 12 the texture's two texels, models 9 and 11 the light.
// A line ends on its endpoints' rounded pixels, a face's span short of its right end: on
// the rim the lines may lie two pixels past the filled silhouette.
TEST_F(DrawModelTour, LineModelsDrawThinLinesWithBackgroundBetween) {
    const Silhouette core = silhouette_of(model(1), 0);
    const Silhouette grown = silhouette_of(model(1), 2);
    for (int m : {9, 11, 12, 13}) {
        const View& v = model(m);
        int lit = 0, solid = 0, outside = 0;
        for (int y = 1; y + 1 < VIEW_H; ++y)
            for (int x = 1; x + 1 < VIEW_W; ++x) {
                if (v.at(x, y) == BLACK) continue;
                if (!grown.contains(x, y)) ++outside;
                if (!core.contains(x, y)) continue;
                ++lit;
                bool all = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) all = all && v.at(x + dx, y + dy) != BLACK;
                solid += all;
            }
        EXPECT_EQ(outside, 0) << "model " << m;
        EXPECT_GT(lit, core.pixels / 10) << "model " << m;
        EXPECT_LT(lit, core.pixels * 3 / 4) << "model " << m;
        // Where the mesh is seen face on its lines are a pixel wide; only the rim, where
        // the surface is seen edge on, packs them solid.
        EXPECT_LT(solid, lit / 3) << "model " << m;
        // A row through the ring crosses many lines.
        const int row = VIEW_H / 3;
        int crossings = 0;
        for (int x = 1; x < VIEW_W; ++x) crossings += (v.at(x, row) != BLACK) && (v.at(x - 1, row) == BLACK);
        EXPECT_GT(crossings, 20) << "model " << m;
    }
    const int not_green = count_pixels([&](int x, int y) {
        const uint32_t c = model(13).at(x, y);
        return c != BLACK && c != GREEN;
    });
    EXPECT_EQ(not_green, 0);
    const int not_texel = count_pixels([&](int x, int y) {
        const uint32_t c = model(12).at(x, y);
        return c != BLACK && c != WHITE && c != RED;
    });
    EXPECT_EQ(not_texel, 0);
    // Model 9 is not depth tested: it draws the hidden edges too, so it lights more pixels
    // than the depth-tested model 11 over the same edges.
    const int lit9 = count_pixels([&](int x, int y) { return model(9).at(x, y) != BLACK; });
    const int lit11 = count_pixels([&](int x, int y) { return model(11).at(x, y) != BLACK; });
    EXPECT_GT(lit9, lit11);
}

// Nodes: one white pixel per vertex, most of them alone.
TEST_F(DrawModelTour, NodesAreIsolatedWhitePoints) {
    const View& v = model(14);
    int white = 0, alone = 0, other = 0;
    for (int y = 1; y + 1 < VIEW_H; ++y)
        for (int x = 1; x + 1 < VIEW_W; ++x) {
            const uint32_t c = v.at(x, y);
            if (c == BLACK) continue;
            if (c != WHITE) {
                ++other;
                continue;
            }
            ++white;
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && v.at(x + dx, y + dy) != BLACK;
            alone += neighbours == 0;
        }
    EXPECT_EQ(other, 0);
    EXPECT_GT(white, 1000);
    EXPECT_LE(white, 2048) << "no more points than the torus has vertices";
    EXPECT_GT(alone, white / 2);
}

// Transparency: every surface adds its light, so turning culling off (all faces) never
// darkens a pixel and brightens most; the weights order the three models by how much of
// the deeper surfaces they let through: weighted <= depth peeling <= glass + texture.
TEST_F(DrawModelTour, TransparencyModelsAddTheSurfacesBehind) {
    const Silhouette core = silhouette_of(model(1), 0);
    const Silhouette grown = silhouette_of(model(1), 1);
    for (int m : {17, 18, 19}) {
        const View& all = model(m);
        const View& front = shot("c" + std::to_string(m));
        int darker = 0, brighter = 0, outside = 0;
        for (int y = 0; y < VIEW_H; ++y)
            for (int x = 0; x < VIEW_W; ++x) {
                if (!grown.contains(x, y)) {
                    outside += all.at(x, y) != BLACK;
                    continue;
                }
                darker += !at_least(all.at(x, y), front.at(x, y), 0);
                brighter += core.contains(x, y) && all.at(x, y) != front.at(x, y);
            }
        EXPECT_EQ(outside, 0) << "model " << m;
        EXPECT_EQ(darker, 0) << "model " << m;
        EXPECT_GT(brighter, core.pixels / 2) << "model " << m;
    }
    // Depth peeling sees every face whatever "culling" says.
    const int peel_diff =
        count_pixels([&](int x, int y) { return model(20).at(x, y) != shot("c20").at(x, y); });
    EXPECT_EQ(peel_diff, 0);
    int ordered = 0, weighted_darker = 0;
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            if (!core.contains(x, y)) continue;
            const uint32_t w = model(19).at(x, y), p = model(20).at(x, y), g = model(18).at(x, y);
            // A few units of rounding per surface.
            ordered += at_least(p, w, 4) && at_least(g, p, 4);
            weighted_darker += at_least(p, w, 0) && w != p;
        }
    EXPECT_GT(ordered, core.pixels * 98 / 100);
    EXPECT_GT(weighted_darker, core.pixels / 2);
    // Glass on the front surface alone is lit like the opaque bilinear Phong of model 16
    // plus its ambient term: never darker.
    const int glass_darker = count_pixels([&](int x, int y) {
        return core.contains(x, y) && !at_least(shot("c18").at(x, y), model(16).at(x, y), 2);
    });
    EXPECT_LT(glass_darker, core.pixels / 100);
}

// Fur: a white frame, the lit surface, and hairs in the layer colours that stick out past
// the silhouette but keep two pixels off the lines between the four quadrants.
TEST_F(DrawModelTour, FurGrowsHairsOnAWhiteBackground) {
    const View& v = model(21);
    const Silhouette grown = silhouette_of(model(1), 1);
    EXPECT_EQ(v.at(0, 0), WHITE);
    EXPECT_EQ(v.at(VIEW_W - 1, VIEW_H - 1), WHITE);
    EXPECT_EQ(v.at(VIEW_W / 2, VIEW_H / 2), WHITE) << "the hole";
    int white = 0, hairs = 0, other = 0;
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            if (grown.contains(x, y)) continue;
            const uint32_t c = v.at(x, y);
            if (c == WHITE)
                ++white;
            else if (hair_colour(c))
                ++hairs;
            else
                ++other;
        }
    EXPECT_EQ(other, 0) << "outside the surface only background and hairs";
    EXPECT_GT(hairs, 200);
    EXPECT_GT(white, hairs);
    const Silhouette core = silhouette_of(model(1), 0);
    const int inside_hairs =
        count_pixels([&](int x, int y) { return core.contains(x, y) && hair_colour(v.at(x, y)); });
    EXPECT_GT(inside_hairs, core.pixels / 4);
    // A hair pixel lies in xmin + 2 < x <= xmax - 2 of its quadrant, and likewise in y.
    const int W2 = VIEW_W / 2, H2 = VIEW_H / 2;
    const int seam_hairs = count_pixels([&](int x, int y) {
        const bool seam = (x >= W2 - 1 && x <= W2 + 2) || (y >= H2 - 1 && y <= H2 + 2) || x <= 2 || y <= 2;
        return seam && hair_colour(v.at(x, y));
    });
    EXPECT_EQ(seam_hairs, 0);
}

}  // namespace
