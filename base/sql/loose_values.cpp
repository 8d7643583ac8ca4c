#include "base/sql/loose_values.h"

#include "base/record_error.h"

namespace base::sql {

std::optional<qint64> looseInt(const RowMap &row, const QString &column)
{
    const SqlValue v = row.value(column);
    if (const auto *i = std::get_if<qint64>(&v))
        return *i;
    if (const auto *d = std::get_if<double>(&v))
        return qint64(*d);
    if (isNull(v))
        return std::nullopt;
    if (const auto *s = std::get_if<QString>(&v)) {
        bool ok = false;
        const qint64 n = s->toLongLong(&ok);
        if (ok)
            return n;
    }
    throw TypeError(QStringLiteral("column ") % column % QStringLiteral(" is not an integer"));
}

std::optional<QString> looseText(const RowMap &row, const QString &column)
{
    const SqlValue v = row.value(column);
    switch (v.index()) {
    case 0: return std::nullopt;
    case 1: return QString::number(std::get<qint64>(v));
    case 2: return toVariant(v).toString();
    case 3: return std::get<QString>(v);
    default: return QString::fromUtf8(std::get<QByteArray>(v));
    }
}

qint64 intOr(const RowMap &row, const QString &column, qint64 fallback)
{
    return looseInt(row, column).value_or(fallback);
}

QString textOr(const RowMap &row, const QString &column, const QString &fallback)
{
    return looseText(row, column).value_or(fallback);
}

} // namespace base::sql
