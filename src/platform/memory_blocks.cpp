// Zero-filled, page-aligned blocks straight from the kernel. The block's size is kept in
// a header page in front of it, so release needs only the address.
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "platform/platform.h"

namespace platform {

namespace {
std::atomic<size_t> block_size_limit{0};
constexpr size_t kHeader = 4096;
}  // namespace

void set_block_size_limit(size_t bytes) { block_size_limit = bytes; }

void* obtain_block(size_t bytes) {
    size_t limit = block_size_limit;
    if (limit != 0 && bytes > limit) return nullptr;
    if (bytes > (SIZE_MAX >> 2)) return nullptr;
    size_t total = kHeader + ((bytes + 4095) & ~size_t(4095));
    void* base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return nullptr;
    *static_cast<size_t*>(base) = total;
    return static_cast<uint8_t*>(base) + kHeader;
}

void release_block(void* block) {
    if (!block) return;
    uint8_t* base = static_cast<uint8_t*>(block) - kHeader;
    munmap(base, *reinterpret_cast<size_t*>(base));
}

}  // namespace platform
