#include "app/widgets/debug/root_view_navigator.h"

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
    if (route != rootRoute())
        throw std::runtime_error(QStringLiteral("未知路由: %1").arg(route).toStdString());
    _pages << route;
}

void RootViewNavigator::pop()
{
    if (!_pages.isEmpty())
        _pages.removeLast();
}

} // namespace tavrio
