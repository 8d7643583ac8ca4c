#include "app/view/desktop/task/statistic/charts/statistic_rows.h"

#include <stdexcept>

namespace tavrio {

namespace {

constexpr double kHourMs = 3'600'000.0;

std::optional<qint64> readInt(const base::Json &row, const char *key)
{
    if (!row.contains(key))
        return std::nullopt;
    const auto &v = row.at(key);
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_string()) {
        bool ok = false;
        const qint64 n = QString::fromStdString(v.get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? std::optional(n) : std::nullopt;
    }
    return std::nullopt;
}

QString readText(const base::Json &row, const char *key)
{
    if (!row.contains(key) || !row.at(key).is_string())
        return QString();
    return QString::fromStdString(row.at(key).get<std::string>());
}

} // namespace

std::optional<StatisticPeriod> periodFromLabel(const QString &label)
{
    if (label == QStringLiteral("日"))
        return StatisticPeriod::day;
    if (label == QStringLiteral("周"))
        return StatisticPeriod::week;
    if (label == QStringLiteral("月"))
        return StatisticPeriod::month;
    return std::nullopt;
}

QString periodKeyName(StatisticPeriod period)
{
    switch (period) {
    case StatisticPeriod::day: return QStringLiteral("day_date");
    case StatisticPeriod::week: return QStringLiteral("week_date");
    case StatisticPeriod::month: return QStringLiteral("month_date");
    }
    return {};
}

std::optional<QList<DurationData>> parseSeriesRows(const base::Json &totalList, StatisticPeriod period,
                                                   const char *valueKey, RowValue value, QList<DurationData> *partial)
{
    if (!totalList.is_array())
        return std::nullopt;
    QList<DurationData> points;
    const std::string periodKey = periodKeyName(period).toStdString();
    for (const auto &row : totalList) {
        if (partial)
            *partial = points;
        const QString key = readText(row, periodKey.c_str());
        qint64 amount = 0;
        if (value == RowValue::lenientMilliseconds) {
            amount = readInt(row, valueKey).value_or(0);
        } else if (row.contains(valueKey) && !row.at(valueKey).is_null()) {
            if (!row.at(valueKey).is_number_integer())
                throw std::runtime_error(std::string("not a count: ") + row.at(valueKey).dump());
            amount = row.at(valueKey).get<qint64>();
        }
        DurationData point;
        if (period == StatisticPeriod::day) {
            if (key.isEmpty())
                continue;
            const QDate date = QDate::fromString(key, QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid())
                throw std::runtime_error("not a day: " + key.toStdString());
            point.day = date.startOfDay();
        } else if (period == StatisticPeriod::week) {
            point.weekKey = key;
        } else {
            point.monthKey = key;
        }
        point.amount = value == RowValue::lenientMilliseconds ? double(amount) / kHourMs : double(amount);
        points << point;
    }
    if (partial)
        *partial = points;
    return points;
}

std::optional<QList<TaskData>> parseTopFiveRows(const base::Json &totalList, const char *nameKey,
                                                const QString &unknownName)
{
    if (!totalList.is_array())
        return std::nullopt;
    QList<TaskData> bars;
    for (const auto &row : totalList) {
        TaskData bar;
        bar.name = row.contains(nameKey) && row.at(nameKey).is_string() ? readText(row, nameKey) : unknownName;
        bar.hours = double(readInt(row, "total_time").value_or(0)) / kHourMs;
        bars << bar;
    }
    return bars;
}

} // namespace tavrio
