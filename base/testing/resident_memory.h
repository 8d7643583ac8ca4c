#pragma once

#include <QtGlobal>

namespace base::test {

// What the process holds in memory now, in kB (VmRSS); -1 where the system
// does not say.
qint64 residentKb();

// The most the process held since it started or since the last reset, in kB
// (VmHWM); -1 where the system does not say.
qint64 peakResidentKb();
// Starts the peak over from what the process holds now; false where the
// system cannot.
bool resetPeakResident();

} // namespace base::test
