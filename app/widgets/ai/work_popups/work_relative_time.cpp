/*
 * Words a time's distance from the clock's present, going from minutes to hours to days and then
 * to a plain date.
 */
#include "app/widgets/ai/work_popups/work_relative_time.h"

#include "base/clock.h"

namespace tavrio {

QString workRelativeTime(const QDateTime &time)
{
    const base::Clock &clock = base::Clock::current();
    // Division drops the remainder, so 119 seconds is 1 minute. Future times give 0 or less and
    // read as just now.
    const qint64 minutes = (clock.nowMs() - time.toMSecsSinceEpoch()) / 60'000;
    if (minutes < 1)
        return QStringLiteral("刚刚");
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("分钟前");
    if (minutes / 60 < 24)
        return QString::number(minutes / 60) + QStringLiteral("小时前");
    // 10079 minutes still give 6 days; 10080 give 7 and fall through to the date.
    if (minutes / 1440 < 7)
        return QString::number(minutes / 1440) + QStringLiteral("天前");
    const QDate date = time.toTimeZone(clock.zone()).date();
    return QStringLiteral("%1/%2").arg(date.month()).arg(date.day());
}

} // namespace tavrio
