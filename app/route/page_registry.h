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

    // The pages of a route whose page name nobody registered and of a
    // location no route matches. The kit's placeholder page fills them in
    // where the shell registers its pages; the router only asks.
    struct Placeholders
    {
        Builder build;
        // Hands a shown page the new visit; false when the page is no placeholder.
        std::function<bool(QWidget *page, const RouteState &, const RouteInputs &)> update;
        std::function<QWidget *(const QString &location)> notFound;
    };

    // A page without an updater is built anew on every visit.
    static void registerPage(const QString &pageName, Builder builder, Updater updater = {});
    static Builder find(const QString &pageName);
    static Updater findUpdater(const QString &pageName);
    static void setPlaceholders(Placeholders placeholders);
    // Without placeholders set, a bare page (logged) stands in.
    static QWidget *buildPlaceholder(const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry);
    static bool updatePlaceholder(QWidget *page, const RouteState &state, const RouteInputs &inputs);
    static QWidget *buildNotFound(const QString &location);
    static void resetForTesting();
};

} // namespace tavrio
