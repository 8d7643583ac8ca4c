#include "base/testing/resident_memory.h"

#include <QFile>

namespace base::test {

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

PeakResident::PeakResident() : _startKb(residentKb()), _peakKb(_startKb)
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
    _peakKb = std::max(_peakKb, residentKb());
}

} // namespace base::test
