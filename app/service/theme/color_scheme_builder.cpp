#include "app/service/theme/color_scheme_builder.h"

#include "app/service/theme/content_scheme.h"

namespace tavrio {

namespace {

constexpr ArgbColor c(std::uint32_t argb)
{
    return ArgbColor::fromArgb(argb);
}

constexpr std::uint32_t kBlackSeed = 0xFF212121;
constexpr std::uint32_t kGreySeed = 0xFF757575;
constexpr std::uint32_t kWhiteSeed = 0xFFFAFAFA;

// The fixed schemes of the older colouring, as designed.
const AppColorScheme kGreyLight{false,
    c(0xFF546E7A) /* primary */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFFD1DDE6) /* primaryContainer */,
    c(0xFF1B262C) /* onPrimaryContainer */,
    c(0xFF607D8B) /* secondary */,
    c(0xFFFFFFFF) /* onSecondary */,
    c(0xFFD8E4EA) /* secondaryContainer */,
    c(0xFF1D262C) /* onSecondaryContainer */,
    c(0xFF78909C) /* tertiary */,
    c(0xFFFFFFFF) /* onTertiary */,
    c(0xFFDCE6EB) /* tertiaryContainer */,
    c(0xFF1C252B) /* onTertiaryContainer */,
    c(0xFFBA1A1A) /* error */,
    c(0xFFFFFFFF) /* onError */,
    c(0xFFFFDAD6) /* errorContainer */,
    c(0xFF410002) /* onErrorContainer */,
    c(0xFFEEF2F6) /* surface */,
    c(0xFF1C2629) /* onSurface */,
    c(0xFFDCE1E6) /* surfaceDim */,
    c(0xFFEEF2F6) /* surfaceBright */,
    c(0xFFFFFFFF) /* surfaceContainerLowest */,
    c(0xFFE8EDF2) /* surfaceContainerLow */,
    c(0xFFE2E8ED) /* surfaceContainer */,
    c(0xFFDCE3E9) /* surfaceContainerHigh */,
    c(0xFFD0DBE4) /* surfaceContainerHighest */,
    c(0xFF4A5760) /* onSurfaceVariant */,
    c(0xFF9AA8B4) /* outline */,
    c(0xFFD0DBE4) /* outlineVariant */,
    c(0xFF000000) /* shadow */,
    c(0x80000000) /* scrim */,
    c(0xFF2E3840) /* inverseSurface */,
    c(0xFFE4E9ED) /* onInverseSurface */,
    c(0xFFB0BEC5) /* inversePrimary */,
    c(0xFFF5F7FA) /* background */,
    c(0xFF1C2629) /* onBackground */,
    c(0xFFE0E6EC) /* surfaceVariant */};

const AppColorScheme kGreyDark{true,
    c(0xFFB0BEC5) /* primary */,
    c(0xFF1C2629) /* onPrimary */,
    c(0xFF2C3238) /* primaryContainer */,
    c(0xFFCDD8DE) /* onPrimaryContainer */,
    c(0xFF90A4AE) /* secondary */,
    c(0xFF1E262A) /* onSecondary */,
    c(0xFF2A3036) /* secondaryContainer */,
    c(0xFFD0D0D0) /* onSecondaryContainer */,
    c(0xFF78909C) /* tertiary */,
    c(0xFF1A2428) /* onTertiary */,
    c(0xFF2D2D2D) /* tertiaryContainer */,
    c(0xFFBABABA) /* onTertiaryContainer */,
    c(0xFFFFB4AB) /* error */,
    c(0xFF690005) /* onError */,
    c(0xFF93000A) /* errorContainer */,
    c(0xFFFFDAD6) /* onErrorContainer */,
    c(0xFF22282C) /* surface */,
    c(0xFFE0E6EB) /* onSurface */,
    c(0xFF22282C) /* surfaceDim */,
    c(0xFF454E54) /* surfaceBright */,
    c(0xFF1C2226) /* surfaceContainerLowest */,
    c(0xFF262D32) /* surfaceContainerLow */,
    c(0xFF2B3339) /* surfaceContainer */,
    c(0xFF353E45) /* surfaceContainerHigh */,
    c(0xFF404A52) /* surfaceContainerHighest */,
    c(0xFFB0BEC5) /* onSurfaceVariant */,
    c(0xFF5C6B7A) /* outline */,
    c(0xFF4A5866) /* outlineVariant */,
    c(0xFF000000) /* shadow */,
    c(0x80000000) /* scrim */,
    c(0xFFE8ECF0) /* inverseSurface */,
    c(0xFF252E34) /* onInverseSurface */,
    c(0xFF546E7A) /* inversePrimary */,
    c(0xFF1A1F23) /* background */,
    c(0xFFE0E6EB) /* onBackground */,
    c(0xFF2C353A) /* surfaceVariant */};

const AppColorScheme kWhite{false,
    c(0xFF2B2B2B) /* primary */,
    c(0xFFFFFFFF) /* onPrimary */,
    c(0xFFE8E8E8) /* primaryContainer */,
    c(0xFF3B3B3B) /* onPrimaryContainer */,
    c(0xFF555555) /* secondary */,
    c(0xFFFFFFFF) /* onSecondary */,
    c(0xFFEDEDED) /* secondaryContainer */,
    c(0xFF2B2B2B) /* onSecondaryContainer */,
    c(0xFF7A7A7A) /* tertiary */,
    c(0xFFFFFFFF) /* onTertiary */,
    c(0xFFF0F0F0) /* tertiaryContainer */,
    c(0xFF2B2B2B) /* onTertiaryContainer */,
    c(0xFFBA1A1A) /* error */,
    c(0xFFFFFFFF) /* onError */,
    c(0xFFFFDAD6) /* errorContainer */,
    c(0xFF410002) /* onErrorContainer */,
    c(0xFFFBFBFA) /* surface */,
    c(0xFF2B2B2B) /* onSurface */,
    c(0xFFDDDDDD) /* surfaceDim */,
    c(0xFFFDFCFA) /* surfaceBright */,
    c(0xFFFFFFFF) /* surfaceContainerLowest */,
    c(0xFFF7F7F6) /* surfaceContainerLow */,
    c(0xFFF2F2F1) /* surfaceContainer */,
    c(0xFFECECEB) /* surfaceContainerHigh */,
    c(0xFFE6E6E5) /* surfaceContainerHighest */,
    c(0xFF8E8E8E) /* onSurfaceVariant */,
    c(0xFFBDBDBD) /* outline */,
    c(0xFFE0E0DF) /* outlineVariant */,
    c(0xFF000000) /* shadow */,
    c(0x80000000) /* scrim */,
    c(0xFF2B2B2B) /* inverseSurface */,
    c(0xFFF2F2F1) /* onInverseSurface */,
    c(0xFFC0C0C0) /* inversePrimary */,
    c(0xFFFBFBFA) /* background */,
    c(0xFF2B2B2B) /* onBackground */,
    c(0xFFF2F2F1) /* surfaceVariant */};

const AppColorScheme kBlack{true,
    c(0xFF4FC1FF) /* primary */,
    c(0xFF003A5E) /* onPrimary */,
    c(0xFF004E8C) /* primaryContainer */,
    c(0xFFCCE5FF) /* onPrimaryContainer */,
    c(0xFF99D5FF) /* secondary */,
    c(0xFF002B45) /* onSecondary */,
    c(0xFF264F78) /* secondaryContainer */,
    c(0xFFCCE5FF) /* onSecondaryContainer */,
    c(0xFF75BEFF) /* tertiary */,
    c(0xFF001E3A) /* onTertiary */,
    c(0xFF1A3A5C) /* tertiaryContainer */,
    c(0xFFB0D4FF) /* onTertiaryContainer */,
    c(0xFFFF6B6B) /* error */,
    c(0xFF690005) /* onError */,
    c(0xFF8B0000) /* errorContainer */,
    c(0xFFFFDAD6) /* onErrorContainer */,
    c(0xFF171717) /* surface */,
    c(0xFFD4D4D4) /* onSurface */,
    c(0xFF171717) /* surfaceDim */,
    c(0xFF2C2C2C) /* surfaceBright */,
    c(0xFF111111) /* surfaceContainerLowest */,
    c(0xFF191919) /* surfaceContainerLow */,
    c(0xFF1E1E1E) /* surfaceContainer */,
    c(0xFF232323) /* surfaceContainerHigh */,
    c(0xFF2A2A2A) /* surfaceContainerHighest */,
    c(0xFF9D9D9D) /* onSurfaceVariant */,
    c(0xFF444444) /* outline */,
    c(0xFF404040) /* outlineVariant */,
    c(0xFF000000) /* shadow */,
    c(0x80000000) /* scrim */,
    c(0xFFD4D4D4) /* inverseSurface */,
    c(0xFF171717) /* onInverseSurface */,
    c(0xFF007ACC) /* inversePrimary */,
    c(0xFF171717) /* background */,
    c(0xFFD4D4D4) /* onBackground */,
    c(0xFF1E1E1E) /* surfaceVariant */};

} // namespace

