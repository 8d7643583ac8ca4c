#pragma once

#include <QObject>
#include <QTimer>

namespace base::test {

// This process's resident memory in bytes (Linux /proc), -1 where unknown.
qint64 residentBytes();

// The most resident memory seen while it lives, sampled from the event loop:
// a reader that buffers a flood and lets it go at the end is caught as well as
// one that keeps it.
class PeakResident final : public QObject
{
public:
    PeakResident();
    // The peak over what was resident at the start; 0 where memory cannot be read.
    qint64 growth();

private:
    void sample();

    QTimer _timer;
    qint64 _start;
    qint64 _peak;
};

} // namespace base::test
