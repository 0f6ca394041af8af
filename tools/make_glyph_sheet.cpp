// Font converter: turns an 8 x 16 PSF console font (version 1 or 2, with or without a
// Unicode table) into src/platform/glyph_sheet.cpp, the program's built-in glyph sheet.
//
// Usage: make_glyph_sheet FONT.psf NOTICE.txt [OUTPUT.cpp]
//   FONT.psf    the font, uncompressed ("-" reads standard input, so a gzipped font can
//               be fed through zcat)
//   NOTICE.txt  the font's copyright and licence text, copied as a comment to the top
//   OUTPUT.cpp  where to write (standard output when omitted)
//
// The committed sheet was made from the Terminus 16-row console font of Debian's
// console-setup-linux package, with the font's section of its copyright.fonts as notice:
//   zcat /usr/share/doc/console-setup-linux/copyright.fonts.gz |
//     sed -n '/^Terminus Font is licensed/,/OTHER DEALINGS IN THE FONT SOFTWARE\./p' >notice.txt
//   zcat /usr/share/consolefonts/Uni2-Terminus16.psf.gz |
//     make_glyph_sheet - notice.txt src/platform/glyph_sheet.cpp
//
// Codes 32 .. 126 get the glyphs the font maps to those ASCII characters (through its
// Unicode table when it has one, else glyph index = code); every other code is blank.
// Standard library only, so that regenerating needs no font tools.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 8;
constexpr int HEIGHT = 16;
constexpr int CODES = 256;
constexpr int FIRST_CODE = 32, LAST_CODE = 126;

struct Font {
    uint32_t glyph_count = 0;
    uint32_t bytes_per_glyph = 0;
    std::vector<uint8_t> glyphs;  // glyph_count * bytes_per_glyph
    // glyph index of each code 0 .. 255, -1 when the font has none for it
    std::vector<long> glyph_of_code = std::vector<long>(CODES, -1);
};

uint32_t read_u32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}

void map_code(Font& font, uint32_t codepoint, uint32_t glyph) {
    // The first glyph that claims a code wins.
    if (codepoint < CODES && font.glyph_of_code[codepoint] < 0) {
        font.glyph_of_code[codepoint] = long(glyph);
    }
}

bool parse_psf1(const std::vector<uint8_t>& d, Font& font, std::string& error) {
    const uint8_t mode = d[2];
    font.glyph_count = (mode & 0x01) ? 512 : 256;
    font.bytes_per_glyph = d[3];
    if (font.bytes_per_glyph != HEIGHT) {
        error = "glyphs are not 16 rows high";
        return false;
    }
    const size_t glyph_bytes = size_t(font.glyph_count) * font.bytes_per_glyph;
    if (d.size() < 4 + glyph_bytes) {
        error = "file ends inside the glyphs";
        return false;
    }
    font.glyphs.assign(d.begin() + 4, d.begin() + 4 + long(glyph_bytes));
    const bool has_table = (mode & 0x06) != 0;
    if (!has_table) {
        for (uint32_t c = 0; c < CODES && c < font.glyph_count; ++c) map_code(font, c, c);
        return true;
    }
    // Unicode table: per glyph, 16-bit code points, 0xFFFE starts multi-character
    // sequences (ignored here), 0xFFFF ends the glyph's entry.
    size_t at = 4 + glyph_bytes;
    for (uint32_t g = 0; g < font.glyph_count; ++g) {
        bool in_sequence = false;
        while (true) {
            if (at + 2 > d.size()) {
                error = "file ends inside the Unicode table";
                return false;
            }
            const uint32_t u = uint32_t(d[at]) | uint32_t(d[at + 1]) << 8;
            at += 2;
            if (u == 0xFFFF) break;
            if (u == 0xFFFE) {
                in_sequence = true;
                continue;
            }
            if (!in_sequence) map_code(font, u, g);
        }
    }
    return true;
}

