#pragma once

#include "base/date_time.h"
#include "local_store/src/database/row_map.h"

#include <optional>

// The value kinds of entity rows, both ways: uuid, text, integer, flag, time.
namespace local_store::kinds {

constexpr qint64 kMaxTimeMs = 8'640'000'000'000'000LL;

inline SqlValue text(const std::optional<QString> &v) { return v ? SqlValue(*v) : SqlValue{}; }
inline SqlValue integer(const std::optional<qint64> &v) { return v ? SqlValue(*v) : SqlValue{}; }
inline SqlValue flag(bool v) { return qint64(v ? 1 : 0); }
inline SqlValue optFlag(const std::optional<bool> &v) { return qint64(v.value_or(false) ? 1 : 0); }
inline SqlValue time(const std::optional<base::DateTime> &v) { return v ? SqlValue(v->ms()) : SqlValue{}; }

inline std::optional<QString> readText(const RowMap &row, const QString &key) { return row.optText(key); }
inline std::optional<qint64> readInt(const RowMap &row, const QString &key) { return row.optInt(key); }
// True only for the number 1; never fails.
bool readFlag(const RowMap &row, const QString &key);
// Milliseconds since the epoch as a local date-time; RowRangeError outside the representable range.
std::optional<base::DateTime> readTime(const RowMap &row, const QString &key);
// Lower-cased text, no check of its form; nullopt for null or a missing column.
std::optional<QString> readUuidText(const RowMap &row, const QString &key);

} // namespace local_store::kinds
