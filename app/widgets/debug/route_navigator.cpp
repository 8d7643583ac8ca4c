/*
 * Keeps one process-wide pointer to the current navigator, null until one is set; the pointer does
 * not own it.
 */
#include "app/widgets/debug/route_navigator.h"

namespace tavrio {

namespace {

RouteNavigator *&slot()
{
    static RouteNavigator *navigator = nullptr;
    return navigator;
}

} // namespace

RouteNavigator::~RouteNavigator()
{
    clearCurrent(this);
}

RouteNavigator *RouteNavigator::current()
{
    return slot();
}

void RouteNavigator::setCurrent(RouteNavigator *navigator)
{
    slot() = navigator;
}

void RouteNavigator::clearCurrent(RouteNavigator *navigator)
{
    // Destroying a navigator that has already been replaced leaves its successor in place.
    if (slot() == navigator)
        slot() = nullptr;
}

} // namespace tavrio
