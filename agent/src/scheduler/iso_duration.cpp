/*
 * Turns the text of an interval into one count of minutes and back into Chinese display text.
 * parse() checks the shape with a pattern, then sums the units under an overflow guard. It is the
 * gate for the values that next() and toString() work on, so both can rely on a total above zero
 * and at most 2^40 minutes.
 */
#include "agent/src/scheduler/iso_duration.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include <QRegularExpression>

#include <utility>

namespace agent {

namespace {

const Logger &logger()
{
    static const Logger instance(QStringLiteral("CronExpression"));
    return instance;
}

} // namespace

IsoDuration IsoDuration::parse(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^P(?:(\\d+)W)?(?:(\\d+)D)?(?:T(?:(\\d+)H)?(?:(\\d+)M)?)?$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        throw FormatError(QStringLiteral("无效的 ISO 8601 Duration: ") + text);
    // An absent unit captures an empty string, for which toLongLong gives 0 with ok false, so only
    // a non-empty capture that fails, such as a number beyond 64 bits, is an error.
    const auto part = [&](int group) {
        bool ok = false;
        const qint64 value = match.captured(group).toLongLong(&ok);
        if (!match.captured(group).isEmpty() && !ok)
            throw FormatError(QStringLiteral("无效的 ISO 8601 Duration: ") + text);
        return value;
    };
    qint64 total = 0;
    // Pairs of capture group and minutes per unit: "P1W2DT3H4M" gives 10080 + 2880 + 180 + 4 =
    // 13144.
    const std::pair<int, qint64> units[] = {{1, 10080}, {2, 1440}, {3, 60}, {4, 1}};
    for (const auto &[group, minutes] : units) {
        qint64 product = 0;
        // Counts too large for minutes since the epoch are as invalid as bad text.
        if (__builtin_mul_overflow(part(group), minutes, &product) || __builtin_add_overflow(total, product, &total)
            || total > qint64(1) << 40)
            throw FormatError(QStringLiteral("无效的 ISO 8601 Duration: ") + text);
    }
    // The pattern also accepts "P", "PT" and "P0D", which all come to 0 and are refused here.
    if (total <= 0)
        throw FormatError(QStringLiteral("Duration 必须大于 0: ") + text);
    return IsoDuration(total);
}

bool IsoDuration::isValid(const QString &text)
{
    try {
        parse(text);
        return true;
    } catch (const FormatError &e) {
        logger().debug(QStringLiteral("ISO duration validation failed, using fallback: ") + e.message());
        return false;
    }
}

QDateTime IsoDuration::next(const QDateTime &from) const
{
    return from.addSecs(_totalMinutes * 60);
}

QString IsoDuration::toString() const
{
    // The largest unit that divides the total exactly is used: 20160 shows as 2 weeks, 2880 as 2
    // days, but 90 stays 90 minutes.
    if (_totalMinutes % 10080 == 0)
        return QString::number(_totalMinutes / 10080) + QStringLiteral(" 周");
    if (_totalMinutes % 1440 == 0)
        return QString::number(_totalMinutes / 1440) + QStringLiteral(" 天");
    if (_totalMinutes % 60 == 0)
        return QString::number(_totalMinutes / 60) + QStringLiteral(" 小时");
    return QString::number(_totalMinutes) + QStringLiteral(" 分钟");
}

} // namespace agent
