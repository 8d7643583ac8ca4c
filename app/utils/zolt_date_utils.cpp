#include "app/utils/zolt_date_utils.h"

#include "base/clock.h"
#include "base/date_time.h"

namespace tavrio {

namespace {

QTimeZone zone()
{
    return base::Clock::current().zone();
}

QDate today()
{
    return base::Clock::current().nowLocal().date();
}

} // namespace

std::optional<QDateTime> ZoltDateUtils::toDate(const QVariant &value)
{
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return std::nullopt;
        return dt.toTimeZone(zone());
    }
    if (value.metaType().id() == QMetaType::QString) {
        const auto parsed = base::DateTime::parse(value.toString(), zone());
        if (!parsed)
            return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(parsed->ms(), zone());
    }
    return std::nullopt;
}

QString ZoltDateUtils::getDateString(const QVariant &value)
{
    const auto dt = toDate(value);
    return dt ? dt->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString ZoltDateUtils::getDateTimeString(const QVariant &value)
{
    const auto dt = toDate(value);
    return dt ? dt->toString(QStringLiteral("yyyy-M-d H:m")) : QString();
}

QString ZoltDateUtils::formatDateTime(const std::optional<QDateTime> &value)
{
    return value ? value->toTimeZone(zone()).toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QStringLiteral("-");
}

QString ZoltDateUtils::getDateTimeFileString(const QVariant &value)
{
    const auto dt = toDate(value);
    return dt ? dt->toString(QStringLiteral("yyyyMMdd_HHmmss")) : QString();
}

QString ZoltDateUtils::formateSimpleDateTime(const std::optional<QDateTime> &value)
{
    if (!value)
        return QStringLiteral("-");
    const QDateTime local = value->toTimeZone(zone());
    const QString time = local.toString(QStringLiteral("HH:mm"));
    if (isToday(local))
        return QStringLiteral("今天 ") + time;
    if (isYesterday(local))
        return QStringLiteral("昨天 ") + time;
    if (isBeforeYesterday(local))
        return QStringLiteral("前天 ") + time;
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

bool ZoltDateUtils::isToday(const QDateTime &value)
{
    return value.toTimeZone(zone()).date() == today();
}

bool ZoltDateUtils::isYesterday(const QDateTime &value)
{
    return isToday(value.addSecs(24 * 3600));
}

bool ZoltDateUtils::isBeforeYesterday(const QDateTime &value)
{
    return isToday(value.addSecs(48 * 3600));
}

QString ZoltDateUtils::formatDuration(std::optional<qint64> milliseconds, bool largestUnitOnly)
{
    if (!milliseconds)
        return QStringLiteral("0秒");
    const qint64 seconds = *milliseconds / 1000;
    const qint64 minutes = seconds / 60;
    const qint64 hours = minutes / 60;
    if (hours > 0) {
        const qint64 m = minutes % 60;
        if (m == 0 || largestUnitOnly)
            return QString::number(hours) + QStringLiteral("小时");
        return QString::number(hours) + QStringLiteral("小时") + QString::number(m) + QStringLiteral("分钟");
    }
    if (minutes < 1)
        return QString::number(seconds) + QStringLiteral("秒");
    const qint64 s = seconds % 60;
    if (s == 0 || largestUnitOnly)
        return QString::number(minutes) + QStringLiteral("分钟");
    return QString::number(minutes) + QStringLiteral("分钟") + QString::number(s) + QStringLiteral("秒");
}

} // namespace tavrio
