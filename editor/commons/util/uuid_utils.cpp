/*
 * Builds UUID strings from the current time, with a clock sequence and a node drawn at random once
 * per process.
 */
#include "editor/commons/util/uuid_utils.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace editor {

QString UuidUtils::v1()
{
    // 100 ns intervals between 1582-10-15 and 1970-01-01.
    constexpr quint64 gregorianOffset = 0x01B21DD213814000ull;
    static quint64 last = 0;
    static const quint16 clockSequence = quint16(QRandomGenerator::system()->generate() & 0x3FFF);
    static const quint64 node = (quint64(QRandomGenerator::system()->generate64()) & 0xFFFFFFFFFFFFull)
        | 0x010000000000ull;
    // Milliseconds become 100 ns ticks, so the clock itself moves in steps of 10,000. Three calls
    // within one millisecond give T, T + 1 and T + 2.
    quint64 now = quint64(QDateTime::currentMSecsSinceEpoch()) * 10000ull + gregorianOffset;
    // Ids made within one tick still differ and still sort by time.
    if (now <= last)
        now = last + 1;
    last = now;
    const quint32 timeLow = quint32(now & 0xFFFFFFFFull);
    const quint16 timeMid = quint16((now >> 32) & 0xFFFF);
    // The top four bits of the timestamp give way to the version number, 1.
    const quint16 timeHigh = quint16(((now >> 48) & 0x0FFF) | 0x1000);
    // Sets the variant bits 10 above the 14-bit sequence: 0x1234 becomes 0x9234.
    const quint16 sequence = quint16(clockSequence | 0x8000);
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(timeLow, 8, 16, QLatin1Char('0'))
        .arg(timeMid, 4, 16, QLatin1Char('0'))
        .arg(timeHigh, 4, 16, QLatin1Char('0'))
        .arg(sequence, 4, 16, QLatin1Char('0'))
        .arg(node, 12, 16, QLatin1Char('0'));
}

} // namespace editor
