#pragma once

#include <QtGlobal>

namespace agent {

// The largest file a tool reads whole: file_read's ceiling for its maxBytes
// argument. code_symbols reads through the same ceiling, since file_read
// sends the model to code_symbols for files too large to read at its default.
// A window of lines answers no more characters than this either.
inline constexpr qint64 kToolReadMaxBytes = 204800;

// How far a tool reads past what it answers with only to count lines (the
// lines of a refused file, the lines left after a window): a count past it
// says "at least", so a huge file costs a bounded read, not a whole one.
inline constexpr qint64 kToolScanMaxBytes = qint64(64) << 20;

// What a tool reads of a file or device that tells no size (a pipe, a file
// of /proc): past it the reading stops as if the file ended.
inline constexpr qint64 kToolUnsizedReadMaxBytes = qint64(64) << 20;

// The largest file file_patch edits: it holds the text and its patched copy.
inline constexpr qint64 kToolEditMaxBytes = qint64(16) << 20;

} // namespace agent
