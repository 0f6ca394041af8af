// glTF reader: the library parses the JSON (or the binary container) and decodes the
// buffers; the walk of the default scene, the transforms and every accessor read, with
// its bounds checked against its buffer, are ours.
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <new>

#include "objfiles/gltf_json_scan.h"
#include "objfiles/mesh_files.h"
#include "platform/platform.h"

namespace {

// ---- Outside files: only plain relative names inside the file's own folder -----------
//
// The buffers a file names are looked at before the library parses it: each outside one
// must be a plain relative name in the file's folder, a regular file, and of the size the
// file gives it, or the file is refused saying which. Only those files are then shown to
// the library, which reads nothing else (images named by outside files are never read).

struct FolderAccess {
    std::map<std::string, uint64_t> buffers;  // path as the library asks for it -> size
};

// The library's decoding of a URI ("%2E" -> ".", "+" -> " ").
std::string url_decoded(const std::string& uri) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return 0;
    };
    std::string out;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '+') {
            out += ' ';
        } else if (uri[i] == '%' && i + 2 < uri.size()) {
            out += static_cast<char>(hex(uri[i + 1]) << 4 | hex(uri[i + 2]));
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

// The path the library asks for: the folder and the name joined as it joins them.
std::string joined(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool is_plain_relative(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos) return false;
    size_t begin = 0;
    while (begin <= name.size()) {
        size_t slash = name.find('/', begin);
        if (slash == std::string::npos) slash = name.size();
        if (slash - begin == 2 && name.compare(begin, 2, "..") == 0) return false;
        begin = slash + 1;
    }
    return true;
}

const char* kind_name(platform::FileKind kind) {
    switch (kind) {
    case platform::FileKind::Folder: return "a folder";
    case platform::FileKind::Fifo: return "a FIFO";
    case platform::FileKind::Socket: return "a socket";
    case platform::FileKind::Device: return "a device";
    default: return "not a regular file";
    }
}

// Every outside buffer of the scan, checked; "" when all may be read, else why not.
std::string check_buffer_files(const std::vector<GltfBufferEntry>& buffers, const std::string& base_dir,
                               FolderAccess& access) {
    for (const GltfBufferEntry& buffer : buffers) {
        if (!buffer.has_uri || buffer.uri.compare(0, 5, "data:") == 0) continue;
        const std::string name = url_decoded(buffer.uri);
        const std::string quoted = "\"" + shortened(buffer.uri) + "\"";
        if (base_dir.empty())
            return "glTF: buffer " + quoted + " names a file, and this one has no folder to read it from.";
        if (!is_plain_relative(name)) return "glTF: buffer " + quoted + " lies outside the file's folder.";
        const std::string path = joined(base_dir, name);
        const platform::FileInfo info = platform::file_info(path);
        switch (info.kind) {
        case platform::FileKind::Regular: break;
        case platform::FileKind::Missing: return "glTF: buffer file " + quoted + " is not there.";
        case platform::FileKind::Unreachable:
            return "glTF: buffer file " + quoted + " can't be read: " + std::strerror(info.error) + ".";
        default: return "glTF: buffer " + quoted + " is " + kind_name(info.kind) + ", not a file.";
        }
        if (buffer.has_byte_length && info.size != buffer.byte_length)
            return "glTF: buffer file " + quoted + " holds " + std::to_string(info.size) +
                   " bytes, the file says " + std::to_string(buffer.byte_length) + ".";
        access.buffers[path] = info.size;
    }
    return "";
}

bool file_exists(const std::string& path, void* user) {
    return static_cast<FolderAccess*>(user)->buffers.count(path) > 0;
}

// Leaves "~" and variables as they stand, so expansion can't turn a name inside the folder into
// one outside it.
std::string expand_file_path(const std::string& path, void*) { return path; }

bool read_file(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const auto& buffers = static_cast<FolderAccess*>(user)->buffers;
    const auto found = buffers.find(path);
    if (found == buffers.end()) {
        if (err) *err += "not a buffer of the file";
        return false;
    }
    // No more than the size checked: a file that grew since is not read whole.
    std::optional<std::vector<uint8_t>> bytes = platform::read_whole_file(path, found->second);
    if (!bytes || bytes->size() != found->second) {
        if (err) *err += "can't be read";
        return false;
    }
    out->swap(*bytes);
    return true;
}

bool refuse_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed";
    return false;
}

