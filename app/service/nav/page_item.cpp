/*
 * Copies, serialises and compares history entries under two kinds of sameness: showsSamePage
 * weighs key and parameters, while the hash uses the key alone.
 */
#include "app/service/nav/page_item.h"

#include <QHash>

namespace tavrio {

PageItem PageItem::copyWith(std::optional<QVariantMap> newParams) const
{
    // Replaces the parameters outright, std::nullopt included; merging old and new is up to the
    // caller.
    return PageItem{key, name, std::move(newParams), stateMap};
}

QVariantMap PageItem::toJson() const
{
    // All four keys are present in the result; a missing map is written as an invalid QVariant.
    return {{QStringLiteral("key"), key},
            {QStringLiteral("name"), name},
            {QStringLiteral("params"), params ? QVariant(*params) : QVariant()},
            {QStringLiteral("stateMap"), stateMap ? QVariant(*stateMap) : QVariant()}};
}

QString PageItem::toString() const
{
    return QStringLiteral("PageItem(key: ") + key + QStringLiteral(", name: ") + name + QStringLiteral(")");
}

bool PageItem::sameParams(const std::optional<QVariantMap> &a, const std::optional<QVariantMap> &b)
{
    if (!a || !b) {
        const auto &other = a ? a : b;
        return !other || other->isEmpty();
    }
    if (a->size() != b->size())
        return false;
    // The sizes are equal here, so finding every key of `a` in `b` with an equal value is enough.
    for (auto it = a->cbegin(); it != a->cend(); ++it) {
        auto found = b->constFind(it.key());
        if (found == b->cend() || found.value() != it.value())
            return false;
    }
    return true;
}

bool PageItem::showsSamePage(const PageItem &other) const
{
    return key == other.key && sameParams(params, other.params);
}

size_t qHash(const PageItem &item, size_t seed)
{
    // Equality compares only keys, so hashing the parameters too would give equal entries
    // different hashes.
    return ::qHash(item.key, seed);
}

} // namespace tavrio
