#include "base/sql/row_map.h"

namespace base {

RowMap::RowMap(std::initializer_list<Entry> entries)
{
    for (const auto &e : entries)
        set(e.first, e.second);
}

qsizetype RowMap::indexOf(const QString &key) const
{
    const qsizetype n = _keys.size();
    for (qsizetype step = 0; step < n; ++step) {
        const qsizetype i = (_hint + step) % n;
        if (_keys[i] == key) {
            _hint = i + 1 < n ? i + 1 : 0;
            return i;
        }
    }
    return -1;
}

const SqlValue *RowMap::find(const QString &key) const
{
    const qsizetype i = indexOf(key);
    return i >= 0 ? &_values[i] : nullptr;
}

void RowMap::set(const QString &key, SqlValue value)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        _values[i] = std::move(value);
    else
        append(key, std::move(value));
}

void RowMap::remove(const QString &key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        _keys.removeAt(i);
        _values.removeAt(i);
        _hint = 0;
    }
}

SqlValue RowMap::value(const QString &key) const
{
    const SqlValue *v = find(key);
    return v ? *v : SqlValue{};
}

QList<RowMap::Entry> RowMap::entries() const
{
    QList<Entry> out;
    out.reserve(_keys.size());
    for (qsizetype i = 0; i < _keys.size(); ++i)
        out.append({_keys[i], _values[i]});
    return out;
}

void RowMap::resetForColumns(const QStringList &names)
{
    if (_keys.constData() != names.constData())
        _keys = names;
    _values.resize(names.size());
    _hint = 0;
}

static RowTypeError typeError(const QString &key, const char *wanted, const SqlValue &got)
{
    return RowTypeError(QStringLiteral("column %1: expected %2, got %3")
                            .arg(key, QLatin1String(wanted), describe(got)));
}

std::optional<qint64> RowMap::optInt(const QString &key) const
{
    const SqlValue *v = find(key);
    if (!v || isNull(*v))
        return std::nullopt;
    if (const auto *i = std::get_if<qint64>(v))
        return *i;
    throw typeError(key, "integer", *v);
}

std::optional<QString> RowMap::optText(const QString &key) const
{
    const SqlValue *v = find(key);
    if (!v || isNull(*v))
        return std::nullopt;
    if (const auto *s = std::get_if<QString>(v))
        return *s;
    throw typeError(key, "text", *v);
}

std::optional<double> RowMap::optReal(const QString &key) const
{
    const SqlValue v = value(key);
    if (isNull(v))
        return std::nullopt;
    if (const auto *d = std::get_if<double>(&v))
        return *d;
    if (const auto *i = std::get_if<qint64>(&v))
        return double(*i);
    throw typeError(key, "real", v);
}

qint64 RowMap::requireInt(const QString &key) const
{
    auto v = optInt(key);
    if (!v)
        throw typeError(key, "integer", SqlValue{});
    return *v;
}

QString RowMap::requireText(const QString &key) const
{
    auto v = optText(key);
    if (!v)
        throw typeError(key, "text", SqlValue{});
    return *v;
}

QVariantMap sql::toVariantMap(const RowMap &row)
{
    QVariantMap out;
    for (qsizetype i = 0; i < row.size(); ++i)
        out.insert(row.keys()[i], toVariant(row.values()[i]));
    return out;
}

QList<QVariantMap> sql::toVariantMaps(const QList<RowMap> &rows)
{
    QList<QVariantMap> out;
    out.reserve(rows.size());
    for (const RowMap &row : rows)
        out.append(toVariantMap(row));
    return out;
}

} // namespace base