// Images play no part in the mesh: they are never decoded.
bool ignore_image(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*,
                  int, void*) {
    // Reports success, since a false here would make the library fail the whole load over an
    // image.
    return true;
}

// ---- Transforms: 4 x 4, column-major as the file stores them --------------------------

struct Matrix4 {
    // The element at (row, column) is m[column * 4 + row], so the translation sits in m[12], m[13]
    // and m[14].
    double m[16];
};

Matrix4 identity() {
    Matrix4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
    return r;
}

// Gives a x b: applied to a point, b acts first and a second. That is why walk_scene passes the
// parent's transform as `a` and the node's own as `b`.
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            r.m[column * 4 + row] = sum;
        }
    return r;
}

// The node's own transform: its matrix, or translation x rotation x scale.
Matrix4 local_transform(const tinygltf::Node& node) {
    Matrix4 r = identity();
    // A full matrix settles the transform, and scale, rotation and translation are then not looked
    // at. Below, a vector of the wrong length counts as absent and leaves its neutral value.
    if (node.matrix.size() == 16) {
        for (int i = 0; i < 16; ++i) r.m[i] = node.matrix[i];
        return r;
    }
    double sx = 1, sy = 1, sz = 1;
    if (node.scale.size() == 3) sx = node.scale[0], sy = node.scale[1], sz = node.scale[2];
    double x = 0, y = 0, z = 0, w = 1;
    if (node.rotation.size() == 4)
        x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
    // Rotation matrix of the unit quaternion (x, y, z, w), columns scaled.
    const double rot[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                           2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                           2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    const double scale[3] = {sx, sy, sz};
    // One factor for each column gives rotation x scale, so the scale acts first, along the node's
    // own axes. Example: a quarter turn about z (z = w = 0.7071) with sx = 2 makes column 0 (0, 2,
    // 0), so the point (1, 0, 0) lands on (0, 2, 0).
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row) r.m[column * 4 + row] = rot[column * 3 + row] * scale[column];
    if (node.translation.size() == 3) {
        r.m[12] = node.translation[0];
        r.m[13] = node.translation[1];
        r.m[14] = node.translation[2];
    }
    return r;
}

// Covers the upper left 3 x 3 part only; the translation has no influence. Its sign tells whether
// the transform mirrors: a scale of (-1, 1, 1) gives -1, while (-1, -1, 1) gives +1, a plain half
// turn.
double determinant3(const Matrix4& t) {
    const double* m = t.m;
    return m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
           m[8] * (m[1] * m[6] - m[5] * m[2]);
}

// ---- Accessors ------------------------------------------------------------------------

size_t component_bytes(int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    // Zero marks a type that can't be read here; element_view refuses such accessors.
    default: return 0;
    }
}

// An accessor's elements as a checked view into its buffer.
struct ElementView {
    // Points into the model's own buffer, so a view must not outlive the model. It stays null when
    // count is 0.
    const uint8_t* first = nullptr;
    size_t stride = 0;
    size_t count = 0;
    int component_type = 0;
    bool normalized = false;
};

