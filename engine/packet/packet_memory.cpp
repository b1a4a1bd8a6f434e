#include "engine/packet/packet_memory.h"

#include <malloc.h>

#include <mutex>

namespace engine {

void keepFreedPacketMemory()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Freed memory at the top of the heap is returned only beyond 256 MB; buffers up to 64 MB come
        // from the heap rather than from mappings of their own that are unmapped when freed.
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    });
}

void releaseFreedPacketMemory() { malloc_trim(0); }

void boundHeapArenas(int arenas) { mallopt(M_ARENA_MAX, arenas); }

} // namespace engine
