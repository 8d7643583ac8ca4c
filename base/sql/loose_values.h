#pragma once

#include "base/sql/row_map.h"

#include <QString>

#include <optional>

// Readers for files written by older layouts, where a column may hold another
// storage class than the current schema gives it: a number stored as text, a
// text stored as a blob. A missing column reads as null.
namespace base::sql {

// Integers, reals (truncated) and texts that parse as integers; anything else
// throws base::TypeError.
std::optional<qint64> looseInt(const RowMap &row, const QString &column);
// Texts, blobs as UTF-8 and numbers as their text.
std::optional<QString> looseText(const RowMap &row, const QString &column);
qint64 intOr(const RowMap &row, const QString &column, qint64 fallback);
QString textOr(const RowMap &row, const QString &column, const QString &fallback);

} // namespace base::sql
