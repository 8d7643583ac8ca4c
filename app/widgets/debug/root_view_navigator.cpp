/*
 * Turns push and pop calls into moves of the application router, keeping its own stack of paths to
 * return to. push records the current path before it leaves it, and pop takes the last recorded
 * path off the stack and goes there.
 */
#include "app/widgets/debug/root_view_navigator.h"

#include "app/route/app_router.h"

#include <QWidget>

#include <stdexcept>

namespace tavrio {

RootViewNavigator::RootViewNavigator(QWidget *rootView) : QObject(rootView), _root(rootView) {}

RootViewNavigator::~RootViewNavigator()
{
    clearCurrent(this);
}

const QString &RootViewNavigator::rootRoute()
{
    static const QString route = QStringLiteral("/");
    return route;
}

QWidget *RootViewNavigator::context() const
{
    return _root;
}

void RootViewNavigator::push(const QString &route)
{
    AppRouter &router = Routes::webRouter();
    // The root path skips the lookup; a refused route throws before the stack or the router
    // changes.
    if (route != rootRoute() && !router.resolve(route))
        throw std::runtime_error(QStringLiteral("未知路由: %1").arg(route).toStdString());
    // Remember where the page goes back to; the router shows one page at a time.
    _pages << Routes::currentPath();
    router.goTo(route);
}

void RootViewNavigator::pop()
{
    if (_pages.isEmpty())
        return;
    // An empty recorded path is still removed from the stack, but causes no navigation.
    const QString previous = _pages.takeLast();
    if (!previous.isEmpty())
        Routes::webRouter().goTo(previous);
}

} // namespace tavrio
