#pragma once

namespace backup {

// Hands the heap's free pages back to the system. Merging a large block
// frees as much as it allocates, spread over the arenas of the worker threads
// that parsed and stored it; without this the process keeps them resident.
void releaseFreedHeap();

} // namespace backup
