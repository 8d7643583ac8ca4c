#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <variant>

namespace base {

// One SQLite value as a row carries it. REAL and BLOB only appear in a few
// columns, but a row read back must never lose them.
using SqlValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

inline bool isNull(const SqlValue &v) { return std::holds_alternative<std::monostate>(v); }

// The storage class's name, for error texts: null, integer, real, text, blob.
QString describe(const SqlValue &value);

namespace sql {

using Args = QList<SqlValue>;

// A value built in process as a QVariant: bools and every integer width are
// integers, an invalid or null variant is null, a kind SQLite has no class
// for is stored as its text.
SqlValue fromVariant(const QVariant &v);
Args fromVariants(const QVariantList &values);
// qlonglong, double, QString, QByteArray or an invalid QVariant for null.
QVariant toVariant(const SqlValue &v);

inline SqlValue nullable(const std::optional<QString> &v) { return v ? SqlValue(*v) : SqlValue(); }
inline SqlValue nullable(const std::optional<qint64> &v) { return v ? SqlValue(*v) : SqlValue(); }
inline SqlValue nullable(const std::optional<int> &v) { return v ? SqlValue(qint64(*v)) : SqlValue(); }

} // namespace sql
} // namespace base
