#include "editor/utils/freed_heap.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace editor {

void releaseFreedHeap()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace editor
