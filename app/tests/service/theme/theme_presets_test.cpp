/*
 * Pins the theme catalogues for mobile and desktop along with the colour arithmetic beneath them.
 * The tests cover the order of the ids, the fallback for ids that are not known, the roles derived
 * from a few base colours, and the text form in which a custom palette is stored. Sweeps over the
 * presets check that no role was left at zero, and single ARGB values guard the colours
 * themselves.
 */
#include "app/service/theme/desktop_theme_presets.h"
#include "app/service/theme/mobile_theme_presets.h"

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

QStringList ids(const auto &presets)
{
    QStringList out;
    for (const auto &p : presets)
        out << p.id;
    return out;
}

// The two palette types have different role lists. Because the branch is chosen with `if
// constexpr` on a template parameter, the other list is never compiled against a palette that
// lacks those roles. As zero means unset, a role may not be fully transparent black.
template<typename Palette>
QStringList unsetRoles(const Palette &palette)
{
    QStringList missing;
#define TAVRIO_CHECK_ROLE(name) \
    if (palette.name.argb() == 0) \
        missing << QStringLiteral(#name);
    if constexpr (std::is_same_v<Palette, MobileThemePalette>) {
        TAVRIO_MOBILE_PALETTE_ROLES(TAVRIO_CHECK_ROLE)
    } else {
        TAVRIO_DESKTOP_PALETTE_ROLES(TAVRIO_CHECK_ROLE)
    }
#undef TAVRIO_CHECK_ROLE
    return missing;
}

std::uint32_t argb(const ArgbColor &c)
{
    return c.argb();
}

} // namespace

TEST(ArgbColor, ChannelRulesOfTheThemes)
{
    const ArgbColor blue = ArgbColor::fromArgb(0xFF2196F3);
    EXPECT_EQ(argb(blue), 0xFF2196F3u);
    // 0.5 × 255 = 127.5, which becomes 128 (0x80).
    EXPECT_EQ(argb(blue.withOpacity(0.5)), 0x802196F3u); // replaced, halves away from zero
    // The factor is the share of the first colour. At 1.5 a white channel would reach 382.5, so
    // the result has to be held at 255.
    EXPECT_EQ(argb(ArgbColor::mix(ArgbColor::fromArgb(0xFFFFFFFF), ArgbColor::fromArgb(0x00000000), 1.5)), 0xFFFFFFFFu);
    // Two fairly light colours on either side of the point where the on-colour switches from dark
    // to white.
    EXPECT_EQ(argb(ArgbColor::fromArgb(0xFF6ED7C7).onColor()), 0xFF111111u);
    EXPECT_EQ(argb(ArgbColor::fromArgb(0xFFA7C4D1).onColor()), 0xFFFFFFFFu);
    // The text form has no alpha, so the opacity is dropped.
    EXPECT_EQ(ArgbColor::translucent(0x2F7ED8, 0.14).hex(), "#2F7ED8");
}

TEST(MobileThemePresets, CatalogueOrderAndResolve)
{
    // The order is part of the check, and "custom" has to stay last because it is fetched with
    // last() below.
    EXPECT_EQ(ids(MobileThemePresets::presets()),
              (QStringList{"classic", "azure", "sea", "glacier", "jade", "butter", "moss", "berry", "coral", "iris",
                           "crimson", "ember", "mono", "custom"}));
    EXPECT_EQ(MobileThemePresets::resolve("nothing").id, "classic");
    EXPECT_EQ(MobileThemePresets::resolve("").id, "classic");
    EXPECT_EQ(MobileThemePresets::resolve("mono").title, "黑白主题");
    const auto &custom = MobileThemePresets::presets().last();
    EXPECT_EQ(argb(custom.light.primary), argb(custom.dark.primary));
    for (const auto &preset : MobileThemePresets::presets()) {
        EXPECT_TRUE(unsetRoles(preset.light).isEmpty()) << preset.id.toStdString();
        EXPECT_TRUE(unsetRoles(preset.dark).isEmpty()) << preset.id.toStdString();
    }
    // Translucent entries carry their opacity: 0x24 stands for 0.14.
    EXPECT_DOUBLE_EQ(MobileThemePresets::resolve("classic").light.primarySoft.a(), 0.14);
}

TEST(MobileThemePresets, CustomPaletteFromTheDefaults)
{
    // An empty map means that the default base colours are used; the other roles are computed from
    // these.
    const MobileThemePalette p = MobileThemePresets::customPaletteFromColors({});
    const std::pair<ArgbColor, std::uint32_t> golden[] = {
        {p.violet, 0xFF318AE0},       {p.rose, 0xFF8D5881},         {p.surfaceRaised, 0xFFFEFEFE},
        {p.surfaceSoft, 0xFFFAFBFC},  {p.surfaceHover, 0xFFFDFDFE}, {p.muted, 0xFF757C86},
        {p.faint, 0xFFABAFB6},        {p.primaryStrong, 0xFF2968B0}, {p.onPrimary, 0xFFFFFFFF},
        {p.onDanger, 0xFFFFFFFF},     {p.danger, 0xFFC93434}};
    for (const auto &[colour, expected] : golden)
        EXPECT_EQ(argb(colour), expected) << std::hex << expected;
    // Changing the primary to yellow leaves danger as it was, so that role does not depend on the
    // primary.
    CustomColors other{{"primary", ArgbColor::fromArgb(0xFFFFEE00)}};
    EXPECT_EQ(argb(MobileThemePresets::customPaletteFromColors(other).danger), 0xFFC93434u);
}

