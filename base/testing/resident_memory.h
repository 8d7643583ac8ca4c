#pragma once

#include <QObject>
#include <QTimer>

namespace base::test {

// What the process holds in memory now, in kB (VmRSS); -1 where the system
// does not say.
qint64 residentKb();

// The most anonymous resident memory (what the process took for itself, not
// files mapped in) seen while it lives, sampled from the event loop:
// a reader that buffers a flood and lets it go at the end is caught as well as
// one that keeps it.
class PeakResident final : public QObject
{
public:
    PeakResident();
    // The peak over what was resident at the start, in bytes; 0 where memory cannot be read.
    qint64 growth();

private:
    void sample();

    QTimer _timer;
    qint64 _startKb;
    qint64 _peakKb;
};
// The most the process held since it started or since the last reset, in kB
// (VmHWM); -1 where the system does not say.
qint64 peakResidentKb();
// Starts the peak over from what the process holds now; false where the
// system cannot.
bool resetPeakResident();

} // namespace base::test
