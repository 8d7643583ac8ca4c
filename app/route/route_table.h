#pragma once

#include "app/route/route_pattern.h"
#include "app/route/route_state.h"
#include "ui_kit/utils/platform.h"

#include <QVariantMap>

#include <functional>
#include <optional>
#include <vector>

namespace tavrio {

// What a route hands its page: the page and view keys, the parameters it
// records in the current history entry, and the controller's inputs.
struct RouteInputs
{
    QString pageKey;
    QString viewKey;
    std::optional<QVariantMap> history;
    QVariantMap inputs;
};

struct RouteEntry
{
    using Reader = std::function<RouteInputs(const RouteState &)>;

    RoutePattern pattern;
    // The page view's name; empty on a redirect-only route.
    QString pageName;
    Reader read;
    std::optional<QString> redirect;
    // Title of the frame the table itself puts around the page, if any.
    QString frameTitle;
};

struct RouteMatch
{
    const RouteEntry *entry = nullptr;
    QMap<QString, QString> pathParameters;
};

// The flat table of every desktop and mobile page, tried in order.
class RouteTable final
{
public:
    static const std::vector<RouteEntry> &entries();
    // The first entry whose pattern matches the path, if any.
    static std::optional<RouteMatch> match(const QString &path);

    // Where a location without a current space, or "/", is sent instead.
    // Paths that work without a space are exempt.
    // The mobile layout has its own welcome page and start page.
    static std::optional<QString> globalRedirect(const QString &path, const std::optional<QString> &currentSpaceId,
                                                 bool mobile = ui_kit::platformIsMobile());
    static const QStringList &exemptPaths();
};

} // namespace tavrio