bool ColorSchemeBuilder::isColorMatch(const ArgbColor &color, std::uint32_t argb)
{
    return color.rgb() == (argb & 0xFFFFFFu);
}

ArgbColor ColorSchemeBuilder::neutralTintedSurface(const ArgbColor &base, const ArgbColor &tint, bool dark)
{
    return tint.withOpacity(dark ? 0.08 : 0.03).over(base);
}

AppColorScheme ColorSchemeBuilder::fromPreset(const DesktopThemePreset &preset, bool dark)
{
    const DesktopThemePalette &p = dark ? preset.dark : preset.light;
    AppColorScheme s;
    s.dark = dark;
    s.primary = p.primary;
    s.onPrimary = p.onPrimary;
    s.primaryContainer = p.primarySoft;
    s.onPrimaryContainer = p.primaryStrong;
    s.secondary = p.blue;
    s.onSecondary = p.blue.onColor();
    s.secondaryContainer = p.blueSoft;
    s.onSecondaryContainer = p.blue;
    s.tertiary = p.amber;
    s.onTertiary = p.amber.onColor();
    s.tertiaryContainer = p.amberSoft;
    s.onTertiaryContainer = p.amber;
    s.error = p.danger;
    s.onError = p.onDanger;
    s.errorContainer = p.dangerSoft;
    s.onErrorContainer = p.danger;
    s.surface = p.surface;
    s.onSurface = p.text;
    s.surfaceDim = p.bg;
    s.surfaceBright = p.surfaceRaised;
    s.surfaceContainerLowest = p.bg;
    s.surfaceContainerLow = p.surfaceSoft;
    s.surfaceContainer = p.surface;
    s.surfaceContainerHigh = p.surfaceRaised;
    s.surfaceContainerHighest = p.surfacePressed;
    s.onSurfaceVariant = p.muted;
    s.outline = p.line;
    s.outlineVariant = p.line;
    s.shadow = p.popupShadow;
    s.scrim = c(0x80000000);
    s.inverseSurface = p.text;
    s.onInverseSurface = p.bg;
    s.inversePrimary = p.primaryStrong;
    s.background = p.bg;
    s.onBackground = p.text;
    s.surfaceVariant = p.surfaceSoft;
    return s;
}

