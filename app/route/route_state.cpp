/*
 * Splits a location into path and query, and reads the caller's extra value by its exact type.
 */
#include "app/route/route_state.h"

#include <QUrl>
#include <QUrlQuery>

namespace tavrio {

QVariantMap RouteState::extraMap() const
{
    return extra.typeId() == QMetaType::QVariantMap ? extra.toMap() : QVariantMap();
}

QString RouteState::extraText(const QString &key, const QString &fallback) const
{
    const QVariantMap map = extraMap();
    const auto it = map.constFind(key);
    // A key that is present with a null value counts as absent.
    if (it == map.constEnd() || !it->isValid() || it->isNull())
        return fallback;
    return it->toString();
}

bool RouteState::extraIsTrue(const QString &key) const
{
    const QVariant value = extraMap().value(key);
    // Only a real bool counts: the number 1 or the text "true" gives false.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

RouteState RouteState::fromLocation(const QString &location, QVariant extra)
{
    RouteState state;
    state.location = location;
    state.extra = std::move(extra);
    const QUrl url(location);
    // "?a=1" has no path and is treated as "/".
    state.path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
    const QUrlQuery query(url);
    // A repeated key keeps its last value: "a=1&a=2" gives "2".
    for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
        state.queryParameters.insert(key, value);
    return state;
}

} // namespace tavrio
