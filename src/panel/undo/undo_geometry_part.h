// The mesh's part of an undo snapshot: the counts, the vertex and face arrays bit for bit,
// the merged-vertex count and the way back to the file's units. The derived arrays are
// not kept: restoring prepares them again from the geometry.
#pragma once

#include <cstdint>
#include <memory>

#include "mesh/mesh_object.h"
#include "panel/undo/undo_history.h"

struct GeometryPart : UndoPart {
    uint32_t vertex_count = 0;
    uint32_t face_count = 0;
    uint32_t merged_vertex_count = 0;
    FileUnits file_units;
    std::unique_ptr<Float3[]> vertices;  // exactly vertex_count entries
    std::unique_ptr<Face[]> faces;       // exactly face_count entries

    bool unchanged(const App& app) const override;
    // The blocks of the restored object are obtained first: when one can't be, "Memory
    // fail." is shown and nothing changes.
    bool obtain(App& app) override;
    void give_back() override;
    // The object takes the captured arrays and is prepared again (without the fit of a
    // fresh object, so the vertices stay the snapshot's bits).
    void restore(App& app) override;
    uint64_t bytes() const override;
    bool describes_mesh() const override { return true; }

private:
    MeshObject obtained_;
};

// Copies the geometry arrays of `object` (its counts, vertices and faces; a missing array
// gives an empty part of counts 0), merged_vertex_count and file_units into `part`. The
// copies are made without clearing the memory first: one pass of memcpy each.
void copy_geometry(const MeshObject& object, GeometryPart& part);
// True when the geometry of `object` is bit for bit the part's.
bool same_geometry(const MeshObject& object, const GeometryPart& part);

std::unique_ptr<UndoPart> capture_geometry_part(const App& app);
