// The interchange mesh formats: STL, PLY, OBJ and glTF readers, the STL, PLY and OBJ
// writers, and the choice of reader for a file.
//
// Readers are plain routines over a file's bytes. Every file is outside input: a reader
// never reads outside [data, data + size), never hangs, reserves no more than the file's
// size can justify, and delivers only faces whose three indices are below the vertex count
// (a face naming a missing vertex is left out and counted). Polygons are split into fans
// of triangles (v0, vk, vk+1). Positions are delivered as the file stores them, rounded to
// f32; nothing is fitted or moved. A reader refuses only a file that is not of its format;
// one cut short is read as far as it is sound, and its report says where it ends (the
// loads refuse it, see refusal_reason).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mesh/mesh_object.h"
#include "objfiles/read_report.h"

struct MeshData {
    std::vector<Float3> vertices;
    std::vector<Face> faces;  // every index below vertices.size()
};

struct MeshReadResult {
    bool ok = false;
    std::string error;  // when !ok: why the file is not a mesh of the format, for a message
    MeshData mesh;
    ReadReport report;  // what is cut short or left out, and where reading stopped
};

// A reader's main loop reports how much of it is done; false asks the reader to stop, and
// it then gives no mesh and the error STOPPED_READ.
using ParseProgress = std::function<bool(uint64_t done, uint64_t total)>;
constexpr const char* STOPPED_READ = "Stopped.";

// ---- Choosing the reader --------------------------------------------------------------

enum class MeshFileFormat { ThreeDs, Asc, Stl, Ply, Obj, Gltf, Glb };

// The format of a file, chosen by content and extension (case-insensitive). Formats with
// an unmistakable start win over the extension: "glTF" (binary glTF), "ply" and a line
// end (PLY). Otherwise a known extension (.3ds .asc .stl .ply .obj .gltf .glb) decides.
// Without one the content decides: a 3DS main chunk (0x4D 0x4D), a binary STL whose size
// is exactly 84 + 50 n for the count n it holds, text starting with "solid" (ASCII STL),
// text starting with "{" (glTF), text with a line starting "v " (OBJ); anything else is
// read as ASC, as files have always been.
MeshFileFormat detect_mesh_format(const std::string& path, const uint8_t* data, size_t size);

// Name of the format for messages: "3DS", "ASC", "STL", "PLY", "OBJ", "glTF".
const char* mesh_format_name(MeshFileFormat format);

// The writable format of a save path by its extension (.stl, .ply, .obj, any case);
// false for any other name.
bool save_format_for_path(const std::string& path, MeshFileFormat& format);

// ---- Readers --------------------------------------------------------------------------

// STL, binary or ASCII. Binary: 80-byte header, u32 n, n records of normal, three
// corners (f32 x, y, z each) and u16 attribute; a count beyond the data is read to the
// records present and reported cut. A file starting with "solid" whose size is not that
// of its binary count is ASCII (unless it holds no facet and has zero bytes: a binary
// file cut short): "vertex x y z" corners between "outer loop" and "endloop" (a loop of
// more than three corners is a fan, of fewer is left out); text that ends inside a facet
// is reported cut. Corners at the same position
// (bit for bit, -0 as +0) become one vertex, in order of first use (weld_positions).
// The weld reports to `progress` by corners.
MeshReadResult read_stl(const uint8_t* data, size_t size, const ParseProgress& progress = {});

// PLY: "format ascii 1.0", "binary_little_endian 1.0" or "binary_big_endian 1.0". The
// element "vertex" gives x, y, z (properties of any numeric type, in any place among the
// others); the element "face" gives its list property "vertex_indices" or "vertex_index"
// (else its first list) of any integer type. Other elements and properties are skipped.
// Data that ends inside an element is reported cut; a value the reader can't take (not a
// number, a fraction, a negative list length) stops it there (report.stop), and the
// faces not read are left out; a negative or too large index leaves its polygon out.
MeshReadResult read_ply(const uint8_t* data, size_t size);

