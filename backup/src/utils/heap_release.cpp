/*
 * Trims the heap through glibc; built without glibc, does nothing.
 */
#include "backup/src/utils/heap_release.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace backup {

void releaseFreedHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace backup