AppColorScheme ColorSchemeBuilder::grey(bool dark)
{
    return dark ? kGreyDark : kGreyLight;
}

const AppColorScheme &ColorSchemeBuilder::white()
{
    return kWhite;
}

const AppColorScheme &ColorSchemeBuilder::black()
{
    return kBlack;
}

AppColorScheme ColorSchemeBuilder::legacy(std::optional<ArgbColor> primary, bool dark, const PrimarySwitch &switchPrimary)
{
    const ArgbColor seed = primary.value_or(c(0xFF2196F3));
    const bool black = isColorMatch(seed, kBlackSeed);
    const bool greyed = isColorMatch(seed, kGreySeed);
    const bool white = isColorMatch(seed, kWhiteSeed);
    // Black and white are one monochrome choice that follows the brightness.
    if (dark && white) {
        if (switchPrimary)
            switchPrimary(c(kBlackSeed));
        return kBlack;
    }
    if (!dark && black) {
        if (switchPrimary)
            switchPrimary(c(kWhiteSeed));
        return kWhite;
    }
    if (black)
        return kBlack;
    if (greyed)
        return grey(dark);
    if (white)
        return kWhite;
    return themed(seed, dark);
}

AppColorScheme ColorSchemeBuilder::themed(const ArgbColor &seed, bool dark)
{
    // Accents from the seed's dynamic scheme; containers and neutrals stay
    // quiet greys, at most tinted by the accent.
    const ContentScheme d = ContentScheme::fromSeed(seed.argb() | 0xFF000000u, dark);
    auto tint = [dark](const ArgbColor &base, const ArgbColor &colour) {
        return neutralTintedSurface(base, colour, dark);
    };
    AppColorScheme s;
    s.dark = dark;
    if (dark) {
        s.primary = c(d.primary);
        s.onPrimary = c(d.onPrimary);
        s.primaryContainer = tint(c(0xFF232323), c(d.primary));
        s.onPrimaryContainer = c(0xFFD4D4D4);
        s.secondary = c(d.secondary);
        s.onSecondary = c(d.onSecondary);
        s.secondaryContainer = tint(c(0xFF232323), c(d.secondary));
        s.onSecondaryContainer = c(0xFFD4D4D4);
        s.tertiary = c(d.tertiary);
        s.onTertiary = c(d.onTertiary);
        s.tertiaryContainer = tint(c(0xFF232323), c(d.tertiary));
        s.onTertiaryContainer = c(0xFFD4D4D4);
        s.error = c(d.error);
        s.onError = c(d.onError);
        s.errorContainer = c(d.errorContainer);
        s.onErrorContainer = c(d.onErrorContainer);
        s.surface = c(0xFF171717);
        s.onSurface = c(0xFFD4D4D4);
        s.surfaceDim = c(0xFF171717);
        s.surfaceBright = c(0xFF2C2C2C);
        s.surfaceContainerLowest = c(0xFF111111);
        s.surfaceContainerLow = c(0xFF191919);
        s.surfaceContainer = c(0xFF1E1E1E);
        s.surfaceContainerHigh = c(0xFF232323);
        s.surfaceContainerHighest = c(0xFF2A2A2A);
        s.onSurfaceVariant = c(0xFF9D9D9D);
        s.outline = c(0xFF444444);
        s.outlineVariant = c(0xFF404040);
        s.shadow = c(0xFF000000);
        s.scrim = c(0x80000000);
        s.inverseSurface = c(0xFFD4D4D4);
        s.onInverseSurface = c(0xFF171717);
        s.inversePrimary = c(d.inversePrimary);
        s.background = c(0xFF171717);
        s.onBackground = c(0xFFD4D4D4);
        s.surfaceVariant = c(0xFF1E1E1E);
    } else {
        s.primary = c(d.primary);
        s.onPrimary = c(d.onPrimary);
        s.primaryContainer = tint(c(0xFFF2F2F1), c(d.primary));
        s.onPrimaryContainer = c(0xFF2B2B2B);
        s.secondary = c(d.secondary);
        s.onSecondary = c(d.onSecondary);
        s.secondaryContainer = tint(c(0xFFF2F2F1), c(d.secondary));
        s.onSecondaryContainer = c(0xFF2B2B2B);
        s.tertiary = c(d.tertiary);
        s.onTertiary = c(d.onTertiary);
        s.tertiaryContainer = tint(c(0xFFF2F2F1), c(d.tertiary));
        s.onTertiaryContainer = c(0xFF2B2B2B);
        s.error = c(d.error);
        s.onError = c(d.onError);
        s.errorContainer = c(d.errorContainer);
        s.onErrorContainer = c(d.onErrorContainer);
        s.surface = c(0xFFFBFBFA);
        s.onSurface = c(0xFF2B2B2B);
        s.surfaceDim = c(0xFFDDDDDD);
        s.surfaceBright = c(0xFFFDFCFA);
        s.surfaceContainerLowest = c(0xFFFFFFFF);
        s.surfaceContainerLow = c(0xFFF7F7F6);
        s.surfaceContainer = c(0xFFF2F2F1);
        s.surfaceContainerHigh = c(0xFFECECEB);
        s.surfaceContainerHighest = c(0xFFE6E6E5);
        s.onSurfaceVariant = c(0xFF8E8E8E);
        s.outline = c(0xFFBDBDBD);
        s.outlineVariant = c(0xFFE0E0DF);
        s.shadow = c(0xFF000000);
        s.scrim = c(0x80000000);
        s.inverseSurface = c(0xFF2B2B2B);
        s.onInverseSurface = tint(c(0xFFFBFBFA), c(d.primary));
        s.inversePrimary = c(d.inversePrimary);
        s.background = tint(c(0xFFFBFBFA), c(d.primary));
        s.onBackground = c(0xFF2B2B2B);
        s.surfaceVariant = c(0xFFF2F2F1);
    }
    return s;
}

AppColorScheme ColorSchemeBuilder::build(const Settings &settings, bool dark, const PrimarySwitch &switchPrimary)
{
    if (settings.desktopScheme && !settings.desktopScheme->isEmpty())
        return fromPreset(DesktopThemePresets::resolve(*settings.desktopScheme), dark);
    return legacy(settings.primaryColor, dark, switchPrimary);
}

std::optional<DesktopThemePalette> ColorSchemeBuilder::desktopThemePaletteFor(const Settings &settings, bool dark)
{
    if (!settings.desktopScheme || settings.desktopScheme->isEmpty())
        return std::nullopt;
    const DesktopThemePreset &preset = DesktopThemePresets::resolve(*settings.desktopScheme);
    return dark ? preset.dark : preset.light;
}

} // namespace tavrio