bool parse_psf2(const std::vector<uint8_t>& d, Font& font, std::string& error) {
    if (d.size() < 32) {
        error = "file ends inside the header";
        return false;
    }
    const uint32_t header_size = read_u32(d, 8);
    const uint32_t flags = read_u32(d, 12);
    font.glyph_count = read_u32(d, 16);
    font.bytes_per_glyph = read_u32(d, 20);
    const uint32_t height = read_u32(d, 24);
    const uint32_t width = read_u32(d, 28);
    if (width != WIDTH || height != HEIGHT || font.bytes_per_glyph != HEIGHT) {
        error = "glyphs are not 8 x 16";
        return false;
    }
    if (font.glyph_count > 65536 || header_size > d.size()) {
        error = "header does not fit the file";
        return false;
    }
    const size_t glyph_bytes = size_t(font.glyph_count) * font.bytes_per_glyph;
    if (d.size() - header_size < glyph_bytes) {
        error = "file ends inside the glyphs";
        return false;
    }
    font.glyphs.assign(d.begin() + header_size, d.begin() + long(header_size + glyph_bytes));
    if ((flags & 1) == 0) {
        for (uint32_t c = 0; c < CODES && c < font.glyph_count; ++c) map_code(font, c, c);
        return true;
    }
    // Unicode table in UTF-8: per glyph, characters, 0xFE starts sequences, 0xFF ends.
    size_t at = header_size + glyph_bytes;
    for (uint32_t g = 0; g < font.glyph_count; ++g) {
        bool in_sequence = false;
        while (true) {
            if (at >= d.size()) {
                error = "file ends inside the Unicode table";
                return false;
            }
            const uint8_t b = d[at++];
            if (b == 0xFF) break;
            if (b == 0xFE) {
                in_sequence = true;
                continue;
            }
            uint32_t u = b;
            int extra = 0;
            if (b >= 0xF0) {
                u = b & 0x07;
                extra = 3;
            } else if (b >= 0xE0) {
                u = b & 0x0F;
                extra = 2;
            } else if (b >= 0xC0) {
                u = b & 0x1F;
                extra = 1;
            }
            for (int i = 0; i < extra; ++i) {
                if (at >= d.size()) {
                    error = "file ends inside the Unicode table";
                    return false;
                }
                u = (u << 6) | (d[at++] & 0x3F);
            }
            if (!in_sequence) map_code(font, u, g);
        }
    }
    return true;
}

bool parse_psf(const std::vector<uint8_t>& d, Font& font, std::string& error) {
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) return parse_psf1(d, font, error);
    if (d.size() >= 4 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
        return parse_psf2(d, font, error);
    }
    error = "not a PSF font (uncompress it first)";
    return false;
}

std::string describe(int code) {
    if (code == '\\') return "'\\\\'";
    if (code == '\'') return "'\\''";
    return std::string("'") + char(code) + "'";
}

void write_sheet(std::ostream& out, const Font& font, const std::string& notice) {
    out << "// Generated by tools/make_glyph_sheet.cpp from an 8 x 16 PSF console font; do not\n"
           "// edit. The glyph shapes come from the font, whose notice follows.\n"
           "//\n";
    std::istringstream lines(notice);
    std::string line;
    while (std::getline(lines, line)) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
        out << (line.empty() ? "//" : "// " + line) << "\n";
    }
    out << "\n#include \"platform/glyph_sheet.h\"\n\n"
           "namespace platform {\n\n"
           "const uint8_t GLYPH_SHEET[GLYPH_COUNT][GLYPH_HEIGHT] = {\n";
    char hex[8];
    for (int code = 0; code < CODES; ++code) {
        const long g = font.glyph_of_code[code];
        const bool drawn = code >= FIRST_CODE && code <= LAST_CODE && g >= 0;
        if (!drawn) {
            out << "    {},  // " << code << "\n";
            continue;
        }
        out << "    {";
        for (int r = 0; r < HEIGHT; ++r) {
            std::snprintf(hex, sizeof hex, "0x%02X", font.glyphs[size_t(g) * font.bytes_per_glyph + r]);
            out << hex << (r + 1 < HEIGHT ? (r == 7 ? ",\n     " : ", ") : "");
        }
        out << "},  // " << code << " " << describe(code) << "\n";
    }
    out << "};\n\n}  // namespace platform\n";
}

bool read_all(const std::string& path, std::vector<uint8_t>& bytes) {
    if (path == "-") {
        bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return true;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: make_glyph_sheet FONT.psf NOTICE.txt [OUTPUT.cpp]\n";
        return 2;
    }
    std::vector<uint8_t> font_bytes, notice_bytes;
    if (!read_all(argv[1], font_bytes)) {
        std::cerr << "make_glyph_sheet: can't read " << argv[1] << "\n";
        return 1;
    }
    if (!read_all(argv[2], notice_bytes) || notice_bytes.empty()) {
        std::cerr << "make_glyph_sheet: can't read the notice " << argv[2] << "\n";
        return 1;
    }
    Font font;
    std::string error;
    if (!parse_psf(font_bytes, font, error)) {
        std::cerr << "make_glyph_sheet: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    for (int code = FIRST_CODE; code <= LAST_CODE; ++code) {
        if (font.glyph_of_code[code] < 0) {
            std::cerr << "make_glyph_sheet: the font has no glyph for code " << code << "\n";
            return 1;
        }
    }
    const std::string notice(notice_bytes.begin(), notice_bytes.end());
    if (argc == 4) {
        std::ofstream out(argv[3], std::ios::binary);
        write_sheet(out, font, notice);
        if (!out) {
            std::cerr << "make_glyph_sheet: can't write " << argv[3] << "\n";
            return 1;
        }
    } else {
        write_sheet(std::cout, font, notice);
    }
    return 0;
}
