#pragma once

#include "app/route/route_table.h"

#include <functional>

class QWidget;

namespace tavrio {

// Which view a route's page name is built with. Pages register themselves;
// a name nobody registered gets the shared placeholder page.
class PageRegistry final
{
public:
    using Builder = std::function<QWidget *(const RouteState &, const RouteInputs &, const RouteEntry &)>;
    // Hands a kept page the new visit's location and inputs, as a page
    // rebuilt with a new controller takes over from the old one.
    using Updater = std::function<void(QWidget *page, const RouteState &, const RouteInputs &, const RouteEntry &)>;

    // A page without an updater is built anew on every visit.
    static void registerPage(const QString &pageName, Builder builder, Updater updater = {});
    static Builder find(const QString &pageName);
    static Updater findUpdater(const QString &pageName);
    static void resetForTesting();
};

} // namespace tavrio
