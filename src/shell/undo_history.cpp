// The undo history's bookkeeping: snapshots by plain copies, steps bounded in bytes.
#include "shell/undo_history.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/platform.h"

uint64_t default_undo_bound() {
    // A reading of 0 takes the cap, because a bound of 0 means "not set yet" in UndoHistory. 1 GiB
    // of memory gives 256 MiB; from 2 GiB on the quarter is no longer below the cap and 512 MiB
    // holds.
    const uint64_t quarter = platform::physical_memory_bytes() / 4;
    return quarter != 0 && quarter < UNDO_BOUND_CAP ? quarter : UNDO_BOUND_CAP;
}

void copy_geometry(const MeshObject& object, ObjectSnapshot& snapshot) {
    // The same test as in same_geometry, so that an object lacking an array compares equal to the
    // snapshot taken of it.
    const bool present = object.vertices && object.faces;
    snapshot.vertex_count = present ? object.vertex_count : 0;
    snapshot.face_count = present ? object.face_count : 0;
    snapshot.merged_vertex_count = object.merged_vertex_count;
    snapshot.file_units = object.file_units;
    // new T[n] leaves the memory as it comes: the copy is the only pass over it.
    snapshot.vertices.reset(snapshot.vertex_count ? new Float3[snapshot.vertex_count] : nullptr);
    snapshot.faces.reset(snapshot.face_count ? new Face[snapshot.face_count] : nullptr);
    // A count of 0 leaves null pointers, which memcpy must not be given even for 0 bytes.
    if (snapshot.vertex_count)
        std::memcpy(snapshot.vertices.get(), object.vertices, sizeof(Float3) * snapshot.vertex_count);
    if (snapshot.face_count)
        std::memcpy(snapshot.faces.get(), object.faces, sizeof(Face) * snapshot.face_count);
}

bool same_geometry(const MeshObject& object, const ObjectSnapshot& snapshot) {
    const bool present = object.vertices && object.faces;
    const uint32_t v = present ? object.vertex_count : 0, f = present ? object.face_count : 0;
    // The counts must agree before the bytes are compared, or memcmp would read past the shorter
    // array.
    if (v != snapshot.vertex_count || f != snapshot.face_count) return false;
    if (object.merged_vertex_count != snapshot.merged_vertex_count) return false;
    // Bytes, not values: a -0 for a +0 or another NaN is a change the saved file shows.
    return (v == 0 || std::memcmp(object.vertices, snapshot.vertices.get(), sizeof(Float3) * v) == 0) &&
           (f == 0 || std::memcmp(object.faces, snapshot.faces.get(), sizeof(Face) * f) == 0);
}

namespace {

// Bytewise like same_geometry. An empty vector may have a null data(), so memcmp is left out for
// it.
bool same_points(const std::vector<Float3>& a, const std::vector<Float3>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), sizeof(Float3) * a.size()) == 0);
}

}  // namespace

bool same_surface(const ObjectSnapshot& a, const ObjectSnapshot& b) {
    // Files are told apart by generation, without reading their bytes; having no file counts as
    // generation 0.
    const uint64_t ga = a.file ? a.file->generation : 0, gb = b.file ? b.file->generation : 0;
    if (ga != gb || a.bezier_chosen != b.bezier_chosen || a.pipe_segments != b.pipe_segments) return false;
    for (int i = 0; i < BEZIER_SET_COUNT; ++i)
        if (!same_points(a.bezier_control_points[i], b.bezier_control_points[i])) return false;
    // The members are true arrays, so sizeof covers them whole: every slot of the pipe's control
    // points counts, whatever pipe_segments says.
    return std::memcmp(a.pipe_control_points, b.pipe_control_points, sizeof a.pipe_control_points) == 0 &&
           std::memcmp(a.source_controls, b.source_controls, sizeof a.source_controls) == 0 &&
           std::memcmp(a.merged_position, b.merged_position, sizeof a.merged_position) == 0 &&
           a.merged_scale == b.merged_scale;
}

uint64_t snapshot_bytes(const ObjectSnapshot& s) {
    // Widened before multiplying, so that the product can't wrap where size_t has 32 bits.
    uint64_t bytes = sizeof(ObjectSnapshot) + sizeof(Float3) * uint64_t(s.vertex_count) +
                     sizeof(Face) * uint64_t(s.face_count);
    for (const std::vector<Float3>& points : s.bezier_control_points) bytes += sizeof(Float3) * points.size();
    return bytes;
}

uint64_t history_bytes(const UndoHistory& history) {
    uint64_t bytes = 0;
    std::set<const ObjectFile*> files;
    auto add = [&](const UndoStep& step) {
        bytes += snapshot_bytes(step.state) + step.name.size();
        // insert reports true only the first time it meets a pointer: three steps sharing one file
        // of 10 MB add 10 MB, not 30.
        if (step.state.file && files.insert(step.state.file.get()).second)
            bytes += step.state.file->data.size();
    };
    for (const UndoStep& step : history.undo) add(step);
    for (const UndoStep& step : history.redo) add(step);
    return bytes;
}

namespace {

uint64_t bound_of(UndoHistory& history) {
    // The bound is settled at first use and kept; a bound set beforehand is left alone.
    if (history.bound_bytes == 0) history.bound_bytes = default_undo_bound();
    return history.bound_bytes;
}

void trim(UndoHistory& history, bool may_drop_redo) {
    // The total is counted anew after each drop, since a shared file leaves it only with the last
    // step that holds it. With a bound of 100 and undo steps of 60, 30 and 30 bytes, the 60 goes
    // and the rest fits. Redo steps are dropped from the front because the next one to redo is at
    // the back.
    const uint64_t bound = bound_of(history);
    while (!history.undo.empty() && history_bytes(history) > bound) history.undo.pop_front();
    while (may_drop_redo && !history.redo.empty() && history_bytes(history) > bound) history.redo.pop_front();
}

}  // namespace

void push_undo_step(UndoHistory& history, UndoStep step) {
    // Cleared before trimming, so that the bytes of dead redo steps don't push out undo steps.
    history.redo.clear();
    history.undo.push_back(std::move(step));
    trim(history, true);
}

void finish_undo(UndoHistory& history, ObjectSnapshot current) {
    if (history.undo.empty()) return;
    // The step changes sides with its name; only its state is exchanged. The caller must be done
    // with the old state, which is overwritten here.
    UndoStep step = std::move(history.undo.back());
    history.undo.pop_back();
    step.state = std::move(current);
    history.redo.push_back(std::move(step));
    trim(history, true);
}

void finish_redo(UndoHistory& history, ObjectSnapshot current) {
    if (history.redo.empty()) return;
    UndoStep step = std::move(history.redo.back());
    history.redo.pop_back();
    step.state = std::move(current);
    history.undo.push_back(std::move(step));
    // False keeps the remaining redo steps, so only undo steps can make room.
    trim(history, false);
}
