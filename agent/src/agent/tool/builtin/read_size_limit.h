#pragma once

#include <QtGlobal>

namespace agent {

// The largest file a tool reads whole: file_read's ceiling for its maxBytes
// argument. code_symbols reads through the same ceiling, since file_read
// sends the model to code_symbols for files too large to read at its default.
inline constexpr qint64 kToolReadMaxBytes = 204800;

} // namespace agent
