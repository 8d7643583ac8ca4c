#pragma once

#include <QtGlobal>

namespace base {

// Bytes the allocator holds freed in its arenas; -1 where it does not say.
qint64 freedHeapBytes();

// Once a long note or a big import went through, glibc keeps the memory its
// copies were freed from in its arenas, gigabytes of it, for the rest of the
// run. Hands it back to the system when at least `atLeast` bytes lie freed;
// answers whether it did. Elsewhere the allocator gives back on its own.
bool releaseFreedMemory(qint64 atLeast);

} // namespace base