// OBJ: "v x y z" lines (missing numbers are 0, w ignored) and "f" lines with indices in
// every form (v, v/vt, v/vt/vn, v//vn), 1-based or negative (relative to the vertices read
// so far). Every other line is ignored. A polygon with an index of 0, one that is not a
// number, or one naming no vertex of the file is left out (counted by reason, with the
// line of the first).
MeshReadResult read_obj(const uint8_t* data, size_t size);

// glTF 2.0, JSON (.gltf) or binary (.glb). Every triangle primitive (triangles, strips,
// fans; indexed or not) of every mesh reached from the nodes of the default scene (the
// first scene when none is named; every mesh untransformed when the file has no scene),
// with the node transforms applied (matrix, or translation, rotation and scale, parent
// first); a transform that mirrors reverses the winding so the faces keep facing out.
// Buffers come from the file itself (data URIs, the binary chunk) or from files in
// `base_dir` named by a plain relative URI (no absolute path, no ".." part); an empty
// base_dir allows no outside file. Before anything is parsed, JSON nested deeper than
// GLTF_JSON_DEPTH_LIMIT is refused, and so is an outside buffer that is not a regular
// file of the size the file gives it (the error says which). Images are never read.
// Accessors that do not fit their buffers are skipped and reported cut; primitives of
// other modes are skipped.
MeshReadResult read_gltf(const uint8_t* data, size_t size, const std::string& base_dir);

// Welds a soup of corners (three per triangle) into vertices and faces: corners at the
// same position (bit for bit, -0 as +0) become one vertex, numbered in order of first use.
// One pass over a hash table of the position bits.
MeshData weld_positions(const std::vector<Float3>& corners, const ParseProgress& progress = {});

// ---- Writers --------------------------------------------------------------------------
// Each builds the whole file image in memory from `vertex_count` positions and
// `face_count` faces whose indices are below vertex_count; throws std::bad_alloc when the
// image can't be held.

// Binary STL: a header that does not start with "solid", the face count, and per face its
// unit normal ((b - a) x (c - a), zero for a degenerate face), its three corners and a
// zero attribute. 84 + 50 F bytes.
std::vector<uint8_t> build_stl_binary(const Float3* vertices, uint32_t vertex_count, const Face* faces,
                                      uint32_t face_count);

// Binary little-endian PLY: vertex x, y, z as float, face vertex_indices as a uchar count
// of 3 and int indices.
std::vector<uint8_t> build_ply_binary(const Float3* vertices, uint32_t vertex_count, const Face* faces,
                                      uint32_t face_count);

// OBJ text: "v x y z" per vertex with the shortest digits that read back to the same f32,
// then "f a b c" per face, 1-based. Lines end in LF.
std::vector<uint8_t> build_obj_text(const Float3* vertices, uint32_t vertex_count, const Face* faces,
                                    uint32_t face_count);

// ---- Any object file ------------------------------------------------------------------

// Why a read gives nothing to load, for the message after "Not an 3d object file or read
// error.": the reader's refusal (its `error`), the part cut short ("PLY: the face list ends
// after 312 of 960 faces."), or no face at all ("OBJ: the file gives no face."); "" when
// the mesh may be loaded.
std::string refusal_reason(MeshFileFormat format, const MeshReadResult& read);

// The faces left out, with why: "12 faces left out (they name vertices the file does not
// have)"; "" when none.
std::string left_out_text(const ReadReport& report);

// A name for a message: the last part of a path, shortened in its middle to at most
// `room` characters ("abc...xyz.ply").
std::string name_for_message(const std::string& path, size_t room = 60);

// `text` shortened in its middle to at most `room` characters, or as it is.
std::string shortened(const std::string& text, size_t room = 60);

// Every run of text between blanks (a URI a library quotes, say) shortened to `room`.
std::string with_long_words_shortened(const std::string& text, size_t room = 60);

// The mesh of a file in `format` (as detect_mesh_format chose it): the interchange readers
// above, or the 3DS and ASC passes, which refuse nothing (a 3DS file that fails the
// header test and an ASC text without counts give an empty mesh). `folder` is the file's
// folder, from which a glTF file may name its buffers.
// `progress` reaches the readers that report (STL).
MeshReadResult read_object_file(MeshFileFormat format, const uint8_t* data, size_t size,
                                const std::string& folder, const ParseProgress& progress = {});
