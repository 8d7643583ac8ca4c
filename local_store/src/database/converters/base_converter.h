#pragma once

#include "base/date_time.h"

#include <QString>

#include <optional>

namespace local_store {

class BaseConverter final
{
public:
    static std::optional<qint64> dateTimeToInt(const std::optional<base::DateTime> &value);
    // 0 reads as no time: the project tables write 0 for "never".
    static std::optional<base::DateTime> intToDateTime(const std::optional<qint64> &ms);
    // Lower-cased, not validated; none for none and for the empty text.
    static std::optional<QString> stringToUuid(const std::optional<QString> &text);
};

} // namespace local_store
