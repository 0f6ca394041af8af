/*
 * Writes images with two PNG writers and decodes them again with libpng to compare pixels. The
 * output of write_png_rgb is first checked against hand-written rows and then serves as the
 * reference for write_png_rgb_in_strips, which hands its jobs to a runner supplied by the caller.
 * Different runners must give the same pixels and the same file bytes. Both writers must return
 * false for an empty image and for a missing folder.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "platform/png_writer.h"
#include "test_support.h"

namespace {

struct DecodedPng {
    bool ok = false;
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = 0;
    std::vector<std::vector<png_byte>> rows;
};

// ok becomes true after the last read has succeeded, so a missing or damaged file comes back with
// ok false.
DecodedPng read_png(const std::string& path) {
    DecodedPng out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handlers given, libpng reports an error by jumping back here, where setjmp
    // then returns non-zero. This branch has to release the reader and the file, since the code
    // after the failing call is skipped.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        out.ok = false;
        return out;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    out.bit_depth = png_get_bit_depth(png, info);
    out.colour_type = png_get_color_type(png, info);
    out.rows.assign(out.height, std::vector<png_byte>(png_get_rowbytes(png, info)));
    for (auto& row : out.rows) png_read_row(png, row.data(), nullptr);
    // Reads on to the end chunk, so damage after the last row also counts as a failure.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    out.ok = true;
    return out;
}

}  // namespace

// A pixel is 0x00RRGGBB and becomes three bytes, red first: 0xFF123456 is written as 0x12, 0x34,
// 0x56.
TEST(PngWriter, WritesAnRgbImageThatReadsBackPixelForPixel) {
    platform::ClientImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF123456, 0x00FFFFFF, 0x00000000};
    std::string path = make_temp_dir() + "/shot.png";
    ASSERT_TRUE(platform::write_png_rgb(path, image));
    DecodedPng png = read_png(path);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, 3u);
    EXPECT_EQ(png.height, 2u);
    EXPECT_EQ(png.bit_depth, 8);
    EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_RGB);
    const std::vector<std::vector<png_byte>> want = {
        {255, 0, 0, 0, 255, 0, 0, 0, 255},
        {0x12, 0x34, 0x56, 255, 255, 255, 0, 0, 0},  // the unused top byte is dropped
    };
    EXPECT_EQ(png.rows, want);
}

TEST(PngWriter, FailsWithoutLeavingAFile) {
    platform::ClientImage empty;
    std::string dir = make_temp_dir();
    EXPECT_FALSE(platform::write_png_rgb(dir + "/empty.png", empty));
    EXPECT_EQ(std::fopen((dir + "/empty.png").c_str(), "rb"), nullptr);

    platform::ClientImage image;
    image.width = 1;
    image.height = 1;
    image.pixels = {0};
    EXPECT_FALSE(platform::write_png_rgb(dir + "/no/such/dir.png", image));
}

namespace {

// c is an int so that EOF stays distinct from the byte 255. A missing file gives an empty vector.
std::vector<uint8_t> file_bytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(uint8_t(c));
    std::fclose(file);
    return bytes;
}

// The seed is fixed, so the same arguments give the same pixels. In every group of eight rows the
// first flat_rows are one colour: 3 makes rows 0 to 2, 8 to 10 and so on flat, and 0 leaves all
// noise.
platform::ClientImage noise_image(int width, int height, uint32_t flat_rows) {
    platform::ClientImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(size_t(width) * height);
    uint32_t x = 12345;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        x = x * 1103515245u + 12345u;
        // Some rows of one colour, so that long matches and short literals both occur.
        image.pixels[i] = (i / size_t(width)) % 8 < flat_rows ? 0x00203040u : x;
    }
    return image;
}

}  // namespace

TEST(PngWriter, StripsDecodeToThePixelsOfTheWholeImageWhateverRunsThem) {
    // Each of the three runners calls job once for every number below n and returns after all
    // calls have ended: in order, in reverse, and on threads of their own.
    const platform::ShareRunner in_order = [](int n, const std::function<void(int)>& job) {
        for (int k = 0; k < n; ++k) job(k);
    };
    const platform::ShareRunner backwards = [](int n, const std::function<void(int)>& job) {
        for (int k = n - 1; k >= 0; --k) job(k);
    };
    const platform::ShareRunner threads = [](int n, const std::function<void(int)>& job) {
        std::vector<std::thread> running;
        for (int k = 0; k < n; ++k) running.emplace_back(job, k);
        // Joining here keeps the writer from going on before the strips are ready; destroying a
        // thread unjoined would end the process.
        for (std::thread& t : running) t.join();
    };
    struct Case {
        int width, height;
    };
    const int rows = platform::PNG_STRIP_ROWS;
    // The heights probe the strip borders: a single row, exactly one strip, two strips plus one
    // row, and three strips less one row.
    const Case cases[] = {{1, 1}, {3, 2}, {7, rows}, {5, 2 * rows + 1}, {200, 3 * rows - 1}, {1280, 130}};
    const std::string dir = make_temp_dir();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const platform::ClientImage image = noise_image(c.width, c.height, 3);
        ASSERT_TRUE(platform::write_png_rgb(dir + "/whole.png", image));
        const DecodedPng whole = read_png(dir + "/whole.png");
        ASSERT_TRUE(whole.ok);
        std::vector<uint8_t> first_bytes;
        for (const platform::ShareRunner* run : {&in_order, &backwards, &threads}) {
            ASSERT_TRUE(platform::write_png_rgb_in_strips(dir + "/strips.png", image, *run));
            const DecodedPng strips = read_png(dir + "/strips.png");
            ASSERT_TRUE(strips.ok);
            EXPECT_EQ(strips.width, whole.width);
            EXPECT_EQ(strips.colour_type, PNG_COLOR_TYPE_RGB);
            EXPECT_EQ(strips.rows, whole.rows);
            const std::vector<uint8_t> bytes = file_bytes(dir + "/strips.png");
            // The in-order runner's file becomes the yardstick for the other two. It is not
            // compared with whole.png byte for byte, since just the decoded image has to agree
            // there.
            if (first_bytes.empty()) first_bytes = bytes;
            EXPECT_EQ(bytes, first_bytes);  // the bytes do not depend on the runner
        }
    }
}

// The second image is valid, so the missing folder alone causes that failure.
TEST(PngWriter, StripsFailWithoutLeavingAFile) {
    const platform::ShareRunner in_order = [](int n, const std::function<void(int)>& job) {
        for (int k = 0; k < n; ++k) job(k);
    };
    const std::string dir = make_temp_dir();
    EXPECT_FALSE(platform::write_png_rgb_in_strips(dir + "/empty.png", platform::ClientImage{}, in_order));
    EXPECT_EQ(std::fopen((dir + "/empty.png").c_str(), "rb"), nullptr);
    EXPECT_FALSE(platform::write_png_rgb_in_strips(dir + "/no/such/dir.png", noise_image(4, 4, 0), in_order));
}
