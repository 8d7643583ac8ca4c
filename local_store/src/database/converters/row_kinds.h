#pragma once

#include "base/date_time.h"
#include "base/sql/row_map.h"

#include <optional>

// The value kinds of entity rows, both ways: uuid, text, integer, flag, time.
namespace local_store::kinds {

constexpr qint64 kMaxTimeMs = 8'640'000'000'000'000LL;

inline base::SqlValue text(const std::optional<QString> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
inline base::SqlValue integer(const std::optional<qint64> &v) { return v ? base::SqlValue(*v) : base::SqlValue{}; }
inline base::SqlValue flag(bool v) { return qint64(v ? 1 : 0); }
inline base::SqlValue optFlag(const std::optional<bool> &v) { return qint64(v.value_or(false) ? 1 : 0); }
inline base::SqlValue time(const std::optional<base::DateTime> &v) { return v ? base::SqlValue(v->ms()) : base::SqlValue{}; }

inline std::optional<QString> readText(const base::RowMap &row, const QString &key) { return row.optText(key); }
inline std::optional<qint64> readInt(const base::RowMap &row, const QString &key) { return row.optInt(key); }
// True only for the number 1; never fails.
bool readFlag(const base::RowMap &row, const QString &key);
// Milliseconds since the epoch as a local date-time; base::RowRangeError outside the representable range.
std::optional<base::DateTime> readTime(const base::RowMap &row, const QString &key);
// Lower-cased text, no check of its form; nullopt for null or a missing column.
std::optional<QString> readUuidText(const base::RowMap &row, const QString &key);

} // namespace local_store::kinds
