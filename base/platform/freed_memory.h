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

// glibc maps a block on its own only below a threshold that rises to the
// largest block freed so far, and trims a thread's arena only past twice
// that: after one long note every copy of the next lands in the arenas and
// stays there. Fixes both low, so a block of a MiB or more goes back to the
// system when it is freed. Call once at start; elsewhere it does nothing.
void returnLargeBlocksOnFree();

} // namespace base
