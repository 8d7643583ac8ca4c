#pragma once

#include <QtGlobal>

namespace base::test {

// What the process holds in memory now, in kB (VmRSS); -1 where the system
// does not say.
qint64 residentKb();

} // namespace base::test
