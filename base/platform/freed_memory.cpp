#include "base/platform/freed_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace base {

qint64 freedHeapBytes()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    return qint64(mallinfo2().fordblks);
#else
    return -1;
#endif
}

bool releaseFreedMemory(qint64 atLeast)
{
#if defined(__GLIBC__)
    const qint64 freed = freedHeapBytes();
    if (freed >= 0 && freed < atLeast)
        return false;
    // Also gives back the freed pages inside the arenas, not only their tops.
    malloc_trim(0);
    return true;
#else
    Q_UNUSED(atLeast);
    return false;
#endif
}

void returnLargeBlocksOnFree()
{
#if defined(__GLIBC__)
    constexpr int kMappedFrom = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    mallopt(M_TRIM_THRESHOLD, 2 * kMappedFrom);
#endif
}

} // namespace base
