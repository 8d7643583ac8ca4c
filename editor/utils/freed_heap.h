#pragma once

namespace editor {

// Hands the heap freed so far back to the system. A large paste is parsed on
// a pool thread, whose heap keeps the freed parse resident where the main
// thread cannot reuse it; once the parsed blocks are let go this gives those
// pages back before the document grows by as much.
void releaseFreedHeap();

} // namespace editor
