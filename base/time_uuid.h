#pragma once

#include <QString>

namespace base {

// A time-based (version 1) UUID in lower-case text form. The node is a random
// multicast address, so no hardware address leaves the machine; ids made
// within one 100 ns tick still differ and still sort by time.
QString newTimeUuid();

} // namespace base
