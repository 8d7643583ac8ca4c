#include "app/theme/theme_notifier.h"
#include "base/app_context.h"

namespace tavrio {

ThemeNotifier &ThemeNotifier::instance()
{
    base::AppContext::checkLookup("ThemeNotifier");
    static ThemeNotifier notifier;
    return notifier;
}

void followTheme(QObject *context, std::function<void()> restyle)
{
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, context, std::move(restyle));
}

} // namespace tavrio
