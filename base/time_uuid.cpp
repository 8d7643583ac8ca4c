/*
 * Makes a version 1 UUID from the wall clock and a sequence and node drawn at random once per
 * process; calls share the last tick under a mutex.
 */
#include "base/time_uuid.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>

#include <mutex>

namespace base {

QString newTimeUuid()
{
    // 100 ns intervals since 1582-10-15; a counter keeps ids made within one
    // interval distinct.
    static std::mutex mutex;
    static quint64 last = 0;
    static const quint16 clockSeq = quint16(QRandomGenerator::global()->generate() & 0x3FFF);
    static const quint64 nodeId = (QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFull) | 0x010000000000ull;
    // Milliseconds become 100 ns ticks, then the start moves from 1970 to 1582.
    quint64 ticks = quint64(QDateTime::currentMSecsSinceEpoch()) * 10000ull + 0x01B21DD213814000ull;
    {
        std::lock_guard lock(mutex);
        // Covers a clock that stands still or steps back: with last 500 and ticks 480, the id
        // takes 501.
        if (ticks <= last)
            ticks = last + 1;
        last = ticks;
    }
    const quint32 timeLow = quint32(ticks & 0xFFFFFFFFu);
    const quint16 timeMid = quint16((ticks >> 32) & 0xFFFF);
    const quint16 timeHi = quint16(((ticks >> 48) & 0x0FFF) | 0x1000);
    const quint16 seq = quint16(clockSeq | 0x8000);
    QUuid id(timeLow, timeMid, timeHi, uchar(seq >> 8), uchar(seq & 0xFF),
             uchar(nodeId >> 40), uchar(nodeId >> 32), uchar(nodeId >> 24), uchar(nodeId >> 16),
             uchar(nodeId >> 8), uchar(nodeId));
    return id.toString(QUuid::WithoutBraces);
}

} // namespace base
