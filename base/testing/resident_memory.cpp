#include "base/testing/resident_memory.h"

#include <QFile>

namespace base::test {

namespace {

qint64 statusKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// What the process took for itself: a flood held in memory shows here,
// files the system maps in do not.
qint64 anonymousKb()
{
    return statusKb("RssAnon:");
}

} // namespace

qint64 residentKb()
{
    return statusKb("VmRSS:");
}

PeakResident::PeakResident() : _startKb(anonymousKb()), _peakKb(_startKb)
{
    _timer.setInterval(2);
    connect(&_timer, &QTimer::timeout, this, &PeakResident::sample);
    _timer.start();
}

qint64 PeakResident::growth()
{
    sample();
    return _startKb < 0 ? 0 : (_peakKb - _startKb) * 1024;
}

void PeakResident::sample()
{
    _peakKb = std::max(_peakKb, anonymousKb());
}

qint64 peakResidentKb()
{
    return statusKb("VmHWM:");
}

bool resetPeakResident()
{
    // "5" clears the peak of the process's own memory and nothing else.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace base::test
