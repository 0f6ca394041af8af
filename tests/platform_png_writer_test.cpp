/*
 * Checks the PNG writer by decoding its output with libpng and comparing size, format and bytes.
 * The decoder asks for no conversions, so the values it returns are those stored in the file.
 * Failed writes are checked by the return value and, for the refused empty image, by the absence
 * of a file.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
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

DecodedPng read_png(const std::string& path) {
    DecodedPng out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Libpng reports errors by jumping back here with a nonzero value, after which the structures
    // and the file still have to be released.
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
    // The row size is known only after the header is read; for the 3-pixel RGB image it is 3 * 3 =
    // 9 bytes. Each buffer must hold a full row for png_read_row.
    out.rows.assign(out.height, std::vector<png_byte>(png_get_rowbytes(png, info)));
    for (auto& row : out.rows) png_read_row(png, row.data(), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    out.ok = true;
    return out;
}

}  // namespace

TEST(PngWriter, WritesAnRgbImageThatReadsBackPixelForPixel) {
    platform::ClientImage image;
    image.width = 3;
    image.height = 2;
    // Pixels run row by row from the top with red in the high colour byte, so 0x00FF0000 must come
    // back as 255, 0, 0.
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
    // The image itself has a size and a pixel, so the missing folder is what makes this write
    // fail.
    EXPECT_FALSE(platform::write_png_rgb(dir + "/no/such/dir.png", image));
}
