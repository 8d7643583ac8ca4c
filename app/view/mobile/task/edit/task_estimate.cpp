/*
 * Converts a stored estimate in milliseconds to a number with a unit and back. A save passes the
 * pair that show returned to toMs, so an untouched field keeps its exact stored time.
 */
#include "app/view/mobile/task/edit/task_estimate.h"

namespace tavrio::task_estimate {

qint64 unitMs(const QString &unit)
{
    if (unit == kDay)
        return 86'400'000;
    if (unit == kHour)
        return 3'600'000;
    // Any unit other than day or hour counts as minutes.
    return 60'000;
}

Shown show(qint64 ms)
{
    if (ms < 1)
        return {QStringLiteral("10"), kMinute};
    // Largest unit first: 7,200,000 ms gives 2 hours, while 5,400,000 ms is no whole number of
    // hours and gives 90 minutes.
    for (const QString &unit : {kDay, kHour, kMinute})
        if (ms % unitMs(unit) == 0)
            return {QString::number(ms / unitMs(unit)), unit};
    // Seconds have no unit here; the whole minutes show and the save keeps the rest.
    return {QString::number(ms / unitMs(kMinute)), kMinute};
}

qint64 toMs(const QString &value, const QString &unit, const Shown &shown, qint64 storedMs)
{
    // A stored 90,500 ms shows as 1 minute; saved untouched it stays 90,500 instead of dropping to
    // 60,000.
    if (storedMs >= 1 && value.trimmed() == shown.value && unit == shown.unit)
        return storedMs;
    bool ok = false;
    const qint64 number = value.trimmed().toLongLong(&ok);
    return ok ? number * unitMs(unit) : 0;
}

} // namespace tavrio::task_estimate
