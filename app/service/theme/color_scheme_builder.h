#pragma once

#include "app/service/theme/app_color_scheme.h"
#include "app/service/theme/desktop_theme_presets.h"

#include <QString>

#include <functional>
#include <optional>

namespace tavrio {

// The application colour scheme for a brightness, from the theme service's
// settings: the chosen desktop preset, or, without one, the older way seeded
// by a single primary colour with its monochrome and grey special cases.
class ColorSchemeBuilder final
{
public:
    struct Settings
    {
        std::optional<QString> desktopScheme;
        std::optional<ArgbColor> primaryColor;
    };
    // Stores the counterpart of a monochrome choice when the brightness flips.
    using PrimarySwitch = std::function<void(ArgbColor)>;

    static AppColorScheme build(const Settings &settings, bool dark, const PrimarySwitch &switchPrimary = {});
    static std::optional<DesktopThemePalette> desktopThemePaletteFor(const Settings &settings, bool dark);

    static AppColorScheme fromPreset(const DesktopThemePreset &preset, bool dark);
    static AppColorScheme legacy(std::optional<ArgbColor> primary, bool dark, const PrimarySwitch &switchPrimary);
    static AppColorScheme themed(const ArgbColor &seed, bool dark);
    static AppColorScheme grey(bool dark);
    static const AppColorScheme &white();
    static const AppColorScheme &black();

    // Red, green and blue equal; alpha ignored.
    static bool isColorMatch(const ArgbColor &color, std::uint32_t argb);
    static ArgbColor neutralTintedSurface(const ArgbColor &base, const ArgbColor &tint, bool dark);
};

} // namespace tavrio
