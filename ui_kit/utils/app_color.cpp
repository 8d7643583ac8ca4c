/*
 * Supplies theme colours: the accessors read through theme(), so they work before a build() and
 * follow the latest one after it.
 */
#include "ui_kit/utils/app_color.h"

namespace ui_kit {

AppThemeData AppThemeData::darkTheme()
{
    // Fields not set here, such as shadow and barrier, keep the light defaults.
    AppThemeData d;
    d.dark = true;
    d.primary = QColor::fromRgba(0xFF90CAF9);
    d.onPrimary = QColor::fromRgba(0xFF0D1B2A);
    d.surface = QColor::fromRgba(0xFF1C1B1F);
    d.surfaceContainer = QColor::fromRgba(0xFF211F26);
    // Copies primary, so it must come after that assignment.
    d.surfaceTint = d.primary;
    d.dialogBackground = QColor::fromRgba(0xFF2B2930);
    d.hint = QColor::fromRgba(0x99FFFFFF);
    d.divider = QColor::fromRgba(0x1FFFFFFF);
    return d;
}

const AppThemeData &AppColor::theme() const
{
    static const AppThemeData defaults;
    return _themeData ? *_themeData : defaults;
}

QColor AppColor::textColor() const
{
    const AppThemeData &t = theme();
    if (t.bodyText)
        return *t.bodyText;
    return t.dark ? QColor(255, 255, 255, 179) : QColor(0, 0, 0, 221);
}

QColor AppColor::splitColor() const
{
    // The 0.4 replaces the divider's own alpha and doesn't multiply it.
    return withOpacity(theme().divider, 0.4);
}

AppColor &appColor()
{
    static AppColor instance;
    return instance;
}

QColor withOpacity(QColor colour, double opacity)
{
    colour.setAlphaF(float(opacity));
    return colour;
}

} // namespace ui_kit
