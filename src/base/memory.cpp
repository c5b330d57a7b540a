/*
 * Hands the allocator's freed memory back to the system, through mimalloc when built with it,
 * otherwise glibc's malloc_trim.
 */
#include "base/memory.h"

#if defined(VELLOX_MIMALLOC)
#include <mimalloc.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

void releaseFreedMemory()
{
#if defined(VELLOX_MIMALLOC)
    mi_collect(true);
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace base
