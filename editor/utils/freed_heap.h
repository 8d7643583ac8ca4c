#pragma once

#include <cstddef>

namespace editor {

// A large paste is parsed on a pool thread, whose heap keeps the freed parse
// resident where the main thread cannot reuse it; once the parsed blocks are
// let go, this gives those pages back before the document grows by as much.
// Does nothing for fewer than `minimumBlocks` blocks, where it would cost more
// than it returns.
void releaseFreedHeap(std::size_t blocks, std::size_t minimumBlocks = 1000);

} // namespace editor
