#pragma once

#include <QDateTime>
#include <QString>

namespace tavrio {

// How an age reads: the sync queue counts seconds and turns 30 days into
// months; the device list says "刚刚" under a minute and stops at days.
enum class AgoStyle { SecondsToMonths, JustNowToDays };

// "5秒前", "3分钟前", "2小时前", "4天前", "1个月前" (or "刚刚"); whole units,
// truncated. A negative age (a clock ahead of ours) reads as zero.
QString formatAgo(qint64 elapsedMs, AgoStyle style);

// "今天 09:05" under 24 hours, "昨天 09:05", "周三 09:05" within a week, else
// "3/7 09:05".
QString formatDayTime(const QDateTime &time, const QDateTime &now);

// "3/7 09:05": month and day unpadded, hour and minute padded.
QString formatMonthDayTime(const QDateTime &time);

// A running duration: "45秒", "3分钟20秒", "1小时5分钟".
QString formatElapsed(qint64 elapsedMs);

} // namespace tavrio
