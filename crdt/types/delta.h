/*
 * Describes one step of a change list as a plain value: each factory function sets the op and the
 * fields that go with it and leaves the rest at their defaults, so steps built alike compare
 * equal.
 */
#pragma once

#include "crdt/utils/any.h"

#include <optional>

namespace crdt {

// One operation of a change list: an insert, a delete or a retain.
struct Delta
{
    enum class Op { Insert, Delete, Retain };

    Op op = Op::Insert;
    Any insert;
    // Stays 0 in an insert from makeInsert(), whose extent has to be taken from its value.
    qint64 count = 0;
    // No attributes and an empty set of attributes are unequal to operator==.
    std::optional<Attributes> attributes;

    static Delta makeInsert(Any value, std::optional<Attributes> attrs = std::nullopt)
    {
        Delta d;
        d.op = Op::Insert;
        d.insert = std::move(value);
        d.attributes = std::move(attrs);
        return d;
    }
    static Delta makeDelete(qint64 n)
    {
        Delta d;
        d.op = Op::Delete;
        d.count = n;
        return d;
    }
    static Delta makeRetain(qint64 n, std::optional<Attributes> attrs = std::nullopt)
    {
        Delta d;
        d.op = Op::Retain;
        d.count = n;
        d.attributes = std::move(attrs);
        return d;
    }

    bool operator==(const Delta &o) const
    {
        return op == o.op && insert == o.insert && count == o.count && attributes == o.attributes;
    }
    QString debugString() const;
};

using DeltaList = std::vector<Delta>;

} // namespace crdt
