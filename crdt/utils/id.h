#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <limits>
#include <optional>

namespace crdt {

// Identifier of one unit of content: the creating client and its clock.
struct ID
{
    qint64 client = 0;
    qint64 clock = 0;

    ID() = default;
    ID(qint64 c, qint64 k) : client(c), clock(k) {}
    static ID create(qint64 client, qint64 clock) { return ID(client, clock); }

    bool operator==(const ID &o) const { return client == o.client && clock == o.clock; }
    bool operator!=(const ID &o) const { return !(*this == o); }
    QString toString() const;
};

// An ID or none, as wide as the ID itself: none is a client no peer
// writes (2^63 read back as a signed clock owner). Items hold two of these.
class OptID
{
public:
    OptID() = default;
    OptID(std::nullopt_t) {}
    OptID(const ID &id) : _id(id) {}
    OptID(const std::optional<ID> &id) : _id(id ? *id : ID(kNone, 0)) {}

    bool has_value() const { return _id.client != kNone; }
    explicit operator bool() const { return has_value(); }
    const ID &operator*() const { return _id; }
    const ID *operator->() const { return &_id; }
    const ID &value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return _id;
    }
    ID value_or(const ID &fallback) const { return has_value() ? _id : fallback; }
    void reset() { _id = ID(kNone, 0); }

    bool operator==(const OptID &o) const { return has_value() == o.has_value() && (!has_value() || _id == o._id); }
    bool operator!=(const OptID &o) const { return !(*this == o); }
    bool operator==(const ID &o) const { return has_value() && _id == o; }
    bool operator!=(const ID &o) const { return !(*this == o); }
    bool operator==(std::nullopt_t) const { return !has_value(); }
    bool operator!=(std::nullopt_t) const { return has_value(); }

private:
    static constexpr qint64 kNone = std::numeric_limits<qint64>::min();
    ID _id{kNone, 0};
};

inline size_t qHash(const ID &id, size_t seed = 0)
{
    return ::qHash(id.client, seed) ^ ::qHash(id.clock, seed);
}

} // namespace crdt

template <>
struct std::hash<crdt::ID>
{
    size_t operator()(const crdt::ID &id) const noexcept
    {
        return std::hash<qint64>()(id.client) ^ std::hash<qint64>()(id.clock);
    }
};
