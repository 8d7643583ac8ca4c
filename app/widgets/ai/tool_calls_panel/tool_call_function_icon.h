#pragma once

#include <QString>

namespace tavrio {

// The glyph of a tool by the first keyword its name contains, letter case as written.
QString toolCallFunctionIcon(const QString &functionName);

} // namespace tavrio
