#include "agent/src/scheduler/cron_expression.h"

#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

namespace agent {

namespace {

const Logger &logger()
{
    static const Logger instance(QStringLiteral("CronExpression"));
    return instance;
}

std::optional<int> readInt(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString setText(const std::set<int> &values)
{
    if (values.size() > 10)
        return QStringLiteral("{%1 values}").arg(values.size());
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace

CronExpression CronExpression::parse(const QString &text)
{
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    const QString trimmed = text.trimmed();
    const QStringList fields = trimmed.isEmpty() ? QStringList() : trimmed.split(whitespace);
    if (fields.size() != 5)
        throw FormatError(QStringLiteral("Cron 表达式必须为 5 段，当前 %1 段: %2").arg(fields.size()).arg(text));
    CronExpression cron;
    cron._minutes = _parseField(fields[0], 0, 59, QStringLiteral("分钟"));
    cron._hours = _parseField(fields[1], 0, 23, QStringLiteral("小时"));
    cron._daysOfMonth = _parseField(fields[2], 1, 31, QStringLiteral("日"));
    cron._months = _parseField(fields[3], 1, 12, QStringLiteral("月"));
    cron._daysOfWeek = _parseField(fields[4], 0, 6, QStringLiteral("星期"));
    return cron;
}

bool CronExpression::isValid(const QString &text)
{
    try {
        parse(text);
        return true;
    } catch (const FormatError &e) {
        logger().debug(QStringLiteral("cron expression validation failed, using fallback: ") + e.message());
        return false;
    }
}

std::set<int> CronExpression::_parseField(const QString &field, int min, int max, const QString &label)
{
    std::set<int> values;
    const QString prefix = QStringLiteral("Cron ") + label;
    for (const QString &rawPart : field.split(QLatin1Char(','))) {
        const QString part = rawPart.trimmed();
        if (part.isEmpty())
            throw FormatError(prefix + QStringLiteral(" 字段存在空段: ") + field);
        const QStringList stepPieces = part.split(QLatin1Char('/'));
        if (stepPieces.size() > 2)
            throw FormatError(prefix + QStringLiteral(" 字段格式错误: ") + part);
        const int step = stepPieces.size() == 2 ? readInt(stepPieces[1]).value_or(1) : 1;
        if (step < 1)
            throw FormatError(prefix + QStringLiteral(" 步长必须 >= 1: ") + part);
        const QString base = stepPieces[0];
        if (base == QLatin1String("*")) {
            for (int v = min; v <= max; v += step)
                values.insert(v);
            continue;
        }
        const QStringList range = base.split(QLatin1Char('-'));
        if (range.size() > 2)
            throw FormatError(prefix + QStringLiteral(" 字段格式错误: ") + base);
        if (range.size() == 1) {
            const auto value = readInt(range[0]);
            if (!value || *value < min || *value > max)
                throw FormatError(prefix + QStringLiteral(" 值超出范围 [%1-%2]: ").arg(min).arg(max) + range[0]);
            values.insert(*value);
            continue;
        }
        const int start = readInt(range[0]).value_or(min);
        const int end = readInt(range[1]).value_or(max);
        if (start < min || end > max || end < start)
            throw FormatError(prefix + QStringLiteral(" 范围无效 [%1-%2]: ").arg(start).arg(end) + base);
        for (int v = start; v <= end; v += step)
            values.insert(v);
    }
    if (values.empty())
        throw FormatError(prefix + QStringLiteral(" 字段解析结果为空: ") + field);
    return values;
}

bool CronExpression::_dateMatches(const QDate &date) const
{
    return _months.count(date.month()) && _daysOfWeek.count(date.dayOfWeek() % 7)
           && _daysOfMonth.count(date.day());
}

bool CronExpression::_matches(const QDateTime &time) const
{
    return _dateMatches(time.date()) && _hours.count(time.time().hour()) && _minutes.count(time.time().minute());
}

// Walks the calendar field by field (months, then days, then hours and
// minutes) instead of minute by minute: the same first match and the same
// five-year bound, in a few thousand steps rather than millions.
std::optional<QDateTime> CronExpression::next(const QDateTime &from) const
{
    const QTimeZone zone = from.timeZone();
    const QDateTime first = QDateTime(from.date(), QTime(from.time().hour(), 0), zone)
                                .addSecs(qint64(from.time().minute() + 1) * 60);
    const int lastYear = from.date().year() + 4;
    const qint64 firstMs = first.toMSecsSinceEpoch();

    QDate date = first.date();
    while (date.year() <= lastYear) {
        if (!_months.count(date.month())) {
            date = QDate(date.year(), date.month(), 1).addMonths(1);
            continue;
        }
        if (_dateMatches(date)) {
            for (int hour : _hours) {
                for (int minute : _minutes) {
                    const QTime wall(hour, minute);
                    const QDateTime candidate(date, wall, zone);
                    // Wall times inside a forward clock change do not exist.
                    if (!candidate.isValid() || candidate.time() != wall || candidate.date() != date)
                        continue;
                    if (candidate.toMSecsSinceEpoch() >= firstMs)
                        return candidate;
                }
            }
        }
        date = date.addDays(1);
    }
    return std::nullopt;
}

QString CronExpression::toString() const
{
    return QStringLiteral("Cron(minutes=") + setText(_minutes) + QStringLiteral(", hours=") + setText(_hours)
           + QStringLiteral(", daysOfMonth=") + setText(_daysOfMonth) + QStringLiteral(", months=")
           + setText(_months) + QStringLiteral(", daysOfWeek=") + setText(_daysOfWeek) + QLatin1Char(')');
}

} // namespace agent
