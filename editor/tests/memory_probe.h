#pragma once

#include "editor/utils/freed_heap.h"

#include <QByteArray>
#include <QFile>

namespace editor::test {

// Resident memory of this process in MB from /proc/self/status: `VmRSS:` for
// now, `VmHWM:` for the peak since the last reset; 0 where there is none.
inline double statusMb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

inline double residentMb()
{
    return statusMb("VmRSS:");
}

inline double peakResidentMb()
{
    return statusMb("VmHWM:");
}

// Sets the peak back to what is resident now, after handing the heap freed
// by earlier work back, so that the next peak counts only its own memory.
inline void resetPeakResident()
{
    editor::releaseFreedHeap();
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

} // namespace editor::test
