#pragma once

#include <QtGlobal>

#include <optional>

namespace tavrio {

// A recorded duration as the three wheels of the duration sheet show it.
struct ProgressDuration
{
    int hours = 0;   // 0 .. 99
    int minutes = 0; // 0 .. 59
    int seconds = 0; // 0 .. 59

    // Whole hours modulo 100, minutes and seconds modulo 60; none counts as 0.
    static ProgressDuration fromMs(std::optional<qint64> milliseconds);
    // The confirmed duration in milliseconds, each wheel taken modulo its range.
    qint64 toMs() const;
};

} // namespace tavrio
