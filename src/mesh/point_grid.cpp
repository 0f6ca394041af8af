// Open addressing with linear probing over a power-of-two table kept at most half full.
#include "mesh/point_grid.h"

#include <cmath>

namespace {

uint64_t slot_count_for(uint32_t points) {
    uint64_t n = 16;
    while (n < 2ull * points) n <<= 1;
    return n;
}

uint64_t hash_cell(int32_t x, int32_t y, int32_t z) {
    uint64_t h = uint64_t(uint32_t(x)) * 0x9E3779B97F4A7C15ull;
    h ^= uint64_t(uint32_t(y)) * 0xC2B2AE3D27D4EB4Full;
    h ^= uint64_t(uint32_t(z)) * 0x165667B19E3779F9ull;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

}  // namespace

PointGrid::PointGrid(uint32_t point_capacity, double cell_size, const Feedback& feedback)
    : mask_(slot_count_for(point_capacity) - 1),
      inverse_size_(1.0 / cell_size),
      slots_(mask_ + 1, feedback),
      next_(point_capacity, feedback) {
    if (!slots_) return;
    for (uint64_t s = 0; s <= mask_; ++s) slots_[s] = GridCell{INT32_MIN, INT32_MIN, INT32_MIN, GRID_NONE};
}

namespace {

bool is_free(const GridCell& cell) {
    return cell.x == INT32_MIN && cell.y == INT32_MIN && cell.z == INT32_MIN;
}

}  // namespace

int32_t PointGrid::cell_of(float value) const {
    const double c = std::floor(double(value) * inverse_size_);
    if (!(c > -2147483647.0)) return INT32_MIN + 1;
    if (c > 2147483647.0) return INT32_MAX;
    return int32_t(c);
}

uint32_t* PointGrid::find(int32_t x, int32_t y, int32_t z) const {
    for (uint64_t s = hash_cell(x, y, z) & mask_;; s = (s + 1) & mask_) {
        GridCell& cell = slots_[s];
        if (is_free(cell)) return nullptr;
        if (cell.x == x && cell.y == y && cell.z == z) return &cell.head;
    }
}

void PointGrid::insert(uint32_t p, const Float3& position) {
    const int32_t x = cell_of(position.x), y = cell_of(position.y), z = cell_of(position.z);
    for (uint64_t s = hash_cell(x, y, z) & mask_;; s = (s + 1) & mask_) {
        GridCell& cell = slots_[s];
        if (is_free(cell)) {
            cell = GridCell{x, y, z, p};
            next_[p] = GRID_NONE;
            return;
        }
        if (cell.x == x && cell.y == y && cell.z == z) {
            next_[p] = cell.head;
            cell.head = p;
            return;
        }
    }
}
