/*
 * Converts between milliseconds and whole hours, minutes and seconds.
 */
#include "app/view/desktop/task/detail/progress/duration_parts.h"

#include <algorithm>

namespace tavrio {

DurationParts DurationParts::of(std::optional<qint64> milliseconds)
{
    // No time and a negative time both give zero; 3,725,999 ms gives 1 h, 2 min, 5 s.
    const qint64 total = std::max<qint64>(0, milliseconds.value_or(0)) / 1000;
    return {total / 3600, int(total / 60 % 60), int(total % 60)};
}

qint64 DurationParts::toMilliseconds() const
{
    return hours * 3'600'000 + qint64(minutes) * 60'000 + qint64(seconds) * 1'000;
}

} // namespace tavrio
