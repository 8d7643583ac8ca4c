#include "app/view/mobile/task/countdown/countdown_limit.h"

#include <limits>

namespace tavrio::countdown_limit {

std::optional<qint64> acceptedMinutes(const QString &text)
{
    bool ok = false;
    const qint64 minutes = text.trimmed().toLongLong(&ok);
    // A count whose limit in milliseconds would not fit is no limit either.
    if (!ok || minutes <= 0 || minutes > std::numeric_limits<qint64>::max() / 60'000)
        return std::nullopt;
    return minutes;
}

qint64 wholeMinutes(qint64 limitMs)
{
    return limitMs / 60'000;
}

} // namespace tavrio::countdown_limit
