#include "editor/utils/freed_heap.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace editor {

void releaseFreedHeap(std::size_t blocks, std::size_t minimumBlocks)
{
    if (blocks < minimumBlocks)
        return;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace editor
