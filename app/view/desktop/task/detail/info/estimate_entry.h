#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

// How an item's estimate shows in its dialog: a number of minutes, hours or
// days. The largest unit that divides the value exactly is chosen, so an
// unchanged confirm gives the same value back.
struct EstimateEntry
{
    enum class Unit { minute, hour, day };

    qint64 number = 0;
    Unit unit = Unit::minute;

    static constexpr qint64 kMinuteMs = 60'000;
    static constexpr qint64 kHourMs = 3'600'000;
    static constexpr qint64 kDayMs = 86'400'000;

    static EstimateEntry of(std::optional<qint64> milliseconds);
    static qint64 unitMs(Unit unit);
    // "分钟", "小时", "天", in this order.
    static const QStringList &unitLabels();
    qint64 milliseconds() const { return number * unitMs(unit); }

    friend bool operator==(const EstimateEntry &, const EstimateEntry &) = default;
};

} // namespace tavrio
