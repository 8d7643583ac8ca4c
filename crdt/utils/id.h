#pragma once

#include <QHash>
#include <QString>

#include <functional>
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

using OptID = std::optional<ID>;

inline size_t qHash(const ID &id, size_t seed = 0)
{
    return ::qHash(id.client, seed) ^ ::qHash(id.clock, seed);
}

} // namespace crdt

template<>
struct std::hash<crdt::ID>
{
    size_t operator()(const crdt::ID &id) const noexcept
    {
        return std::hash<qint64>()(id.client) ^ std::hash<qint64>()(id.clock);
    }
};
