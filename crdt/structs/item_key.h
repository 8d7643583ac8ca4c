#pragma once

#include <QString>

#include <atomic>
#include <optional>

namespace crdt {

// The key of an item in its parent's map part, or none for list items: one
// pointer wide. Short keys are shared by every item that carries them, so a
// document of many maps keeps each key's text once per thread that made it.
class ItemKey
{
public:
    ItemKey() = default;
    ItemKey(std::nullopt_t) {}
    ItemKey(const QString &key);
    ItemKey(const std::optional<QString> &key);
    ItemKey(const ItemKey &other) : _d(other._d)
    {
        if (_d)
            _d->refs.fetch_add(1, std::memory_order_relaxed);
    }
    ItemKey(ItemKey &&other) noexcept : _d(other._d) { other._d = nullptr; }
    ItemKey &operator=(ItemKey other) noexcept
    {
        std::swap(_d, other._d);
        return *this;
    }
    ~ItemKey() { release(); }

    bool has_value() const { return _d != nullptr; }
    explicit operator bool() const { return has_value(); }
    const QString &operator*() const { return _d->text; }
    const QString *operator->() const { return &_d->text; }
    std::optional<QString> toOptional() const { return _d ? std::optional<QString>(_d->text) : std::nullopt; }

    bool operator==(const ItemKey &o) const { return _d == o._d || (_d && o._d && _d->text == o._d->text); }

    struct Data
    {
        std::atomic<int> refs{1};
        QString text;
    };

private:
    void release()
    {
        if (_d && _d->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete _d;
        _d = nullptr;
    }

    Data *_d = nullptr;
};

} // namespace crdt