// False when the accessor is not of `components` components, is sparse, or any of its
// elements lies outside its buffer view or the view outside its buffer; those two promise
// more data than the file holds, and are reported as cut (the first one found).
bool element_view(const tinygltf::Model& model, int accessor_index, int components, ElementView& view,
                  ReadCut& cut) {
    if (accessor_index < 0 || static_cast<size_t>(accessor_index) >= model.accessors.size()) return false;
    const tinygltf::Accessor& accessor = model.accessors[accessor_index];
    const int expected_type = components == 1 ? TINYGLTF_TYPE_SCALAR : TINYGLTF_TYPE_VEC3;
    const size_t component = component_bytes(accessor.componentType);
    if (accessor.type != expected_type || component == 0 || accessor.sparse.isSparse) return false;
    if (accessor.count == 0) {
        view = ElementView{};
        return true;
    }
    if (accessor.bufferView < 0 || static_cast<size_t>(accessor.bufferView) >= model.bufferViews.size())
        return false;
    const tinygltf::BufferView& buffer_view = model.bufferViews[accessor.bufferView];
    if (buffer_view.buffer < 0 || static_cast<size_t>(buffer_view.buffer) >= model.buffers.size())
        return false;
    const std::vector<unsigned char>& buffer = model.buffers[buffer_view.buffer].data;
    if (buffer_view.byteOffset > buffer.size() ||
        buffer_view.byteLength > buffer.size() - buffer_view.byteOffset) {
        if (cut.part == CutPart::None) {
            const size_t held =
                buffer_view.byteOffset > buffer.size() ? 0 : buffer.size() - buffer_view.byteOffset;
            cut = ReadCut{CutPart::BufferView, buffer_view.byteLength, held, uint64_t(accessor.bufferView)};
        }
        return false;
    }

    const size_t element = component * static_cast<size_t>(components);
    const size_t stride = buffer_view.byteStride ? buffer_view.byteStride : element;
    if (stride < element) return false;
    const size_t room =
        accessor.byteOffset > buffer_view.byteLength ? 0 : buffer_view.byteLength - accessor.byteOffset;
    if (room < element || (accessor.count - 1) > (room - element) / stride) {
        if (cut.part == CutPart::None) {
            const size_t held = room < element ? 0 : (room - element) / stride + 1;
            cut = ReadCut{CutPart::Accessor, accessor.count, held, uint64_t(accessor_index)};
        }
        return false;
    }

    view.first = buffer.data() + buffer_view.byteOffset + accessor.byteOffset;
    view.stride = stride;
    view.count = accessor.count;
    view.component_type = accessor.componentType;
    view.normalized = accessor.normalized;
    return true;
}

// Does no bounds check: `p` must have component_bytes(type) readable bytes, which element_view has
// made sure of. Wider values go through memcpy because the offsets in a file need not be aligned.
// The normalized flag matters for 8 and 16-bit integers only.
double component_at(const uint8_t* p, int type, bool normalized) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const double v = static_cast<int8_t>(p[0]);
        // The signed range has one more step below zero than above it: -128 / 127 is about -1.008,
        // hence the clamp to -1.
        return normalized ? std::fmax(v / 127.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? p[0] / 255.0 : p[0];
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? std::fmax(v / 32767.0, -1.0) : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? v / 65535.0 : v;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: return 0;
    }
}

// `i` must be below view.count.
uint32_t index_at(const ElementView& view, size_t i) {
    const uint8_t* p = view.first + i * view.stride;
    switch (view.component_type) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
    // Low byte first: the bytes 0x34 0x12 give 0x1234.
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return static_cast<uint32_t>(p[0] | p[1] << 8);
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: return 0xFFFFFFFFu;  // indices of a signed or float type name no vertex
    }
}

// ---- The scene walk --------------------------------------------------------------------

// Room for `extra` more elements, growing by at least half the capacity: a file of many
// small primitives would otherwise reallocate for each and read in quadratic time.
template <typename T>
void reserve_more(std::vector<T>& v, size_t extra) {
    const size_t wanted = v.size() + extra;
    if (wanted > v.capacity()) v.reserve(std::max(wanted, v.capacity() + v.capacity() / 2));
}

struct Walk {
    const tinygltf::Model& model;
    MeshReadResult& result;
    uint64_t budget_bytes;  // what the output may take in all
    // Once set, it ends the walk, and read_gltf throws away all that was collected so far.
    bool over_budget = false;
};

