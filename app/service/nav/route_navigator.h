#pragma once

#include <QString>
#include <QVariantMap>

namespace tavrio {

// What the page history needs of the router: go to a location, with the
// navigation's extra value when there is one.
class RouteNavigator
{
public:
    virtual ~RouteNavigator();
    virtual void go(const QString &location, const QVariantMap &extra) = 0;
};

} // namespace tavrio
