// The mesh report as the window shows it: whether it is shown (key J), and the report of
// the object it was last computed for, told apart by the object's geometry fingerprint.
#pragma once

#include <cstdint>

#include "mesh/mesh_report.h"

struct MeshReportView {
    bool shown = false;
    bool current = false;      // `report` describes the geometry of `fingerprint`
    uint64_t fingerprint = 0;  // geometry_fingerprint of that object
    MeshReport report;
};
