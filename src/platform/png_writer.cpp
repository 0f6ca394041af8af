// PNG writing through libpng, and in strips through zlib (the compressor libpng uses).
// libpng reports errors by longjmp, so the function that calls setjmp owns nothing with a
// destructor that the jump could skip.
#include "platform/png_writer.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "platform/platform.h"

namespace platform {

namespace {

// Encodes to an open FILE; the row buffer belongs to the caller.
bool encode(FILE* file, const ClientImage& image, std::vector<png_byte>& row) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Snapshots are taken often by tests; fast compression keeps them cheap.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        const uint32_t* src = image.pixels.data() + size_t(y) * size_t(image.width);
        for (int x = 0; x < image.width; ++x) {
            row[size_t(x) * 3 + 0] = png_byte(src[x] >> 16);
            row[size_t(x) * 3 + 1] = png_byte(src[x] >> 8);
            row[size_t(x) * 3 + 2] = png_byte(src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// One strip of write_png_rgb_in_strips: its IDAT chunk whole (length, type, the deflate
// blocks of its rows, CRC), and the Adler-32 of its filtered rows for the stream's end.
struct Strip {
    std::vector<uint8_t> chunk;
    uLong adler = 1;
    size_t filtered_bytes = 0;
    bool ok = false;
};

void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}

// A whole chunk: length, type, data, CRC over type and data.
std::vector<uint8_t> make_chunk(const char type[4], const uint8_t* data, size_t size) {
    std::vector<uint8_t> chunk(12 + size);
    put_u32(chunk, 0, uint32_t(size));
    std::copy(type, type + 4, chunk.begin() + 4);
    if (size) std::copy(data, data + size, chunk.begin() + 8);
    put_u32(chunk, 8 + size, uint32_t(crc32(0, chunk.data() + 4, uInt(4 + size))));
    return chunk;
}

// Rows [first, end) filtered with Up and deflated into raw deflate blocks that end on a
// byte boundary: a sync flush after every strip but the last, which finishes the stream.
// Up with run-length matches only compresses these pictures (dark backgrounds, flat
// panels, smooth shading) as well as Sub with level 1 does, and faster.
void compress_strip(const ClientImage& image, int first, int end, bool last, Strip& strip) {
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    const size_t row_bytes = 1 + size_t(image.width) * 3;
    strip.filtered_bytes = row_bytes * size_t(end - first);
    // deflateBound covers a finished stream; a sync flush adds at most an empty block.
    std::vector<uint8_t> blocks(deflateBound(&z, uLong(strip.filtered_bytes)) + 16);
    z.next_out = blocks.data();
    z.avail_out = uInt(blocks.size());
    // One filtered row at a time: deflate keeps what it needs of the rows before.
    std::vector<uint8_t> row(row_bytes);
    row[0] = PNG_FILTER_VALUE_UP;
    int status = Z_OK;
    for (int y = first; y < end && status == Z_OK; ++y) {
        const uint32_t* src = image.pixels.data() + size_t(y) * size_t(image.width);
        const uint32_t* above = y > 0 ? src - image.width : nullptr;
        for (int x = 0; x < image.width; ++x) {
            const uint32_t p = src[x], q = above ? above[x] : 0;
            uint8_t* out = row.data() + 1 + size_t(x) * 3;
            out[0] = uint8_t((p >> 16) - (q >> 16));
            out[1] = uint8_t((p >> 8) - (q >> 8));
            out[2] = uint8_t(p - q);
        }
        strip.adler = adler32(strip.adler, row.data(), uInt(row_bytes));
        z.next_in = row.data();
        z.avail_in = uInt(row_bytes);
        const int flush = y + 1 < end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        status = deflate(&z, flush);
        if (status == Z_STREAM_END && flush == Z_FINISH) status = Z_OK;
        if (z.avail_in != 0) status = Z_BUF_ERROR;
    }
    const size_t size = blocks.size() - z.avail_out;
    deflateEnd(&z);
    if (status != Z_OK) return;
    strip.chunk = make_chunk("IDAT", blocks.data(), size);
    strip.ok = true;
}

bool write_all(FILE* file, const std::vector<uint8_t>& bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

}  // namespace

bool write_png_rgb(const std::string& path, const ClientImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height))
        return false;
    ignore_file_size_signal();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    std::vector<png_byte> row(size_t(image.width) * 3);
    bool ok = encode(file, image, row);
    ok = std::fclose(file) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

bool write_png_rgb_in_strips(const std::string& path, const ClientImage& image, const ShareRunner& run) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height))
        return false;
    const int strip_count = (image.height + PNG_STRIP_ROWS - 1) / PNG_STRIP_ROWS;
    std::vector<Strip> strips(static_cast<size_t>(strip_count));
    run(strip_count, [&](int k) {
        const int first = k * PNG_STRIP_ROWS, end = std::min(image.height, first + PNG_STRIP_ROWS);
        compress_strip(image, first, end, k == strip_count - 1, strips[size_t(k)]);
    });
    uLong adler = strips[0].adler;
    for (size_t k = 0; k < strips.size(); ++k) {
        if (!strips[k].ok) return false;
        if (k > 0) adler = adler32_combine(adler, strips[k].adler, z_off_t(strips[k].filtered_bytes));
    }

    uint8_t header[13] = {};
    std::vector<uint8_t> field(4);
    put_u32(field, 0, uint32_t(image.width));
    std::copy(field.begin(), field.end(), header);
    put_u32(field, 0, uint32_t(image.height));
    std::copy(field.begin(), field.end(), header + 4);
    header[8] = 8;                                // bits per channel
    header[9] = PNG_COLOR_TYPE_RGB;               // compression, filter and interlace methods 0
    const uint8_t zlib_header[2] = {0x78, 0x01};  // deflate, 32K window, fastest level
    put_u32(field, 0, uint32_t(adler));

    ignore_file_size_signal();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    bool ok = std::fwrite(SIGNATURE, 1, sizeof SIGNATURE, file) == sizeof SIGNATURE &&
              write_all(file, make_chunk("IHDR", header, sizeof header)) &&
              write_all(file, make_chunk("IDAT", zlib_header, sizeof zlib_header));
    for (size_t k = 0; ok && k < strips.size(); ++k) ok = write_all(file, strips[k].chunk);
    ok = ok && write_all(file, make_chunk("IDAT", field.data(), field.size())) &&
         write_all(file, make_chunk("IEND", nullptr, 0));
    ok = std::fclose(file) == 0 && ok;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace platform
