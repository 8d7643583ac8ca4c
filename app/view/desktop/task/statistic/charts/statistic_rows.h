#pragma once

#include "base/json_util.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

// One chart point: exactly one of day, weekKey, monthKey is set.
struct DurationData
{
    std::optional<QDateTime> day;
    std::optional<QString> weekKey;
    std::optional<QString> monthKey;
    double amount = 0;
};

// One bar of a top-five chart.
struct TaskData
{
    QString name;
    double hours = 0;
};
using TaskItemData = TaskData;

enum class StatisticPeriod { day, week, month };

// "日", "周", "月"; none for any other text.
std::optional<StatisticPeriod> periodFromLabel(const QString &label);
QString periodKeyName(StatisticPeriod period);

// How a row's value is read: durations leniently (integer text too, else 0),
// counts strictly (an integer, missing 0, anything else fails the load).
enum class RowValue { lenientMilliseconds, strictCount };

// The points of a "totalList"; none when it is no list. Throws on a row that
// cannot be read; `partial` then holds the points read before it.
std::optional<QList<DurationData>> parseSeriesRows(const base::Json &totalList, StatisticPeriod period,
                                                   const char *valueKey, RowValue value,
                                                   QList<DurationData> *partial = nullptr);
std::optional<QList<TaskData>> parseTopFiveRows(const base::Json &totalList, const char *nameKey,
                                                const QString &unknownName);

} // namespace tavrio
