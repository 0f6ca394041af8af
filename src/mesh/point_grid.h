// A hash grid of points for the neighbourhood searches of the repair passes.
//
// Cells are cubes of a fixed size; the cell of a coordinate is floor(value / size),
// computed in double and clamped to the int32 range without INT32_MIN. That map never
// decreases, so every point whose coordinates lie between two bounds sits in a cell
// between the bounds' cells: a search over that cell range followed by the exact test
// finds every point. Each cell holds a singly linked list of point numbers through
// next(); the passes walk a list with a pointer to the current link so they can unlink
// points as they go. The table grows with the number of cells (not of points), so that
// it stays small where many points share a cell.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "mesh/work_block.h"

constexpr uint32_t GRID_NONE = 0xFFFFFFFFu;

// A slot of the table; x = y = z = INT32_MIN marks a slot that no cell has taken (cell
// coordinates stop one above INT32_MIN). A taken slot stays taken when its list empties.
struct GridCell {
    int32_t x, y, z;
    uint32_t head;  // first point of the cell's list, GRID_NONE when empty
};
static_assert(sizeof(GridCell) == 16, "one slot per 16 bytes");

class PointGrid {
public:
    // Room for up to point_capacity points numbered below point_capacity.
    PointGrid(uint32_t point_capacity, double cell_size, const Feedback& feedback);
    ~PointGrid();
    PointGrid(const PointGrid&) = delete;
    PointGrid& operator=(const PointGrid&) = delete;
    explicit operator bool() const { return slots_ && bool(next_); }

    int32_t cell_of(float value) const;
    // Puts point p (finite position) at the head of the list of its cell. False when the
    // table had to grow and the memory could not be had ("Memory fail." was shown); the
    // grid is then unusable.
    bool insert(uint32_t p, const Float3& position);
    // The head link of a cell, or nullptr when the cell has never held a point. Links stay
    // valid until the next insert.
    uint32_t* find(int32_t x, int32_t y, int32_t z) const;
    uint32_t* next() const { return next_.data(); }

private:
    bool grow();

    const Feedback& feedback_;
    double inverse_size_;
    GridCell* slots_ = nullptr;
    uint64_t mask_ = 0;
    uint64_t cells_ = 0;
    WorkBlock<uint32_t> next_;
};

inline bool is_finite_point(const Float3& p) {
    // x - x is 0 for finite values and NaN for infinities and NaN.
    return p.x - p.x == 0.0f && p.y - p.y == 0.0f && p.z - p.z == 0.0f;
}
