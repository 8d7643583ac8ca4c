#pragma once

#include "base/record_error.h"
#include "base/sql/sql_value.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace base {

// A value of the wrong kind in a column.
using RowTypeError = TypeError;

// A time column outside the range a date-time can hold.
class RowRangeError : public RecordError
{
public:
    using RecordError::RecordError;
};

// Column name -> value, in insertion order: encoders write the columns in the
// table's order and statements are built from that order.
class RowMap final
{
public:
    using Entry = QPair<QString, SqlValue>;

    RowMap() = default;
    RowMap(std::initializer_list<Entry> entries);

    void set(const QString &key, SqlValue value);
    void setNull(const QString &key) { set(key, SqlValue{}); }
    // For a key known to be new (encoders, rows read back): no lookup.
    void append(const QString &key, SqlValue value)
    {
        _keys.append(key);
        _values.append(std::move(value));
    }
    void remove(const QString &key);
    bool contains(const QString &key) const { return indexOf(key) >= 0; }
    // A missing key reads as null.
    SqlValue value(const QString &key) const;

    const QStringList &keys() const { return _keys; }
    const QList<SqlValue> &values() const { return _values; }
    QList<Entry> entries() const;
    qsizetype size() const { return _keys.size(); }
    bool isEmpty() const { return _keys.isEmpty(); }
    void reserve(qsizetype n)
    {
        _keys.reserve(n);
        _values.reserve(n);
    }
    // Rows read from one statement share its column names; the values are
    // refilled in place, so reading a page allocates no map per row.
    void resetForColumns(const QStringList &names);
    SqlValue &valueAt(qsizetype i) { return _values[i]; }

    // Typed readers; the column name goes into the error text.
    std::optional<qint64> optInt(const QString &key) const;
    std::optional<QString> optText(const QString &key) const;
    std::optional<double> optReal(const QString &key) const;
    qint64 requireInt(const QString &key) const;
    QString requireText(const QString &key) const;

    friend bool operator==(const RowMap &a, const RowMap &b) { return a._keys == b._keys && a._values == b._values; }

private:
    qsizetype indexOf(const QString &key) const;
    const SqlValue *find(const QString &key) const;

    QStringList _keys;
    QList<SqlValue> _values;
    // Decoders read columns in table order, so the next lookup usually hits here.
    mutable qsizetype _hint = 0;
};

namespace sql {

// Column name -> QVariant (see toVariant), sorted by name; of a repeated
// column name the last value stays.
QVariantMap toVariantMap(const RowMap &row);
QList<QVariantMap> toVariantMaps(const QList<RowMap> &rows);

} // namespace sql

} // namespace base
