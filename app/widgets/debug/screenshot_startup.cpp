#include "app/widgets/debug/screenshot_startup.h"

#include "app/widgets/debug/auto_screenshot_runner.h"
#include "app/widgets/debug/root_view_navigator.h"
#include "app/widgets/debug/screenshot/screenshot_service.h"

#include <QCoreApplication>
#include <QWidget>

namespace tavrio {

void prepareScreenshotAutomation()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    AutoScreenshotRunner::parseArgs(
        AutoScreenshotRunner::screenshotArguments(QCoreApplication::arguments(), environment), environment);
    AutoScreenshotRunner::ensureTargets();
}

void startScreenshotAutomation(QWidget *rootView)
{
    if (!AppNavigator::current() && rootView)
        AppNavigator::setCurrent(new RootViewNavigator(rootView));
    ScreenshotService::setNavigatorKey(&AppNavigator::current);
    AutoScreenshotRunner::scheduleStart(rootView);
}

} // namespace tavrio
