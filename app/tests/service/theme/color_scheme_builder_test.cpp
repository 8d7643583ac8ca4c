/*
 * Checks the ways a colour scheme is chosen: from a preset id, from a stored grey or near-black or
 * near-white colour, or from a seed when neither is set. Exact ARGB values pin selected roles, and
 * a sweep over the role list makes sure that each tested scheme leaves no role at zero. Settings
 * carries the preset id first and the optional primary colour second.
 */
#include "app/service/theme/color_scheme_builder.h"

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

using Settings = ColorSchemeBuilder::Settings;

// Returns the names of roles whose value is 0, so a failure can be traced to a role. Fully
// transparent black therefore counts as unset and cannot be used as a real role colour in these
// schemes.
QStringList unset(const AppColorScheme &s)
{
    QStringList out;
#define TAVRIO_CHECK(name) \
    if (s.name.argb() == 0) \
        out << QStringLiteral(#name);
    TAVRIO_SCHEME_ROLES(TAVRIO_CHECK)
#undef TAVRIO_CHECK
    return out;
}

} // namespace

TEST(ColorSchemeBuilder, ThePresetWay)
{
    const Settings classic{QStringLiteral("classic"), std::nullopt};
    const auto light = ColorSchemeBuilder::build(classic, false);
    const auto dark = ColorSchemeBuilder::build(classic, true);
    EXPECT_EQ(light.primary.argb(), 0xFF2F7ED8u);
    EXPECT_EQ(dark.primary.argb(), 0xFF6EADF5u);
    EXPECT_EQ(light.onSecondary.argb(), 0xFFFFFFFFu);
    EXPECT_EQ(light.scrim.argb(), 0x80000000u);
    EXPECT_EQ(light.surfaceContainerHighest.argb(), 0xCFC5D8EFu);
    EXPECT_TRUE(ColorSchemeBuilder::desktopThemePaletteFor(classic, false).has_value());
    EXPECT_EQ(ColorSchemeBuilder::build({QStringLiteral("graphite"), {}}, false).primary.argb(), 0xFF516D7Au);
    // An unknown id falls back to classic, hence the same primary as `light` above.
    EXPECT_EQ(ColorSchemeBuilder::build({QStringLiteral("nothing"), {}}, false).primary.argb(), 0xFF2F7ED8u);
    // A light blue gets the dark on-colour.
    EXPECT_EQ(ColorSchemeBuilder::build({QStringLiteral("teal_workbench"), {}}, true).onSecondary.argb(),
              ArgbColor::fromArgb(0xFF80B8F2).onColor().argb());
    // Pins the dark on-colour as a number, since the check before it only compares against
    // onColor() itself.
    EXPECT_EQ(ArgbColor::fromArgb(0xFF6ED7C7).onColor().argb(), 0xFF111111u);
    for (const auto &preset : DesktopThemePresets::all()) {
        EXPECT_TRUE(unset(ColorSchemeBuilder::fromPreset(preset, false)).isEmpty()) << preset.id.toStdString();
        EXPECT_TRUE(unset(ColorSchemeBuilder::fromPreset(preset, true)).isEmpty()) << preset.id.toStdString();
    }
}

TEST(ColorSchemeBuilder, MonochromeFollowsTheBrightness)
{
    std::optional<ArgbColor> stored;
    // build() hands back through this callback the colour that should replace the stored one.
    auto keep = [&](ArgbColor c) { stored = c; };
    // The stored near-white does not suit dark mode, so build() switches to the black scheme and
    // reports 0xFF212121 in its place. The light case below is the mirror image.
    const auto blackScheme = ColorSchemeBuilder::build({QString(), ArgbColor::fromArgb(0xFFFAFAFA)}, true, keep);
    EXPECT_EQ(stored->argb(), 0xFF212121u);
    EXPECT_EQ(blackScheme.primary.argb(), 0xFF4FC1FFu);
    EXPECT_TRUE(blackScheme.dark);
    stored.reset();
    const auto whiteScheme = ColorSchemeBuilder::build({QString(), ArgbColor::fromArgb(0xFF212121)}, false, keep);
    EXPECT_EQ(stored->argb(), 0xFFFAFAFAu);
    EXPECT_EQ(whiteScheme.primary.argb(), 0xFF2B2B2Bu);
    // With neither a preset nor a colour there is no desktop palette to offer.
    EXPECT_FALSE(ColorSchemeBuilder::desktopThemePaletteFor({QString(), std::nullopt}, false).has_value());

    // Alpha does not count for the grey test colour.
    const auto grey = ColorSchemeBuilder::build({std::nullopt, ArgbColor::fromArgb(0x40757575)}, false, keep);
    EXPECT_EQ(grey.tertiary.argb(), 0xFF78909Cu);
    EXPECT_EQ(ColorSchemeBuilder::grey(true).tertiary.argb(), 0xFF78909Cu);
    for (const auto &s : {ColorSchemeBuilder::grey(false), ColorSchemeBuilder::grey(true), ColorSchemeBuilder::white(),
                          ColorSchemeBuilder::black()})
        EXPECT_TRUE(unset(s).isEmpty());
}

TEST(ColorSchemeBuilder, TintedSurfaces)
{
    const ArgbColor tinted = ColorSchemeBuilder::neutralTintedSurface(ArgbColor::fromArgb(0xFF232323),
                                                                      ArgbColor::fromArgb(0xFFFF0000), true);
    // 8 % of red over the dark base, opaque.
    EXPECT_EQ(tinted.argb(), 0xFF352020u); // red 255 × 0.08 + 35 × 0.92
}

TEST(ColorSchemeBuilder, TheSeededWayWithoutAPreset)
{
    // An empty id and a null one both mean that no preset is chosen; the two calls cover one form
    // each.
    const auto light = ColorSchemeBuilder::build({QString(), std::nullopt}, false);
    const auto dark = ColorSchemeBuilder::build({std::nullopt, std::nullopt}, true);
    // The dynamic scheme of 0xFF2196F3 (see the reference values).
    EXPECT_EQ(light.primary.argb(), 0xFF0061A4u);
    EXPECT_EQ(light.onPrimary.argb(), 0xFFFFFFFFu);
    EXPECT_EQ(light.surface.argb(), 0xFFFBFBFAu);
    // The container is the light primary tinted over a base surface. The expected value uses the
    // same helper, so its arithmetic rests on the TintedSurfaces test.
    EXPECT_EQ(light.primaryContainer.argb(),
              ColorSchemeBuilder::neutralTintedSurface(ArgbColor::fromArgb(0xFFF2F2F1),
                                                       ArgbColor::fromArgb(0xFF0061A4), false)
                  .argb());
    EXPECT_EQ(dark.surface.argb(), 0xFF171717u);
    // On the inverse surface the dark scheme writes in its own surface colour, so these two values
    // must stay equal.
    EXPECT_EQ(dark.onInverseSurface.argb(), 0xFF171717u);
    EXPECT_TRUE(dark.dark);
    EXPECT_TRUE(unset(light).isEmpty());
    EXPECT_TRUE(unset(dark).isEmpty());
}
