#include "app/utils/relative_time_format.h"

#include <QStringList>

#include <algorithm>

namespace tavrio {

namespace {

QString hourMinute(const QDateTime &time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

} // namespace

QString formatAgo(qint64 elapsedMs, AgoStyle style)
{
    const qint64 seconds = std::max<qint64>(elapsedMs, 0) / 1000;
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    const qint64 days = hours / 24;
    if (seconds < 60) {
        if (style == AgoStyle::JustNowToDays)
            return QStringLiteral("刚刚");
        return QString::number(seconds) + QStringLiteral("秒前");
    }
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral("分钟前");
    if (hours < 24)
        return QString::number(hours) + QStringLiteral("小时前");
    if (style == AgoStyle::SecondsToMonths && days > 29)
        return QString::number(days / 30) + QStringLiteral("个月前");
    return QString::number(days) + QStringLiteral("天前");
}

QString formatMonthDayTime(const QDateTime &time)
{
    const QDate date = time.date();
    return QString::number(date.month()) + QLatin1Char('/') + QString::number(date.day()) + QLatin1Char(' ')
           + hourMinute(time);
}

QString formatDayTime(const QDateTime &time, const QDateTime &now)
{
    const qint64 days = time.msecsTo(now) / (24LL * 3600 * 1000);
    if (days == 0)
        return QStringLiteral("今天 ") + hourMinute(time);
    if (days == 1 && time.date().day() != now.date().day())
        return QStringLiteral("昨天 ") + hourMinute(time);
    if (days > 6)
        return formatMonthDayTime(time);
    static const QStringList weekdays{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                      QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                      QStringLiteral("日")};
    return QStringLiteral("周") + weekdays.at(time.date().dayOfWeek() - 1) + QLatin1Char(' ') + hourMinute(time);
}

QString formatElapsed(qint64 elapsedMs)
{
    const qint64 seconds = std::max<qint64>(elapsedMs, 0) / 1000;
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    if (hours >= 1)
        return QString::number(hours) + QStringLiteral("小时") + QString::number(minutes % 60) + QStringLiteral("分钟");
    if (minutes >= 1)
        return QString::number(minutes) + QStringLiteral("分钟") + QString::number(seconds % 60) + QStringLiteral("秒");
    return QString::number(seconds) + QStringLiteral("秒");
}

} // namespace tavrio