TEST(MobileThemePresets, CustomPaletteTextForms)
{
    // Colours that are not given are written with their defaults, in a fixed key order. The
    // startsWith check below relies on "primary" coming first.
    EXPECT_EQ(MobileThemePresets::encodeCustomPalette({}),
              R"({"primary":"#2F7ED8","bg":"#F7F8FA","surface":"#FFFFFF","text":"#162232","blue":"#3293E6","amber":"#A87831"})");
    // The opacity of 0.3 is lost in the text, so the colour comes back opaque.
    const CustomColors translucent{{"primary", ArgbColor::translucent(0x123456, 0.3)}};
    const QString text = MobileThemePresets::encodeCustomPalette(translucent);
    EXPECT_TRUE(text.startsWith(R"({"primary":"#123456")"));
    EXPECT_EQ(argb(MobileThemePresets::decodeCustomPalette(text).value("primary")), 0xFF123456u);

    const auto defaults = MobileThemePresets::defaultCustomColors();
    // Text that is not a JSON object, or no text at all, gives the complete set of defaults.
    EXPECT_EQ(MobileThemePresets::decodeCustomPalette(QStringLiteral("[1,2]")), defaults);
    EXPECT_EQ(MobileThemePresets::decodeCustomPalette(QStringLiteral("null")), defaults);
    EXPECT_EQ(MobileThemePresets::decodeCustomPalette(QStringLiteral("not json")), defaults);
    EXPECT_EQ(MobileThemePresets::decodeCustomPalette(std::nullopt), defaults);
    // Inside a valid object each entry stands alone. The padded lower-case colour is accepted,
    // while the three-digit form and the colour name give way to the default for their own key
    // without affecting the primary.
    const auto mixed = MobileThemePresets::decodeCustomPalette(
        QStringLiteral(R"({"primary":"  #a1b2c3 ","bg":"#FFF","text":"red","blue":12})"));
    EXPECT_EQ(argb(mixed.value("primary")), 0xFFA1B2C3u);
    EXPECT_EQ(argb(mixed.value("bg")), argb(defaults.value("bg")));
    EXPECT_EQ(argb(mixed.value("text")), argb(defaults.value("text")));
    EXPECT_EQ(mixed.value("primary").hex(), "#A1B2C3");
    const ArgbColor fallback = ArgbColor::fromArgb(0xFF000001);
    // Too short, too long, no hash, a digit that is not hexadecimal, and text before the hash: the
    // whole string has to match.
    for (const char *bad : {"#12345", "#1234567", "123456", "#12345G", "x#123456"})
        EXPECT_EQ(argb(MobileThemePresets::parseHexColor(QString::fromLatin1(bad), fallback)), 0xFF000001u) << bad;
}

TEST(DesktopThemePresets, ListResolveAndDerivedRoles)
{
    // Unlike the mobile list this one has no "custom", which is why that id resolves to classic
    // below.
    EXPECT_EQ(ids(DesktopThemePresets::all()),
              (QStringList{"classic", "teal_workbench", "azure", "sea", "glacier", "jade", "butter", "moss", "berry",
                           "coral", "iris", "crimson", "ember", "mono"}));
    EXPECT_EQ(DesktopThemePresets::all().first().title, "默认");
    // These ids are absent from all() but still resolve to themselves, so a stored setting that
    // names one keeps its palette.
    for (const char *legacy : {"graphite", "ocean", "forest", "amber", "violet"})
        EXPECT_EQ(DesktopThemePresets::resolve(QString::fromLatin1(legacy)).id, legacy);
    EXPECT_EQ(DesktopThemePresets::resolve("mono").title, "黑白主题");
    EXPECT_EQ(DesktopThemePresets::resolve("custom").id, "classic");
    EXPECT_EQ(DesktopThemePresets::resolve("").id, "classic");

    const auto &classic = DesktopThemePresets::defaultPreset();
    EXPECT_EQ(argb(classic.light.surfacePressed), 0xCFC5D8EFu);
    EXPECT_EQ(argb(classic.dark.surfacePressed), 0xBC394F6Au);
    EXPECT_EQ(argb(classic.light.popupShadow), 0x29233042u);
    // The loop takes addresses, and the comparison inside it works only because all() returns a
    // reference to the same list on each call.
    for (const auto *list : {&DesktopThemePresets::all(), &DesktopThemePresets::legacyPresets()}) {
        for (const auto &preset : *list) {
            EXPECT_TRUE(unsetRoles(preset.light).isEmpty()) << preset.id.toStdString();
            EXPECT_TRUE(unsetRoles(preset.dark).isEmpty()) << preset.id.toStdString();
            // teal_workbench and the legacy presets have shadows of their own and are left out of
            // this check.
            if (preset.id != "teal_workbench" && list == &DesktopThemePresets::all())
                EXPECT_EQ(argb(preset.dark.popupShadow), 0x8A000000u) << preset.id.toStdString();
        }
    }
    EXPECT_EQ(argb(DesktopThemePresets::resolve("graphite").light.primary), 0xFF516D7Au);
    EXPECT_EQ(argb(DesktopThemePresets::tealWorkbench().dark.onDanger), 0xFF300707u);
}

TEST(DesktopThemePresets, LerpEnds)
{
    const auto &a = DesktopThemePresets::defaultPreset().light;
    const auto &b = DesktopThemePresets::defaultPreset().dark;
    EXPECT_EQ(argb(a.lerp(b, 0).primary), argb(a.primary));
    EXPECT_EQ(argb(a.lerp(b, 1).bg), argb(b.bg));
    // This role is translucent at both ends (0xCF and 0xBC), so the alpha has to be interpolated
    // along with the colour.
    EXPECT_EQ(argb(a.lerp(b, 1).surfacePressed), argb(b.surfacePressed));
}
