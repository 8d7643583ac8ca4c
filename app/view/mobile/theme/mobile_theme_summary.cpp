/*
 * Builds the subtitle from the stored scheme id and the theme service's brightness, both read on
 * each call, so a caller has to ask again after a change.
 */
#include "app/view/mobile/theme/mobile_theme_summary.h"

#include "app/service/config/config_service_impl.h"
#include "app/service/theme/mobile_theme_presets.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/view/mobile/theme/mobile_theme_keys.h"

namespace tavrio {

QString mobileThemeSummary()
{
    const QString scheme = ConfigServiceImpl::instance()
                               .readConfig<QString>(mobile_theme_keys::scheme)
                               .value_or(QStringLiteral("classic"));
    // A missing brightness becomes an empty string, which matches neither word below and so reads
    // as following the system, like any other unknown value.
    const QString brightness = ThemeServiceImpl::instance().brightness().value_or(QString());
    const QString mode = brightness == QLatin1String("dark")    ? QStringLiteral("深色")
                         : brightness == QLatin1String("light") ? QStringLiteral("浅色")
                                                                : QStringLiteral("跟随系统");
    return MobileThemePresets::resolve(scheme).title + QStringLiteral(" · ") + mode;
}

} // namespace tavrio
