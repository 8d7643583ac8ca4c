/*
 * Tags a value as nothing, an object's address, a string or a C++ class, so that origins can be
 * compared without owning the object. The static factories set the kind together with the fields
 * it uses, and equality checks the kind first to know which field counts.
 */
#pragma once

#include <QString>

#include <typeinfo>

namespace crdt {

// What opened a transaction: none, an object (by identity), a text, or a class
// (used by tracked-origin sets to accept every object of that class).
class Origin
{
public:
    enum class Kind { None, Object, Text, Class };

    Origin() = default;
    template<class T>
    static Origin object(const T *p)
    {
        Origin o;
        o._kind = Kind::Object;
        o._ptr = p;
        // For a polymorphic T this records the runtime class rather than T, and a null p throws
        // std::bad_typeid.
        o._type = &typeid(*p);
        return o;
    }
    static Origin text(const QString &t)
    {
        Origin o;
        o._kind = Kind::Text;
        o._text = t;
        o._type = &typeid(QString);
        return o;
    }
    template<class T>
    static Origin ofClass()
    {
        Origin o;
        o._kind = Kind::Class;
        o._type = &typeid(T);
        return o;
    }

    Kind kind() const { return _kind; }
    bool isNone() const { return _kind == Kind::None; }
    const void *pointer() const { return _ptr; }
    const QString &textValue() const { return _text; }
    const std::type_info *type() const { return _type; }

    bool operator==(const Origin &o) const
    {
        // An Object therefore never equals a Class, even of its own type; matching those two means
        // comparing type().
        if (_kind != o._kind)
            return false;
        switch (_kind) {
        case Kind::None: return true;
        case Kind::Object: return _ptr == o._ptr;
        case Kind::Text: return _text == o._text;
        case Kind::Class: return *_type == *o._type;
        }
        return false;
    }

private:
    Kind _kind = Kind::None;
    const void *_ptr = nullptr;
    QString _text;
    const std::type_info *_type = nullptr;
};

} // namespace crdt
