#include "agent/src/scheduler/iso_duration.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include <QRegularExpression>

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
    const auto part = [&](int group) {
        bool ok = false;
        const qint64 value = match.captured(group).toLongLong(&ok);
        if (!match.captured(group).isEmpty() && !ok)
            throw FormatError(QStringLiteral("无效的 ISO 8601 Duration: ") + text);
        return value;
    };
    const qint64 total = part(1) * 10080 + part(2) * 1440 + part(3) * 60 + part(4);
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
    if (_totalMinutes % 10080 == 0)
        return QString::number(_totalMinutes / 10080) + QStringLiteral(" 周");
    if (_totalMinutes % 1440 == 0)
        return QString::number(_totalMinutes / 1440) + QStringLiteral(" 天");
    if (_totalMinutes % 60 == 0)
        return QString::number(_totalMinutes / 60) + QStringLiteral(" 小时");
    return QString::number(_totalMinutes) + QStringLiteral(" 分钟");
}

} // namespace agent
