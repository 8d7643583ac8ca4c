#pragma once

#include "app/service/theme/desktop_theme_palette.h"
#include "app/service/theme/mobile_theme_presets.h"

#include <QList>
#include <QString>

namespace tavrio {

struct DesktopThemePreset
{
    QString id;
    QString title;
    QString description;
    DesktopThemePalette light;
    DesktopThemePalette dark;
};

// The presets of the desktop appearance pane: the default, one made for the
// desktop, and the mobile ones converted; older ids still resolve.
class DesktopThemePresets final
{
public:
    static const QList<DesktopThemePreset> &all();
    static const QList<DesktopThemePreset> &legacyPresets();
    static const DesktopThemePreset &defaultPreset();
    static const DesktopThemePreset &tealWorkbench();
    static const DesktopThemePreset &resolve(const QString &id);

    static DesktopThemePalette fromMobilePalette(const MobileThemePalette &mobile, bool dark);
    static DesktopThemePreset fromMobilePreset(const MobileThemePreset &mobile, const QString &title = {},
                                               const QString &description = {});
};

} // namespace tavrio
