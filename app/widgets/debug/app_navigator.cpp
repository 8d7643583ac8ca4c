/*
 * Keeps one process-wide pointer to the current navigator, without owning it.
 */
#include "app/widgets/debug/app_navigator.h"

namespace tavrio {

namespace {

AppNavigator *&slot()
{
    static AppNavigator *navigator = nullptr;
    return navigator;
}

} // namespace

// A destroyed navigator can't stay current, while another one set in the meantime is left alone.
AppNavigator::~AppNavigator()
{
    clearCurrent(this);
}

AppNavigator *AppNavigator::current()
{
    return slot();
}

void AppNavigator::setCurrent(AppNavigator *navigator)
{
    slot() = navigator;
}

void AppNavigator::clearCurrent(AppNavigator *navigator)
{
    if (slot() == navigator)
        slot() = nullptr;
}

} // namespace tavrio
