// What a reader found in a file against what the file promised. The readers fill it as
// they go; the loads decide from it (a file cut short, or one that gives no face, is
// refused; faces left out of a sound file are said) and describe_read makes the words.
#pragma once

#include <cstdint>
#include <string>

// The part of a file whose count or length promises more than the data holds.
enum class CutPart : uint8_t {
    None,
    VertexList,    // PLY vertex element, 3DS vertex list, ASC vertex count: entries = vertices
    FaceList,      // PLY face element, 3DS face list, ASC face count: entries = faces
    OtherElement,  // a PLY element of another name (`element`): entries
    TriangleList,  // binary STL records: entries = triangles
    Facet,         // ASCII STL text that ends inside a facet: `present` facets were whole
    MainChunk,     // 3DS: the main chunk's length is not the file's size (promised, present: bytes)
    Chunk,         // 3DS: the chunk at byte `at` runs past its parent (promised, present: bytes)
    ObjectName,    // 3DS: the named object at byte `at` has no end to its name
    Accessor,      // glTF: accessor `at` runs past its buffer view (promised, present: elements)
    BufferView,    // glTF: buffer view `at` runs past its buffer (promised, present: bytes)
};

struct ReadCut {
    CutPart part = CutPart::None;
    uint64_t promised = 0;  // what the count or length announces
    uint64_t present = 0;   // what the data holds whole
    uint64_t at = 0;        // byte offset, or the number of the accessor or view
    uint64_t line = 0;      // 1-based line of a text file where the data ended; 0 when not said
    std::string element;    // the name of an OtherElement
};

// Where reading stopped at a value it can't read, in a file that is not cut short: what
// came before is kept, what comes after is left out.
enum class StopCause : uint8_t { None, NotANumber, NotAWholeNumber, NegativeLength };

struct ReadStop {
    StopCause cause = StopCause::None;
    CutPart part = CutPart::None;  // the list it stopped in (VertexList, FaceList, OtherElement)
    uint64_t line = 0;             // 1-based line of a text file, or 0
    uint64_t offset = 0;           // byte offset, for binary files (line == 0)
};

// Faces (polygons, facets) that the file gives but the mesh leaves out, by reason.
struct LeftOutFaces {
    uint64_t missing_vertex = 0;   // they name vertices the file does not have
    uint64_t too_few_corners = 0;  // fewer than three corners
    uint64_t bad_number = 0;       // a corner (index or coordinate) that is not a number
    uint64_t after_stop = 0;       // they come after the place where reading stopped
    uint64_t first_line = 0;       // text files: the line of the first face left out, or 0
    uint64_t total() const { return missing_vertex + too_few_corners + bad_number + after_stop; }
};

struct ReadReport {
    ReadCut cut;
    ReadStop stop;
    LeftOutFaces left_out;
    bool is_cut() const { return cut.part != CutPart::None; }
};
