/*
 * Splits a millisecond estimate into a number and unit by trying the units from largest to
 * smallest.
 */
#include "app/view/desktop/task/detail/info/estimate_entry.h"

namespace tavrio {

EstimateEntry EstimateEntry::of(std::optional<qint64> milliseconds)
{
    const qint64 value = milliseconds.value_or(0);
    // Absent, zero and negative values all become 0 minutes.
    if (value < 1)
        return {};
    // 7,200,000 ms fails the day test and gives 2 hours; 5,400,000 ms gives 90 minutes.
    for (const Unit unit : {Unit::day, Unit::hour, Unit::minute})
        if (value % unitMs(unit) == 0)
            return {value / unitMs(unit), unit};
    // Not whole minutes: the minutes it holds; the stored value stays unless edited.
    return {value / kMinuteMs, Unit::minute};
}

qint64 EstimateEntry::unitMs(Unit unit)
{
    switch (unit) {
    case Unit::day: return kDayMs;
    case Unit::hour: return kHourMs;
    case Unit::minute: break;
    }
    return kMinuteMs;
}

// The order matches the Unit enumerators.
const QStringList &EstimateEntry::unitLabels()
{
    static const QStringList labels{QStringLiteral("分钟"), QStringLiteral("小时"), QStringLiteral("天")};
    return labels;
}

} // namespace tavrio
