/*
 * Re-expresses a record's millisecond time in the local zone: the instant is unchanged, and none
 * stays none.
 */
#include "app/service/search/search_time.h"

namespace tavrio::global_search {

std::optional<QDateTime> toLocalDateTime(const std::optional<base::DateTime> &time)
{
    if (!time)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(time->ms(), base::localZone());
}

} // namespace tavrio::global_search
