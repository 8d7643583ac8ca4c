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

    static void registerPage(const QString &pageName, Builder builder);
    static Builder find(const QString &pageName);
    static void resetForTesting();
};

} // namespace tavrio
