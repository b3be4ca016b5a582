#include "core/Allocator.h"

#include <malloc.h>

void TuneAllocator()
{
    // Blocks up to 32 MB come from the heap, so freeing one is not an munmap
    // and the next one is not a round of page faults.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // Up to 64 MB free at the heap's top stays there, and the heap grows in
    // steps of 16 MB, not one system call per block.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TOP_PAD, 16 * 1024 * 1024);
}
