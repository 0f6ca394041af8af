// One forward pass over a glTF file's JSON with an explicit stack of open containers: the
// nesting depth, and the "uri" and "byteLength" of every entry of the top-level "buffers".
#include <cstring>

#include "objfiles/gltf_json_scan.h"

namespace {

// One open container on the scan's stack. `expect_key` is set when an object opens and after each
// comma in it, and cleared once a key is read; that is how the scan tells a key string from a
// value string. In arrays it stays false.
struct Frame {
    bool is_object;
    bool expect_key;
    std::string key;  // the member being read; kept only where buffers are looked for
};

constexpr size_t KEYED_LEVELS = 3;  // root object, "buffers" array, one buffer object

bool is_json_space(uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Quotes and opening brackets end a scalar too, so after malformed text such as `12"uri"` the
// string is still scanned as a string.
bool ends_scalar(uint8_t c) {
    return is_json_space(c) || c == ',' || c == ']' || c == '}' || c == ':' || c == '"' || c == '[' ||
           c == '{';
}

int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends one code point as one to four bytes: 0x20AC takes the third branch and becomes E2 82 AC.
// An unpaired surrogate is not rejected; it is encoded in three bytes like its neighbours.
void put_utf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The four hex digits at p as a code unit, or -1.
int32_t code_unit(const uint8_t* p, const uint8_t* end) {
    if (end - p < 4) return -1;
    int32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = hex_digit(p[i]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// The string whose opening quote is at p; returns the position after its closing quote
// (or the end). With `out`, its text with the escapes resolved.
const uint8_t* read_string(const uint8_t* p, const uint8_t* end, std::string* out) {
    ++p;
    while (p < end) {
        const uint8_t c = *p;
        if (c == '"') return p + 1;
        if (c != '\\') {
            if (out) *out += static_cast<char>(c);
            ++p;
            continue;
        }
        // A backslash as the last byte has no escape character to read, so the string counts as
        // unterminated.
        if (end - p < 2) return end;
        const uint8_t e = p[1];
        p += 2;
        if (e != 'u') {
            // The two arrays run in parallel, so the position found in FROM picks the result in
            // TO. strchr also matches the terminator, hence the test for a zero byte. Unknown
            // escapes add nothing.
            static const char FROM[] = "\"\\/bfnrt", TO[] = "\"\\/\b\f\n\r\t";
            const char* hit = std::strchr(FROM, e);
            if (out && hit && e != 0) *out += TO[hit - FROM];
            continue;
        }
        int32_t unit = code_unit(p, end);
        if (unit < 0) continue;
        p += 4;
        uint32_t code = static_cast<uint32_t>(unit);
        if (code >= 0xD800 && code < 0xDC00 && end - p >= 6 && p[0] == '\\' && p[1] == 'u') {
            const int32_t low = code_unit(p + 2, end);
            if (low >= 0xDC00 && low < 0xE000) {
                // A surrogate pair gives one code point: D83D DE00 is 0x10000 + (0x3D << 10) +
                // 0x200 = 0x1F600. Without a valid low half, p stays put and the next escape is
                // read on its own.
                code = 0x10000 + ((code - 0xD800) << 10) + static_cast<uint32_t>(low - 0xDC00);
                p += 6;
            }
        }
        if (out) put_utf8(*out, code);
    }
    return end;
}

// Accepts plain digits alone: a sign, fraction or exponent gives false, and `value` may then hold
// the digits read so far.
bool parse_length(const uint8_t* p, const uint8_t* end, uint64_t& value) {
    if (p == end) return false;
    value = 0;
    for (; p < end; ++p) {
        if (*p < '0' || *p > '9') return false;
        const uint64_t digit = *p - '0';
        // The test comes before the multiplication, so nothing wraps; once at UINT64_MAX the value
        // stays there through further digits.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    return true;
}

}  // namespace

GltfJsonScan scan_gltf_json(const uint8_t* text, size_t size, uint32_t depth_limit) {
    GltfJsonScan scan;
    std::vector<Frame> stack;
    const uint8_t* p = text;
    const uint8_t* end = text + size;

    // Inside one object of the top-level "buffers" array.
    auto in_buffer_entry = [&] {
        // The root's key is still "buffers" here because a key is cleared only when its value
        // ends, which for the array is its closing bracket.
        return stack.size() == KEYED_LEVELS && stack[0].is_object && stack[0].key == "buffers" &&
               !stack[1].is_object && stack[2].is_object;
    };
    // Forgets the finished member's key, so a stray second value, as in {"uri":"a" "b"}, is not
    // taken for that member.
    auto after_value = [&] {
        if (!stack.empty() && stack.back().is_object) stack.back().key.clear();
    };

    while (p < end) {
        const uint8_t c = *p;
        if (is_json_space(c) || c == ':') {
            ++p;
        } else if (c == ',') {
            if (!stack.empty() && stack.back().is_object) stack.back().expect_key = true;
            ++p;
        } else if (c == '{' || c == '[') {
            // Tested before the push, so the stack never exceeds the limit; entries found up to
            // here stay in the result.
            if (stack.size() >= depth_limit) {
                scan.depth = depth_limit + 1;
                scan.too_deep = true;
                return scan;
            }
            // The object about to open will be level three. Adding its entry now means
            // `scan.buffers.back()` is the right one whenever in_buffer_entry() holds.
            if (c == '{' && stack.size() == 2 && stack[0].is_object && stack[0].key == "buffers" &&
                !stack[1].is_object)
                scan.buffers.emplace_back();
            stack.push_back(Frame{c == '{', c == '{', {}});
            if (stack.size() > scan.depth) scan.depth = static_cast<uint32_t>(stack.size());
            ++p;
        } else if (c == '}' || c == ']') {
            // Either closer pops whatever is open, without matching its kind. The closed container
            // was itself a value, so after_value() then acts on its parent.
            if (!stack.empty()) stack.pop_back();
            after_value();
            ++p;
        } else if (c == '"') {
            Frame* top = stack.empty() ? nullptr : &stack.back();
            if (top && top->is_object && top->expect_key) {
                top->expect_key = false;
                top->key.clear();
                p = read_string(p, end, stack.size() <= KEYED_LEVELS ? &top->key : nullptr);
            } else if (in_buffer_entry() && stack.back().key == "uri") {
                GltfBufferEntry& entry = scan.buffers.back();
                // A repeated "uri" replaces the earlier text instead of extending it.
                entry.uri.clear();
                p = read_string(p, end, &entry.uri);
                entry.has_uri = true;
                after_value();
            } else {
                p = read_string(p, end, nullptr);
                after_value();
            }
        } else {
            const uint8_t* begin = p;
            while (p < end && !ends_scalar(*p)) ++p;
            if (p == begin) ++p;  // a byte no JSON value starts with
            if (in_buffer_entry() && stack.back().key == "byteLength") {
                GltfBufferEntry& entry = scan.buffers.back();
                // With a repeated "byteLength" the last scalar decides, even if it is not a plain
                // number. A quoted length goes through the string branch and is ignored.
                entry.has_byte_length = parse_length(begin, p, entry.byte_length);
            }
            after_value();
        }
    }
    return scan;
}

// `offset` and `length` are set only when the result is true.
bool glb_json_chunk(const uint8_t* data, size_t size, size_t& offset, size_t& length) {
    // 12-byte header (magic, version, total length), then the chunk's u32 length and type.
    if (size < 20 || std::memcmp(data + 16, "JSON", 4) != 0) return false;
    const uint32_t stated = static_cast<uint32_t>(data[12]) | static_cast<uint32_t>(data[13]) << 8 |
                            static_cast<uint32_t>(data[14]) << 16 | static_cast<uint32_t>(data[15]) << 24;
    offset = 20;
    // Clamped so that offset + length stays within the data: with 120 bytes and a stated 500, the
    // length is 100.
    length = stated < size - offset ? stated : size - offset;
    return true;
}
