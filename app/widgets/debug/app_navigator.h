#pragma once

#include <QString>

class QWidget;

namespace tavrio {

// What the screenshot automation needs of the application's root navigator:
// the mounted root view to capture, and pages to open and close by route.
// The root view's owner sets the current one once it is mounted and clears it
// when it goes; until then there is none.
class AppNavigator
{
public:
    virtual ~AppNavigator();

    // The mounted root view; none once it is gone.
    virtual QWidget *context() const = 0;
    // Opens the route's page on top of the current one; throws when it cannot.
    virtual void push(const QString &route) = 0;
    virtual bool canPop() const = 0;
    virtual void pop() = 0;

    static AppNavigator *current();
    static void setCurrent(AppNavigator *navigator);
    // Clears the current navigator only when it is `navigator`.
    static void clearCurrent(AppNavigator *navigator);
};

} // namespace tavrio
