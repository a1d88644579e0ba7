#include "frelm_core/allocator_tuning.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void tuneAllocatorForLargeShows()
{
#if defined(__GLIBC__)
    // Without fast bins, a freed small block is merged with its free neighbours at once.
    // With them, the free of every large block walks and merges all the small blocks freed
    // since the one before, and unloading a large show spent most of its time there. Small
    // blocks are still reused quickly through the per-thread cache.
    mallopt(M_MXFAST, 0);
#endif
}