void add_primitive(Walk& walk, const tinygltf::Primitive& primitive, const Matrix4& t) {
    const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
    if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
        mode != TINYGLTF_MODE_TRIANGLE_FAN)
        return;
    const auto position = primitive.attributes.find("POSITION");
    ElementView positions;
    ReadCut& cut = walk.result.report.cut;
    if (position == primitive.attributes.end() ||
        !element_view(walk.model, position->second, 3, positions, cut))
        return;
    ElementView indices;
    const bool indexed = primitive.indices >= 0;
    if (indexed && !element_view(walk.model, primitive.indices, 1, indices, cut)) return;
    const size_t corners = indexed ? indices.count : positions.count;
    const size_t triangles = mode == TINYGLTF_MODE_TRIANGLES ? corners / 3 : (corners >= 3 ? corners - 2 : 0);

    MeshData& mesh = walk.result.mesh;
    const uint64_t bytes = 12 * uint64_t{positions.count} + 12 * uint64_t{triangles};
    if (bytes > walk.budget_bytes || mesh.vertices.size() + positions.count >= 0x7FFFFFFFu) {
        walk.over_budget = true;
        return;
    }
    walk.budget_bytes -= bytes;

    const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
    reserve_more(mesh.vertices, positions.count);
    for (size_t i = 0; i < positions.count; ++i) {
        const uint8_t* p = positions.first + i * positions.stride;
        const size_t c = component_bytes(positions.component_type);
        const double x = component_at(p, positions.component_type, positions.normalized);
        const double y = component_at(p + c, positions.component_type, positions.normalized);
        const double z = component_at(p + 2 * c, positions.component_type, positions.normalized);
        const double* m = t.m;
        mesh.vertices.push_back(Float3{static_cast<float>(m[0] * x + m[4] * y + m[8] * z + m[12]),
                                       static_cast<float>(m[1] * x + m[5] * y + m[9] * z + m[13]),
                                       static_cast<float>(m[2] * x + m[6] * y + m[10] * z + m[14])});
    }

    const bool mirrored = determinant3(t) < 0;
    auto corner = [&](size_t k) -> uint32_t {
        return indexed ? index_at(indices, k) : static_cast<uint32_t>(k);
    };
    reserve_more(mesh.faces, triangles);
    for (size_t j = 0; j < triangles; ++j) {
        uint32_t a, b, c;
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            a = corner(3 * j), b = corner(3 * j + 1), c = corner(3 * j + 2);
        } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
            // Every second triangle of a strip is stored the other way round.
            a = corner(j), b = corner(j + 1 + j % 2), c = corner(j + 2 - j % 2);
        } else {
            a = corner(j + 1), b = corner(j + 2), c = corner(0);
        }
        if (a >= positions.count || b >= positions.count || c >= positions.count) {
            ++walk.result.report.left_out.missing_vertex;
            continue;
        }
        if (mirrored) std::swap(b, c);
        mesh.faces.push_back(Face{base + a, base + b, base + c});
    }
}

void add_mesh(Walk& walk, int mesh_index, const Matrix4& t) {
    // A node without a mesh has the index -1 and ends here.
    if (mesh_index < 0 || static_cast<size_t>(mesh_index) >= walk.model.meshes.size()) return;
    for (const tinygltf::Primitive& primitive : walk.model.meshes[mesh_index].primitives)
        add_primitive(walk, primitive, t);
}

