#pragma once

#include "base/date_time.h"

#include <QDateTime>

#include <optional>

namespace tavrio::global_search {

// A record's time as the local date-time the cards show.
std::optional<QDateTime> toLocalDateTime(const std::optional<base::DateTime> &time);

} // namespace tavrio::global_search
