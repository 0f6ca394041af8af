// End-to-end: the typeable keys of the former input-method controls, seen through the
// statistics text and the presented panel of the real program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

std::string cube_path() {
    const std::string dir = testdata_dir();
    return dir.empty() ? "" : dir + "/3ds/RotatingCube.3DS";
}

// The `stats` blocks of the output, one per `stats` command.
std::vector<std::string> stats_blocks(const std::string& out) {
    std::vector<std::string> blocks;
    size_t at = 0;
    while ((at = out.find("Unique edges: ", at)) != std::string::npos) {
        const size_t next = out.find("Unique edges: ", at + 1);
        blocks.push_back(out.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = at + 1;
    }
    return blocks;
}

TEST(PanelKeysEndToEnd, KeyLTogglesTheCollidedEdgeLineAndCode0x1EDoesNothing) {
    const std::string model = cube_path();
    if (model.empty()) GTEST_SKIP() << "no test data folder";
    const RunResult r =
        run_headless("stats\nkey 0x1E\nstats\nkey L\nstats\nkey L\nstats\n", "'" + model + "'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> blocks = stats_blocks(r.out);
    ASSERT_EQ(blocks.size(), 4u) << r.out;
    EXPECT_EQ(blocks[0].find("Collided edges: "), std::string::npos) << blocks[0];
    EXPECT_EQ(blocks[1].find("Collided edges: "), std::string::npos) << blocks[1];
    // "Ma Coll Ed" on runs the pass, so its count is shown; switched off, the line goes.
    EXPECT_NE(blocks[2].find("Collided edges: "), std::string::npos) << blocks[2];
    EXPECT_EQ(blocks[3].find("Collided edges: "), std::string::npos) << blocks[3];
    // "Srch Chunk" shares the key behind "Ma Coll Ed", so it never switches on.
    for (const std::string& b : blocks) {
        EXPECT_EQ(b.find("Separate chunks count: "), std::string::npos) << b;
    }
}

TEST(PanelKeysEndToEnd, KeyGChangesOnlyTheNextMEditOptionOnThePanel) {
    const std::string model = cube_path();
    if (model.empty()) GTEST_SKIP() << "no test data folder";
    const std::string dir = make_temp_dir();
    const RunResult r = run_headless("frames 1\nsnapshot " + dir +
                                         "/before.png\nkey G\n"
                                         "frames 1\nsnapshot " +
                                         dir + "/after.png\n",
                                     "'" + model + "'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image before = load_png(dir + "/before.png");
    const Image after = load_png(dir + "/after.png");
    ASSERT_EQ(before.width, 1280);
    ASSERT_EQ(after.width, 1280);
    // 1280 x 1024 screen: the panel window sits at (848, 0), 400 x 250.
    constexpr int PANEL_X = 848;
    EXPECT_EQ(before.at(PANEL_X + 2, 2), 0x00FF00u);  // the "rotary" frame
    int changed = 0;
    for (int y = 0; y < 250; ++y)
        for (int x = 0; x < 400; ++x) {
            if (before.at(PANEL_X + x, y) == after.at(PANEL_X + x, y)) continue;
            ++changed;
            // "NextM edit" is at (258, 122); its option text at (351, 122), 32 x 16.
            ASSERT_GE(x, 351) << x << "," << y;
            ASSERT_LT(x, 383) << x << "," << y;
            ASSERT_GE(y, 122) << x << "," << y;
            ASSERT_LT(y, 138) << x << "," << y;
        }
    EXPECT_GT(changed, 0);  // "off " became "on  "
}

}  // namespace
