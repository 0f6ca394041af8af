// The machine's memory, for bounds that scale with it.
#include <unistd.h>

#include "platform/platform.h"

namespace platform {

uint64_t physical_memory_bytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page <= 0) return 0;
    return uint64_t(pages) * uint64_t(page);
}

}  // namespace platform