// Depth first from the scene's roots; a node is taken once, so a file whose node graph
// has cycles or shared children still ends.
void walk_scene(Walk& walk, const std::vector<int>& roots) {
    const size_t node_count = walk.model.nodes.size();
    std::vector<bool> taken(node_count, false);
    struct Pending {
        int node;
        Matrix4 parent;
    };
    std::vector<Pending> stack;
    // Pushed in reverse so that nodes come off the stack in file order. An explicit stack keeps a
    // very deep chain of nodes from using up the call stack.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(Pending{*it, identity()});
    while (!stack.empty() && !walk.over_budget) {
        const Pending next = stack.back();
        stack.pop_back();
        // Marked when popped, not when pushed, so a node may wait on the stack more than once; the
        // first one popped decides which parent transform it gets.
        if (next.node < 0 || static_cast<size_t>(next.node) >= node_count || taken[next.node]) continue;
        taken[next.node] = true;
        const tinygltf::Node& node = walk.model.nodes[next.node];
        const Matrix4 world = multiply(next.parent, local_transform(node));
        add_mesh(walk, node.mesh, world);
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it)
            stack.push_back(Pending{*it, world});
    }
}

}  // namespace

MeshReadResult read_gltf(const uint8_t* data, size_t size, const std::string& base_dir) {
    MeshReadResult result;
    if (size > 0xFFFFFFFFu) {
        result.error = "Not a glTF file: larger than 4 GiB.";
        return result;
    }
    try {
        // The parser recurses once per nesting level: a file nested deeper than any real one
        // is refused before it can run the stack out. The same look finds the buffer files
        // it names, which are checked before any is read.
        size_t json_offset = 0, json_length = size;
        const bool is_glb = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
        FolderAccess access;
        if (!is_glb || glb_json_chunk(data, size, json_offset, json_length)) {
            const GltfJsonScan scan = scan_gltf_json(data + json_offset, json_length, GLTF_JSON_DEPTH_LIMIT);
            if (scan.too_deep) {
                result.error = "Not a glTF file: its JSON nests more than " +
                               std::to_string(GLTF_JSON_DEPTH_LIMIT) + " levels deep.";
                return result;
            }
            result.error = check_buffer_files(scan.buffers, base_dir, access);
            if (!result.error.empty()) return result;
        }

        tinygltf::TinyGLTF loader;
        loader.SetFsCallbacks(
            tinygltf::FsCallbacks{file_exists, expand_file_path, read_file, refuse_write, &access});
        loader.SetImageLoader(ignore_image, nullptr);
        tinygltf::Model model;
        std::string error, warning;
        const bool loaded =
            is_glb ? loader.LoadBinaryFromMemory(&model, &error, &warning, data, static_cast<unsigned>(size),
                                                 base_dir)
                   : loader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(data),
                                                static_cast<unsigned>(size), base_dir);
        if (!loaded) {
            while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
            // The library quotes what it could not take (a URI of thousands of characters, say).
            result.error = "Not a glTF file" +
                           (error.empty() ? std::string(".") : ": " + with_long_words_shortened(error));
            return result;
        }

        // The output may take 64 times what the file and its buffers hold: instancing one
        // mesh many times is real, a tiny file asking for gigabytes is not.
        uint64_t input_bytes = size;
        for (const tinygltf::Buffer& buffer : model.buffers) input_bytes += buffer.data.size();
        Walk walk{model, result, 64 * input_bytes + (1u << 20)};

        const bool has_scene = !model.scenes.empty();
        if (has_scene) {
            const size_t scene =
                model.defaultScene >= 0 && static_cast<size_t>(model.defaultScene) < model.scenes.size()
                    ? static_cast<size_t>(model.defaultScene)
                    : 0;
            walk_scene(walk, model.scenes[scene].nodes);
        } else {
            for (size_t m = 0; m < model.meshes.size() && !walk.over_budget; ++m)
                add_mesh(walk, static_cast<int>(m), identity());
        }
        if (walk.over_budget) {
            result = MeshReadResult{};
            result.error =
                "glTF file not loaded: its meshes are repeated far more often than its data can justify.";
            return result;
        }
        result.ok = true;
    } catch (const std::bad_alloc&) {
        result = MeshReadResult{};
        result.error = "Memory fail.";
    } catch (const std::exception&) {
        result = MeshReadResult{};
        result.error = "Not a glTF file: it can't be parsed.";
    }
    return result;
}
