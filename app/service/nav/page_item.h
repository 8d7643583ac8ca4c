#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace tavrio {

// One entry of the page history. Its key (the route location) is its identity.
struct PageItem
{
    QString key;
    QString name;
    std::optional<QVariantMap> params;
    std::optional<QVariantMap> stateMap;

    PageItem copyWith(std::optional<QVariantMap> newParams) const;
    QVariantMap toJson() const;
    QString toString() const;

    // Same key and equal parameters; a missing map equals an empty one and
    // the state map never counts.
    bool showsSamePage(const PageItem &other) const;
    static bool sameParams(const std::optional<QVariantMap> &a, const std::optional<QVariantMap> &b);

    friend bool operator==(const PageItem &a, const PageItem &b) { return a.key == b.key; }
};

size_t qHash(const PageItem &item, size_t seed = 0);

} // namespace tavrio
