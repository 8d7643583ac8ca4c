/*
 * Converts optional times and uuid texts to and from their stored forms, passing none through as
 * none.
 */
#include "local_store/src/database/converters/base_converter.h"

namespace local_store {

std::optional<qint64> BaseConverter::dateTimeToInt(const std::optional<base::DateTime> &value)
{
    if (!value)
        return std::nullopt;
    // A time exactly at the epoch gives 0, which intToDateTime reads back as none.
    return value->ms();
}

std::optional<base::DateTime> BaseConverter::intToDateTime(const std::optional<qint64> &ms)
{
    if (!ms || *ms == 0)
        return std::nullopt;
    return base::DateTime::fromMs(*ms, false);
}

std::optional<QString> BaseConverter::stringToUuid(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    return text->toLower();
}

} // namespace local_store
