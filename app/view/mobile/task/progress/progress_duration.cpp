#include "app/view/mobile/task/progress/progress_duration.h"

namespace tavrio {

namespace {
// A wheel that runs without end may report any whole number; fold it into its range.
int wrap(qint64 value, int range)
{
    const qint64 folded = value % range;
    return int(folded < 0 ? folded + range : folded);
}
} // namespace

ProgressDuration ProgressDuration::fromMs(std::optional<qint64> milliseconds)
{
    const qint64 total = qMax<qint64>(0, milliseconds.value_or(0)) / 1000;
    return {wrap(total / 3600, 100), wrap(total / 60, 60), wrap(total, 60)};
}

qint64 ProgressDuration::toMs() const
{
    return (qint64(wrap(hours, 100)) * 3600 + wrap(minutes, 60) * 60 + wrap(seconds, 60)) * 1000;
}

} // namespace tavrio
