#pragma once

#include <QtGlobal>

#include <optional>

namespace tavrio {

// A time spent as whole hours, minutes and seconds; the milliseconds below a
// second are not kept.
struct DurationParts
{
    qint64 hours = 0;
    int minutes = 0;
    int seconds = 0;

    static DurationParts of(std::optional<qint64> milliseconds);
    qint64 toMilliseconds() const;
    friend bool operator==(const DurationParts &, const DurationParts &) = default;
};

} // namespace tavrio
