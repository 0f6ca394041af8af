// Object preparation: from vertices and faces to a drawable object.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "services/feedback.h"

// Counts at or above this run the normal passes on four workers; below it one call on the
// calling thread. The Bezier surface build passes 100.
constexpr uint32_t PREPARE_THREAD_THRESHOLD = 200;

// Fits the vertices into the unit box (the fit's way back composed into file_units), then
// prepare_derived_arrays. Runs on the window
// thread and returns when every step, workers included, has finished.
void prepare_object(MeshObject& object, uint8_t tex_mapping, bool keep_edges, const Feedback& feedback,
                    uint32_t thread_threshold = PREPARE_THREAD_THRESHOLD);

// Everything after the fit, in order: face normals, vertex normals, texture coordinates,
// and unless keep_edges the edge table (edges replaced, edge_count set). Each normal pass
// runs as one ALL_PARTS call when its count (faces, resp. vertices) is below
// thread_threshold and on four workers otherwise; the result is the same bits either way.
// "Calculating normals .." is shown before each normal pass and cleared after it (after
// the join); build_edges shows "Calculating edges ..". Missing arrays are skipped; an
// empty object is valid. The analysis results are not touched.
void prepare_derived_arrays(MeshObject& object, uint8_t tex_mapping, bool keep_edges,
                            const Feedback& feedback, uint32_t thread_threshold = PREPARE_THREAD_THRESHOLD);

// tex_coords[v] for every vertex from its position p, by the value of "tex. mapp." (K = 256,
// computed in double, rounded to nearest with ties to even):
//   0 "p.xy": (x K + K, y K + K)    1 "p.xz": (y K + K, z K + K)
//   2 "p.yz": (z K + K, y K + K)    3 "sph.": (atan2(x, z) / 2pi K + K,
//                                              atan2(y, |p|) / pi K + K)
// Coordinates in [-1, 1] give planar values in [0, 512]. Values outside the int16 range
// saturate and a NaN gives 0. Any other tex_mapping value is treated as "p.xy".
// Does nothing without a tex_coords block.
void compute_tex_coords(MeshObject& object, uint8_t tex_mapping);
