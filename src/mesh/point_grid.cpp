// Open addressing with linear probing over a power-of-two table kept at most half full,
// doubled (and every cell moved) when it would pass that.
#include "mesh/point_grid.h"

#include <cmath>

#include "mesh/object_storage.h"

namespace {

constexpr uint64_t FIRST_SLOTS = 1024;

uint64_t hash_cell(int32_t x, int32_t y, int32_t z) {
    // Going through uint32_t keeps a negative coordinate from sign-extending into the upper 32
    // bits.
    uint64_t h = uint64_t(uint32_t(x)) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(uint32_t(y)) * 0xC2B2AE3D27D4EB4Full;
    h ^= uint64_t(uint32_t(z)) * 0x165667B19E3779F9ull;
    // The slot comes from the low bits alone, so the shifts fold the high bits down into them.
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

bool is_free(const GridCell& cell) {
    return cell.x == INT32_MIN && cell.y == INT32_MIN && cell.z == INT32_MIN;
}

GridCell* obtain_slots(uint64_t count, const Feedback& feedback) {
    GridCell* slots = static_cast<GridCell*>(obtain_object_block(count * sizeof(GridCell), feedback));
    if (!slots) return nullptr;
    // The block arrives zero-filled, which would read as a taken cell (0, 0, 0) whose list starts
    // at point 0.
    for (uint64_t s = 0; s < count; ++s) slots[s] = GridCell{INT32_MIN, INT32_MIN, INT32_MIN, GRID_NONE};
    return slots;
}

GridCell* probe(GridCell* slots, uint64_t mask, int32_t x, int32_t y, int32_t z) {
    // Ends because at least half the slots stay free; cells are never removed, so the first free
    // slot proves the cell absent.
    for (uint64_t s = hash_cell(x, y, z) & mask;; s = (s + 1) & mask) {
        GridCell& cell = slots[s];
        if (is_free(cell) || (cell.x == x && cell.y == y && cell.z == z)) return &cell;
    }
}

}  // namespace

PointGrid::PointGrid(uint32_t point_capacity, double cell_size, const Feedback& feedback)
    : feedback_(feedback),
      inverse_size_(1.0 / cell_size),
      slots_(obtain_slots(FIRST_SLOTS, feedback)),
      mask_(FIRST_SLOTS - 1),
      next_(point_capacity, feedback) {}

PointGrid::~PointGrid() { release_object_block(slots_); }

int32_t PointGrid::cell_of(float value) const {
    // floor, not truncation: with size 0.5, -0.3 gives -0.6 and cell -1, while 0.3 gives cell 0.
    const double c = std::floor(double(value) * inverse_size_);
    // Written negated so that a NaN also lands here.
    if (!(c > -2147483647.0)) return INT32_MIN + 1;
    if (c > 2147483647.0) return INT32_MAX;
    return int32_t(c);
}

uint32_t* PointGrid::find(int32_t x, int32_t y, int32_t z) const {
    GridCell* cell = probe(slots_, mask_, x, y, z);
    return is_free(*cell) ? nullptr : &cell->head;
}

bool PointGrid::grow() {
    const uint64_t count = 2 * (mask_ + 1);
    GridCell* slots = obtain_slots(count, feedback_);
    if (!slots) {
        release_object_block(slots_);
        slots_ = nullptr;
        return false;
    }
    for (uint64_t s = 0; s <= mask_; ++s) {
        const GridCell& cell = slots_[s];
        // Only the heads move; the lists run through next_ by point number and stay valid.
        if (!is_free(cell)) *probe(slots, count - 1, cell.x, cell.y, cell.z) = cell;
    }
    release_object_block(slots_);
    slots_ = slots;
    mask_ = count - 1;
    return true;
}

bool PointGrid::insert(uint32_t p, const Float3& position) {
    const int32_t x = cell_of(position.x), y = cell_of(position.y), z = cell_of(position.z);
    GridCell* cell = probe(slots_, mask_, x, y, z);
    if (is_free(*cell)) {
        // With 1024 slots the 512th cell still fits (1024 > 1024 is false); the 513th gives 1026
        // and doubles the table.
        if (2 * (cells_ + 1) > mask_ + 1) {
            if (!grow()) return false;
            // grow() released the table that cell pointed into, so the slot is looked up again.
            cell = probe(slots_, mask_, x, y, z);
        }
        *cell = GridCell{x, y, z, GRID_NONE};
        ++cells_;
    }
    // The old head must be saved before it is overwritten; the first point of a cell gets
    // GRID_NONE, which ends the list.
    next_[p] = cell->head;
    cell->head = p;
    return true;
}
