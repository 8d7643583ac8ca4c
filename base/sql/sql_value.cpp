/*
 * Maps between SqlValue and QVariant through the index of the held alternative or the variant's
 * type id. The case numbers follow the order of types in SqlValue, so a change to that order must
 * be carried into describe and toVariant.
 */
#include "base/sql/sql_value.h"

namespace base {

QString describe(const SqlValue &value)
{
    switch (value.index()) {
    case 0: return QStringLiteral("null");
    case 1: return QStringLiteral("integer");
    case 2: return QStringLiteral("real");
    case 3: return QStringLiteral("text");
    default: return QStringLiteral("blob");
    }
}

namespace sql {

SqlValue fromVariant(const QVariant &v)
{
    // isNull looks at the variant itself, not at a string inside it: QVariant(QString()) passes
    // this test, reaches the default case and becomes empty text rather than null.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool: return qint64(v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: return qint64(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QByteArray: return v.toByteArray();
    default: return v.toString();
    }
}

Args fromVariants(const QVariantList &values)
{
    Args out;
    out.reserve(values.size());
    for (const QVariant &v : values)
        out.append(fromVariant(v));
    return out;
}

QVariant toVariant(const SqlValue &v)
{
    switch (v.index()) {
    case 1: return QVariant(qlonglong(std::get<qint64>(v)));
    case 2: return QVariant(std::get<double>(v));
    case 3: return QVariant(std::get<QString>(v));
    case 4: return QVariant(std::get<QByteArray>(v));
    default: return QVariant();
    }
}

} // namespace sql
} // namespace base
