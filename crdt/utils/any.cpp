/*
 * Reads a value that can hold one of several kinds. The accessors check the kind first and answer
 * a mismatch with a neutral result, such as 0, an empty container or null, instead of throwing, so
 * a caller that must tell a real 0 from a mismatch has to check kind() itself.
 */
#include "crdt/utils/any.h"

#include "crdt/types/abstract_type.h"

namespace crdt {

// A double loses its fraction toward zero, so 2.9 gives 2 and -2.9 gives -2; it has to lie within
// the qint64 range. A bool gives 0, not 1.
qint64 Any::toInt() const
{
    if (kind() == Kind::Int)
        return std::get<qint64>(_v);
    if (kind() == Kind::Double)
        return qint64(std::get<double>(_v));
    return 0;
}

double Any::toDouble() const
{
    if (kind() == Kind::Double)
        return std::get<double>(_v);
    // Integers beyond 2^53 may be rounded, as a double cannot hold each of them exactly.
    if (kind() == Kind::Int)
        return double(std::get<qint64>(_v));
    return 0;
}

const AnyList &Any::list() const
{
    // Static, so the returned reference stays valid when this value holds no list.
    static const AnyList empty;
    return kind() == Kind::List ? std::get<AnyList>(_v) : empty;
}

const AnyMap &Any::map() const
{
    static const AnyMap empty;
    return kind() == Kind::Map ? *mapPointer() : empty;
}

std::shared_ptr<AbstractType> Any::type() const
{
    return kind() == Kind::Type ? std::get<std::shared_ptr<AbstractType>>(_v) : nullptr;
}

std::shared_ptr<YDoc> Any::doc() const
{
    return kind() == Kind::Doc ? std::get<std::shared_ptr<YDoc>>(_v) : nullptr;
}

QString Any::typeName() const
{
    switch (kind()) {
    case Kind::Null: return QStringLiteral("Null");
    case Kind::Bool: return QStringLiteral("bool");
    case Kind::Int: return QStringLiteral("int");
    case Kind::Double: return QStringLiteral("double");
    case Kind::String: return QStringLiteral("String");
    case Kind::Bytes: return QStringLiteral("Uint8List");
    case Kind::List: return QStringLiteral("List");
    case Kind::Map: return QStringLiteral("Map");
    // A value of this kind can still hold a null pointer, so a general name stands in.
    case Kind::Type: return type() ? type()->typeName() : QStringLiteral("AbstractType");
    case Kind::Doc: return QStringLiteral("YDoc");
    }
    return QString();
}

// Lists and maps call this again for their elements, so nested values are written out in full.
QString Any::debugString() const
{
    switch (kind()) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Bool: return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Int: return QString::number(toInt());
    case Kind::Double: return QString::number(toDouble());
    case Kind::String: return QString(QLatin1Char('"') + toString() + QLatin1Char('"'));
    case Kind::Bytes: return QString(QStringLiteral("bytes[") + QString::number(toBytes().size()) + QLatin1Char(']'));
    case Kind::List: {
        QStringList parts;
        for (const Any &a : list())
            parts << a.debugString();
        return QString(QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']'));
    }
    case Kind::Map: {
        QStringList parts;
        for (const auto &e : map())
            parts << QString(QLatin1Char('"') + e.first + QStringLiteral("\":") + e.second.debugString());
        return QString(QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}'));
    }
    case Kind::Type: return QString(QLatin1Char('<') + typeName() + QLatin1Char('>'));
    case Kind::Doc: return QStringLiteral("<YDoc>");
    }
    return QString();
}

} // namespace crdt
