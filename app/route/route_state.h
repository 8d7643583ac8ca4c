#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace tavrio {

// What a page builder is given: the location it was reached by, the path
// parameters its pattern captured, the query and the caller's extra value.
struct RouteState
{
    QString location;
    QString path;
    QMap<QString, QString> pathParameters;
    QMap<QString, QString> queryParameters;
    QVariant extra;

    QString pathParam(const QString &name) const { return pathParameters.value(name); }
    QString query(const QString &name, const QString &fallback = {}) const
    {
        return queryParameters.value(name, fallback);
    }
    bool hasQuery(const QString &name) const { return queryParameters.contains(name); }
    // The extra value as a map; empty when it is none or no map.
    QVariantMap extraMap() const;
    bool hasExtra(const QString &key) const { return extraMap().contains(key); }
    // Ids and other values in their text form; the fallback when absent.
    QString extraText(const QString &key, const QString &fallback = {}) const;
    bool extraIsTrue(const QString &key) const;

    // Splits a location into path and query.
    static RouteState fromLocation(const QString &location, QVariant extra = {});
};

} // namespace tavrio
