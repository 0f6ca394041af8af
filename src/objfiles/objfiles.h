// Object files: the 3DS chunk reader, the ASC text reader and the two writers of
// "save obj.". The commands that read and save the current object are in
// panel/commands/.
//
// Every file is outside input. The readers never read outside [data, data + size), never
// hang, and never deliver a face whose index is not below the vertex count they report:
// they read what is sound and drop what is not.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "mesh/mesh_object.h"
#include "objfiles/read_report.h"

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
// chunk is skipped; a face with an index not below its own mesh's vertex count is left out.
ObjectCounts count_3ds(const uint8_t* data, size_t size);

// The same walk, writing the vertices (as stored) and the faces (indices plus the vertex
// base of their mesh, flags dropped). The destinations hold at least count_3ds's totals;
// returns the same totals. With `report`: a main chunk whose length is not the size, a
// chunk the walk enters that runs past its parent, a list count beyond its chunk, or a
// name without its zero byte is reported as cut (the first one met), and the faces left
// out for their indices are counted.
ObjectCounts read_3ds(const uint8_t* data, size_t size, Float3* vertices, Face* faces,
                      ReadReport* report = nullptr);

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
// below that vertex count (the others are left out and the faces after them move up).
// With `report`: counts that the text does not hold (a vertex or face search that fails
// before the count is reached) are reported as cut, and the faces left out counted.
ObjectCounts read_asc(const uint8_t* data, size_t size, ObjectCounts counts, Float3* vertices, Face* faces,
                      ReadReport* report = nullptr);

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
