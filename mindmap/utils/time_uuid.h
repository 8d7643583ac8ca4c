#pragma once

#include <QString>

namespace mindmap {

// A time-based (version 1) UUID in lower-case text form, with a random node id.
QString newTimeUuid();

} // namespace mindmap
