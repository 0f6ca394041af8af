// Object files: the 3DS chunk reader, the ASC text reader, the two writers of "save obj."
// and the loads that fill the current object from a file.
//
// Every file is outside input. The readers never read outside [data, data + size), never
// hang, and never deliver a face whose index is not below the vertex count they report:
// they read what is sound and drop what is not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/mesh_object.h"
#include "platform/platform.h"

struct App;

struct ObjectCounts {
    uint32_t vertices;
    uint32_t faces;
};

// ---- 3DS ------------------------------------------------------------------------------

// Totals of the 3DS walk: the file is accepted only when it starts with the main chunk
// (0x4D4D) whose length equals `size`; otherwise (0, 0). All triangle meshes (0x4100) of
// all named objects (0x4000) of the first mesh-data chunk (0x3D3D) are flattened into one
// vertex and one face list. Each named object is searched for its first triangle mesh
// within its own chunk (a camera or a light simply has none); each triangle mesh for its
// first vertex list (0x4110) and first face list (0x4120), in either order. Every other
// chunk is skipped by its length.
// Malformed input: a chunk whose length is below 6 ends the search in its parent; a chunk
// running past its parent is cut at the parent's end; a list count running past its
// chunk is cut to the entries that fit; a named object whose name has no zero byte in its
// chunk is skipped; a face with an index not below its own mesh's vertex count is dropped.
ObjectCounts count_3ds(const uint8_t* data, size_t size);

// The same walk, writing the vertices (as stored) and the faces (indices plus the vertex
// base of their mesh, flags dropped). The destinations hold at least count_3ds's totals;
// returns the same totals.
ObjectCounts read_3ds(const uint8_t* data, size_t size, Float3* vertices, Face* faces);

// ---- ASC ------------------------------------------------------------------------------

// V: the number after the first "Vertices"; F: the number after the next "Face". A count
// search that fails gives 0. Both are bounded by what the file can hold (a vertex needs
// at least 10 bytes of text, a face 8), so a lying header never asks for more than about
// 2.7 times the file size of arrays.
ObjectCounts count_asc(const uint8_t* data, size_t size);

// Reads the vertices and faces by searching for markers ("Vert", "X", "Y", "Z", "Face",
// digits). The destinations hold at least `counts` entries (from count_asc); at most that
// many are written. Reading ends at the first failed search. Returns the real counts:
// the vertices read completely, and the faces read completely whose three indices are
// below that vertex count (the others are dropped and the faces after them move up).
ObjectCounts read_asc(const uint8_t* data, size_t size, ObjectCounts counts, Float3* vertices,
                      Face* faces);

// The value of the run of decimal digits that ends at data[last] (at most 9 digits are
// read, backwards, and never before data[0]). 0 when data[last] is not a digit.
uint32_t parse_uint_backwards(const uint8_t* data, size_t last);

// The number at data[pos]: an optional "-", integer digits, and after a "." at most seven
// fraction digits; no exponent. Summed in extended precision, rounded to f32 once.
// Reads nothing at or beyond data[size]; 0 when there are no digits.
float parse_float(const uint8_t* data, size_t size, size_t pos);

// ---- Writers --------------------------------------------------------------------------

// The ASC text of the object as shown (positions from view_vertices), CR LF lines:
// ambient line, named object "Object01", the Tri-mesh counts, one line per vertex, then
// two lines per face (indices, fixed edge flags; fixed material). A missing view_vertices
// block writes an empty object; a missing faces block writes no faces.
std::vector<uint8_t> build_asc_text(const MeshObject& object);

// True when the object fits the 3DS format: at most 65535 vertices and faces, and every
// face index at most 65535.
bool fits_3ds_limits(const MeshObject& object);

// The 3DS image of 41 + 12*V + 8*F bytes: main, mesh data, one named object with an
// empty name, one triangle mesh with its vertex list (view_vertices, bit for bit) and
// face list (u16 indices, flags 0). Empty when the object does not fit the format
// (fits_3ds_limits), since counts and indices would wrap. Missing blocks as for ASC.
std::vector<uint8_t> build_3ds_image(const MeshObject& object);

// The "save obj." command: writes "object.asc" and "object.3ds" in the current directory,
// replacing earlier files; both are put in place together or not at all, and a failure
// keeps both old files and shows a message with its reason. An object beyond the 3DS
// limits gets the ASC file only and a message saying so. An empty object writes nothing
// and says so. Text that can't be built (out of memory) shows "Memory fail." and writes
// nothing.
void save_object(App& app);

// ---- Loading --------------------------------------------------------------------------

// The filter list of every object open dialog: 3ds, asc, all files; first selected.
std::vector<platform::FileFilter> object_file_filters();

// The start-up load: asks for a file (proposal app.object_dialog_path). Cancel: false.
// A file that can't be read: "Not an 3d object file or read error." in a message box,
// false. Otherwise keeps the bytes as app.object_file (is_3ds when they start with
// 0x4D 0x4D), asks for a repaint and returns true. The caller ends the program (code 0)
// on false.
bool load_first_object(App& app);

// Builds the current object from app.object_file with the 3DS or the ASC passes: counts,
// full allocation of the object arrays, read. The caller has released the previous
// arrays. When the geometry blocks can't be obtained the object is left empty (counts 0).
// merged_vertex_count is left to the caller.
void build_object_from_file(App& app);

struct LoadResult {
    bool loaded;
    uint32_t vertices;  // read from the file
    uint32_t faces;
};
enum class LoadMode { Replace, Merge };

// Keys "N" (Replace) and "M" (Merge): asks for an object file and builds new geometry
// blocks: for Merge the current object first, fitted into the unit box, then the file's
// object, fitted on its own, its indices moved past the old vertices. A file passing the
// 3DS header test reads as 3DS, any other as ASC. The derived arrays are obtained anew for
// the new counts, and the file becomes app.object_file with its format. Cancel, a failed
// read or a block that can't be obtained: nothing loaded, no message. A file that is
// neither a 3DS nor an ASC with a vertex: nothing loaded and "Not an 3d object file or
// read error." shown. Whenever nothing is loaded the object and app.object_file are
// unchanged. After a load the caller sets merged_vertex_count, prepares the object and
// releases the analysis arrays.
LoadResult load_object_file(App& app, LoadMode mode);
