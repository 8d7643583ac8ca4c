#include "crdt/structs/item_key.h"

#include <QHash>

namespace crdt {

namespace {

// Keys longer than this, or past this many per thread, are held per item:
// a document with unbounded distinct keys must not grow the table.
constexpr qsizetype kSharedKeyLength = 32;
constexpr qsizetype kSharedKeys = 512;

// The shared keys of this thread; each entry holds one reference.
class SharedItemKeys
{
public:
    ~SharedItemKeys()
    {
        for (ItemKey::Data *d : std::as_const(_keys)) {
            if (d->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete d;
        }
    }

    ItemKey::Data *take(const QString &key)
    {
        if (key.size() <= kSharedKeyLength) {
            if (ItemKey::Data *d = _keys.value(key)) {
                d->refs.fetch_add(1, std::memory_order_relaxed);
                return d;
            }
        }
        auto *d = new ItemKey::Data;
        d->text = key;
        if (key.size() <= kSharedKeyLength && _keys.size() < kSharedKeys) {
            d->refs.fetch_add(1, std::memory_order_relaxed);
            _keys.insert(d->text, d);
        }
        return d;
    }

private:
    QHash<QString, ItemKey::Data *> _keys;
};

ItemKey::Data *sharedItemKey(const QString &key)
{
    thread_local SharedItemKeys keys;
    return keys.take(key);
}

} // namespace

ItemKey::ItemKey(const QString &key) : _d(sharedItemKey(key)) {}

ItemKey::ItemKey(const std::optional<QString> &key) : _d(key ? sharedItemKey(*key) : nullptr) {}

} // namespace crdt
