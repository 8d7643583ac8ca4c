/*
 * Defines the abstract navigator's virtual destructor out of line.
 */
#include "app/service/nav/route_navigator.h"

namespace tavrio {

RouteNavigator::~RouteNavigator() = default;

} // namespace tavrio
