#include "base/testing/resident_memory.h"

#include <QFile>
#include <QList>

#include <unistd.h>

namespace base::test {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : -1;
}

PeakResident::PeakResident() : _start(residentBytes()), _peak(_start)
{
    _timer.setInterval(2);
    connect(&_timer, &QTimer::timeout, this, &PeakResident::sample);
    _timer.start();
}

qint64 PeakResident::growth()
{
    sample();
    return _start < 0 ? 0 : _peak - _start;
}

void PeakResident::sample()
{
    _peak = std::max(_peak, residentBytes());
}

} // namespace base::test
