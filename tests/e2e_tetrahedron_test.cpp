// End-to-end: the built-in tetrahedron fills the view from its top row down, so its big
// faces cross the boundary of the two raster bands with no vertex inside the upper band.
// Every integer model must still cover the whole silhouette that the float filler of
// draw model 10 draws over the view in one call.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Screen 830 x 530: the view is 400 x 430 pixels at client (0, 30).
constexpr int VIEW_W = 400, VIEW_H = 430, VIEW_TOP = 30;

// Draws the tetrahedron ("cur object" twice from "file"), turned a little about y and
// stopped, in the given draw models (stepped with "dr. model" from the start-up model 18),
// one snapshot each, named m<model>.png; then "tex. mapp." steps on to "p.xz" and model
// 5 is drawn once more as m5xz.png.
std::string tetrahedron_script(const std::vector<int>& models) {
    std::string s = "key F2\nkey F2\nframes 24\nkey F11\nframes 1\n";
    int current = 18;
    for (int m : models) {
        for (int i = (m - current + 22) % 22; i > 0; --i) s += "key Space\n";
        current = m;
        s += "frames 1\nsnapshot m" + std::to_string(m) + ".png\n";
    }
    for (int i = (5 - current + 22) % 22; i > 0; --i) s += "key Space\n";
    return s + "key F5\nframes 1\nsnapshot m5xz.png\n";
}

bool covered(const Image& shot, int x, int y) { return shot.at(x, y + VIEW_TOP) != 0; }

// Pixels covered in one shot and not in the other, and the count covered in `reference`.
struct Difference {
    int missing = 0, extra = 0, reference = 0;
};

Difference compare(const Image& shot, const Image& reference) {
    Difference d;
    for (int y = 0; y < VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) {
            const bool r = covered(reference, x, y), s = covered(shot, x, y);
            d.reference += r;
            d.missing += r && !s;
            d.extra += s && !r;
        }
    return d;
}

}  // namespace

TEST(EndToEndTetrahedron, IntegerModelsCoverTheWholeSilhouetteAcrossBothBands) {
    const std::string dir = make_temp_dir();
    const RunResult r =
        run_headless("open " + source_path("assets/torus.3ds") + "\n" + tetrahedron_script({1, 2, 5, 10}),
                     "--screen 830x530", dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image reference = load_png(dir + "/m10.png");
    ASSERT_EQ(reference.width, 830);
    const Difference self = compare(reference, reference);
    // The tetrahedron reaches the top row of the view and most of its height.
    ASSERT_GT(self.reference, VIEW_W * VIEW_H / 5);
    int top_row_pixels = 0;
    for (int x = 0; x < VIEW_W; ++x) top_row_pixels += covered(reference, x, 0);
    ASSERT_GT(top_row_pixels, 0);
    // Model 5 at "p.xy" and "p.xz": the planar coordinates of the corners reach 512, the
    // far edge of the texture.
    for (const char* name : {"m1", "m2", "m5", "m5xz"}) {
        SCOPED_TRACE(name);
        const Image shot = load_png(dir + "/" + name + ".png");
        ASSERT_EQ(shot.width, 830);
        // The fixed-point edges of the integer fillers may round a pixel differently from
        // the float filler along the outline; a missing band would be thousands.
        const Difference d = compare(shot, reference);
        EXPECT_LT(d.missing, VIEW_H * 2) << "of " << d.reference;
        EXPECT_LT(d.extra, VIEW_H * 2) << "of " << d.reference;
    }
}
