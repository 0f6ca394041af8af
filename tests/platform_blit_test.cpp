/*
 * Checks that copies and fills stay inside the client image. The blit test works out, pixel by
 * pixel, what an unclipped copy would put in an 8 x 8 image and compares that with the result. The
 * fill test goes through a do-nothing backend that exists only to own a small image, since
 * fill_rect is called on a backend object.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"

using platform::blit;
using platform::ClientImage;

namespace {

ClientImage image_of(int w, int h) {
    ClientImage image;
    image.width = w;
    image.height = h;
    image.pixels.assign(size_t(w) * h, 0);
    return image;
}

// Source pixel (x, y) of a stride-16 bitmap holds 0x1000 * y + x + 1.
std::vector<uint32_t> numbered_source() {
    // The + 1 keeps source pixel (0, 0) from being 0, the value that marks an untouched image
    // pixel.
    std::vector<uint32_t> src(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) src[y * 16 + x] = 0x1000u * y + x + 1;
    return src;
}

}  // namespace

TEST(Blit, ClipsOnEverySideAndShiftsTheSourceWithTheCut) {
    struct Case {
        int src_x, src_y, w, h, dst_x, dst_y;
    };
    const Case cases[] = {
        {0, 0, 4, 4, 2, 2},                     // inside
        {1, 2, 6, 6, -3, -2},                   // cut on the left and the top
        {0, 0, 8, 8, 5, 6},                     // cut on the right and the bottom
        {2, 3, 12, 12, -2, -1},                 // larger than the image on every side
        {0, 0, 4, 4, 8, 0},                     // just off the right
        {0, 0, 4, 4, 0, -4},                    // just off the top
        {0, 0, 0, 5, 1, 1},                     // empty
        {0, 0, 3, 3, -2147483647, 2147483600},  // far outside, no overflow
    };
    std::vector<uint32_t> src = numbered_source();
    for (const Case& c : cases) {
        ClientImage image = image_of(8, 8);
        blit(image, src.data(), 16, c.src_x, c.src_y, c.w, c.h, c.dst_x, c.dst_y);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // 64 bits are needed for the far-outside case: 1 - (-2147483647) is already
                // 2147483648, one more than an int holds.
                int64_t dx = int64_t(x) - c.dst_x, dy = int64_t(y) - c.dst_y;
                bool covered = dx >= 0 && dx < c.w && dy >= 0 && dy < c.h;
                // The source is indexed only for covered pixels, so the index stays in range. In
                // the second case image pixel (0, 0) has dx = 3 and dy = 2, which gives source
                // pixel (4, 4), value 0x4005.
                uint32_t want = covered ? src[(c.src_y + dy) * 16 + c.src_x + dx] : 0;
                ASSERT_EQ(image.pixels[y * 8 + x], want)
                    << "case dst " << c.dst_x << "," << c.dst_y << " at " << x << "," << y;
            }
        }
    }
}

namespace {
struct TestBackend : platform::Backend {
    // create_window does nothing here, so the constructor must give the image its size and pixels
    // before a fill.
    TestBackend() {
        image_.width = 5;
        image_.height = 4;
        image_.pixels.assign(20, 0);
    }
    void screen_size(int&, int&) override {}
    bool create_window(const char*, int, int) override { return true; }
    void destroy_window() override {}
    void show() override {}
    std::optional<std::string> open_file_dialog(const std::vector<platform::FileFilter>&,
                                                std::string&) override {
        return std::nullopt;
    }
    void message_box(const char*) override {}
    bool peek_message() override { return false; }
    platform::Message get_message() override { return {}; }
    void post_quit(int) override {}
    void invalidate() override {}
    void sleep_ms(int) override {}
};
}  // namespace

TEST(FillRect, FillsOnlyThePartInsideTheImage) {
    TestBackend backend;
    // The rectangle spans x = -2 .. 1 and y = 2 .. 11; in the 5 x 4 image that leaves columns 0
    // and 1 of rows 2 and 3.
    backend.fill_rect(-2, 2, 4, 10, 0xABCDEF);
    const std::vector<uint32_t>& p = backend.client_image().pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(p[y * 5 + x], (x < 2 && y >= 2) ? 0xABCDEFu : 0u) << x << "," << y;
    // A negative width and a start just past the right edge must both draw nothing. Unclipped, x =
    // 5 of row 0 would land on x = 0 of row 1, so checking rows 0 and 1 catches it; the rows below
    // still hold the first fill.
    backend.fill_rect(0, 0, -1, 3, 1);
    backend.fill_rect(5, 0, 3, 3, 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(p[y * 5 + x], 0u);
}
