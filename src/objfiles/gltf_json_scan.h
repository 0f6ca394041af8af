// A look at a glTF file's JSON before it is parsed: how deep it nests, and what its
// buffers name, so that a file the parser can't survive (arrays nested until the stack is
// gone) or one that names a file it must not read is refused before any of it is parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Real files nest a dozen levels; the parser recurses once per level, and 512 levels stay
// far inside the stack under every build (the sanitizers' frames included).
constexpr uint32_t GLTF_JSON_DEPTH_LIMIT = 512;

struct GltfBufferEntry {
    bool has_uri = false;
    std::string uri;  // JSON escapes resolved, still URL-encoded
    bool has_byte_length = false;
    uint64_t byte_length = 0;  // saturates at 2^64 - 1; a fraction or a sign leaves has_byte_length false
};

struct GltfJsonScan {
    // The deepest nesting of arrays and objects, counted up to depth_limit + 1; the scan
    // stops there, so a file of any depth costs one pass at most.
    uint32_t depth = 0;
    bool too_deep = false;
    std::vector<GltfBufferEntry> buffers;  // the entries of the top-level "buffers" array
};

// One pass over the text, never reading at or beyond text + size. Malformed JSON is not
// judged here (the parser says what is wrong with it); the depth is counted on brackets
// outside strings whatever the rest looks like.
GltfJsonScan scan_gltf_json(const uint8_t* text, size_t size, uint32_t depth_limit);

// The JSON chunk of a binary glTF (.glb): [offset, offset + length) within the file, cut
// at its end; false when the file has no room for the chunk header or the first chunk is
// not JSON.
bool glb_json_chunk(const uint8_t* data, size_t size, size_t& offset, size_t& length);
