#pragma once

#include <QtGlobal>

namespace base {

// The most text one outside call may hand the note and document writers (an
// MCP request body, an AI tool call's arguments): a few MiB holds any note a
// person writes, and keeps a runaway or hostile caller from filling memory
// and the database.
inline constexpr qint64 kDefaultTextBoundBytes = 4 * 1024 * 1024;

} // namespace base
