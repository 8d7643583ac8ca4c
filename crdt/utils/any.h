#pragma once

#include "crdt/utils/ordered_map.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace crdt {

class AbstractType;
class YDoc;
class Any;
class AnyRun;

using AnyList = std::vector<Any>;
using AnyMap = OrderedMap<QString, Any>;

// The one value type of the library: plain values (none, booleans, integers,
// doubles, strings, bytes, lists, maps) compared by value, and shared types
// and documents compared by identity.
class Any
{
public:
    enum class Kind { Null, Bool, Int, Double, String, Bytes, List, Map, Type, Doc };

    Any() = default;
    Any(std::nullptr_t) {}
    Any(bool b) : _v(b) {}
    Any(int i) : _v(qint64(i)) {}
    Any(qint64 i) : _v(i) {}
    Any(double d) : _v(d) {}
    Any(const QString &s) : _v(s) {}
    Any(const char *s) : _v(QString::fromUtf8(s)) {}
    Any(const QByteArray &b) : _v(b) {}
    Any(AnyList l) : _v(std::move(l)) {}
    // Held shared and never changed in place, which keeps every Any at four
    // words: an item's value lives in it, and a document has several a paragraph.
    Any(AnyMap m) : _v(std::make_shared<const AnyMap>(std::move(m))) {}
    Any(std::shared_ptr<YDoc> d) : _v(std::move(d)) {}
    // conjunction stops before asking is_base_of about the incomplete YDoc.
    template<class T, std::enable_if_t<std::conjunction_v<std::negation<std::is_same<T, YDoc>>,
                                                          std::is_base_of<AbstractType, T>>, int> = 0>
    Any(std::shared_ptr<T> t) : _v(std::shared_ptr<AbstractType>(std::move(t)))
    {}

    Kind kind() const { return Kind(_v.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isString() const { return kind() == Kind::String; }
    bool isMap() const { return kind() == Kind::Map; }
    bool isType() const { return kind() == Kind::Type; }

    bool toBool() const { return kind() == Kind::Bool && std::get<bool>(_v); }
    qint64 toInt() const;
    double toDouble() const;
    QString toString() const { return isString() ? std::get<QString>(_v) : QString(); }
    // Only for an Any that holds a string.
    const QString &stringRef() const { return std::get<QString>(_v); }
    QByteArray toBytes() const { return kind() == Kind::Bytes ? std::get<QByteArray>(_v) : QByteArray(); }
    const AnyList &list() const;
    const AnyMap &map() const;
    std::shared_ptr<AbstractType> type() const;
    std::shared_ptr<YDoc> doc() const;
    template<class T>
    std::shared_ptr<T> as() const
    {
        return std::dynamic_pointer_cast<T>(type());
    }

    bool operator==(const Any &o) const
    {
        if (kind() == Kind::Map && o.kind() == Kind::Map)
            return mapPointer() == o.mapPointer() || *mapPointer() == *o.mapPointer();
        return _v == o._v;
    }
    bool operator!=(const Any &o) const { return !(*this == o); }

    // Short name of the kind, for error messages.
    QString typeName() const;
    // Compact JSON-like text, for diagnostics and test output.
    QString debugString() const;

private:
    friend class AnyRun;

    const std::shared_ptr<const AnyMap> &mapPointer() const { return std::get<std::shared_ptr<const AnyMap>>(_v); }
    // Only for an Any that holds a list; lets a run of values grow in place.
    AnyList &listRef() { return std::get<AnyList>(_v); }

    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, AnyList, std::shared_ptr<const AnyMap>,
                 std::shared_ptr<AbstractType>, std::shared_ptr<YDoc>>
        _v;
};

static_assert(sizeof(Any) == 32, "an Any is four words");

using Attributes = AnyMap;

} // namespace crdt
