/*
 * Reads flags, times and uuid texts from a row, each with its own rule for odd values.
 */
#include "local_store/src/database/converters/row_kinds.h"

namespace local_store::kinds {

bool readFlag(const base::RowMap &row, const QString &key)
{
    const base::SqlValue v = row.value(key);
    const auto *i = std::get_if<qint64>(&v);
    // A null, a text "1" or the number 2 all read as false.
    return i && *i == 1;
}

std::optional<base::DateTime> readTime(const base::RowMap &row, const QString &key)
{
    const auto ms = row.optInt(key);
    if (!ms)
        return std::nullopt;
    // The limit itself passes, and one millisecond more throws. 0 is a real time here, the epoch,
    // unlike in BaseConverter::intToDateTime.
    if (*ms < -kMaxTimeMs || *ms > kMaxTimeMs)
        throw base::RowRangeError(QStringLiteral("column %1: time %2 out of range").arg(key).arg(*ms));
    return base::DateTime::fromMs(*ms, false);
}

std::optional<QString> readUuidText(const base::RowMap &row, const QString &key)
{
    const auto t = row.optText(key);
    if (!t)
        return std::nullopt;
    return t->toLower();
}

} // namespace local_store::kinds
