#include "app/theme/theme_notifier.h"

namespace tavrio {

ThemeNotifier &ThemeNotifier::instance()
{
    static ThemeNotifier notifier;
    return notifier;
}

void followTheme(QObject *context, std::function<void()> restyle)
{
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::themeApplied, context, std::move(restyle));
}

} // namespace tavrio
