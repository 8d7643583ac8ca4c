/*
 * Pins the colours, state tables and sizes that DesktopLayoutTokens yields for a preset and a
 * brightness, then checks that a filled push button is painted in the current primary colour.
 * Tokens made with forScheme are compared as plain values. The last test goes through the
 * configuration and theme services, which are process-wide instances, so it resets them before and
 * after and initialises the configuration first.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/theme/desktop_theme_presets.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/theme/tavrio_proxy_style.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace tavrio;

namespace {

// Makes an optional colour comparable as a number. An absent colour becomes 0x12345678, which
// differs from transparent black, 0; the state table checks depend on telling these two apart.
QRgb rgba(const std::optional<QColor> &c)
{
    return c ? c->rgba() : 0x12345678u; // none
}

// The flags come in the order disabled, pressed, hovered, so state(false, true, true) is a button
// held down under the pointer.
ControlState state(bool disabled, bool pressed, bool hovered)
{
    ControlState s;
    s.disabled = disabled;
    s.pressed = pressed;
    s.hovered = hovered;
    return s;
}

} // namespace

TEST(DesktopLayoutTokens, NoPresetMeansTheDefaultForTheBrightness)
{
    const auto light = DesktopLayoutTokens::forScheme(std::nullopt, false);
    const auto dark = DesktopLayoutTokens::forScheme(QString(), true);
    EXPECT_EQ(light.primaryColor().rgba(), 0xFF2F7ED8u);
    EXPECT_EQ(dark.primaryColor().rgba(), 0xFF6EADF5u);
    EXPECT_EQ(DesktopLayoutTokens::forScheme(QStringLiteral("graphite"), false).primaryColor().rgba(), 0xFF516D7Au);
    // A name that matches no preset falls back to the same default as no name at all.
    EXPECT_EQ(DesktopLayoutTokens::forScheme(QStringLiteral("nothing"), false).primaryColor().rgba(), 0xFF2F7ED8u);
}

TEST(DesktopLayoutTokens, DerivedColours)
{
    const auto light = DesktopLayoutTokens::forScheme(QStringLiteral("classic"), false);
    const auto dark = DesktopLayoutTokens::forScheme(QStringLiteral("classic"), true);
    // Opacity replaces the line colour's own alpha.
    EXPECT_EQ(light.line(0.3).alpha(), 77);
    // rgb() reports full alpha whatever the colour has, so the mask leaves just the three channels
    // to compare.
    EXPECT_EQ(light.line(0.3).rgb() & 0xFFFFFF, 0x233042u);
    // The primary colour at alpha 0x1F, which is 31 of 255 or about 0.12.
    EXPECT_EQ(light.primarySoft().rgba(), 0x1F2F7ED8u);
    // 0xFFEEF3F7 towards white by 0.96, whatever the brightness.
    EXPECT_EQ(DesktopLayoutTokens::surfaceMix().rgba(), 0xFFFEFFFFu);
    // A factor of 0 leaves the start colour as it is. At 0.96 its red channel goes from 238 to 238
    // + 0.96 * 17 = 254.3, the 0xFE above.
    EXPECT_EQ(DesktopLayoutTokens::surfaceMix(0).rgba(), 0xFFEEF3F7u);
    EXPECT_NE(light.surfaceMixColor().rgba(), dark.surfaceMixColor().rgba());
    EXPECT_EQ(light.neutralBackgroundColor().rgba(), 0xFFF7F7F8u);
    EXPECT_EQ(dark.neutralBackgroundColor().rgba(), 0xFF101010u);
    EXPECT_EQ(dark.neutralLineColor().rgba(), 0x14FFFFFFu);
    EXPECT_EQ(light.floatingPanelLineColor().rgba(), 0x14000000u);
    EXPECT_EQ(light.desktopFieldDecoration().focusedOutline.alpha(), 133);
}

TEST(DesktopLayoutTokens, ButtonStateTables)
{
    const auto t = DesktopLayoutTokens::forScheme(QStringLiteral("classic"), false);
    const auto primaryAndSelected = t.iconButtonStyle(true, true);
    EXPECT_EQ(rgba(primaryAndSelected.background(state(false, false, false))), t.primaryColor().rgba());
    // Disabled yields a colour that is transparent, not an absent one, which would read 0x12345678
    // here.
    EXPECT_EQ(rgba(primaryAndSelected.background(state(true, false, false))), 0u); // transparent
    QColor faint = t.faintColor();
    faint.setAlphaF(0.58f);
    EXPECT_EQ(rgba(primaryAndSelected.foreground(state(true, false, false))), faint.rgba());

    const auto plain = t.iconButtonStyle();
    EXPECT_EQ(rgba(plain.foreground(state(false, false, false))), t.mutedColor().rgba());
    EXPECT_EQ(rgba(plain.foreground(state(false, false, true))), t.textColor().rgba());
    EXPECT_EQ(plain.fixedSize, QSize(28, 28));

    const auto titlebar = t.titlebarIconButtonStyle();
    // With both flags set, pressed wins over hovered.
    EXPECT_EQ(rgba(titlebar.background(state(false, true, true))), t.neutralSurfacePressedColor().rgba());
    EXPECT_EQ(rgba(titlebar.background(state(false, false, true))), t.neutralSurfaceHoverColor().rgba());
    EXPECT_EQ(rgba(t.titlebarIconButtonStyle(true).background(state(false, true, false))), t.primarySoft().rgba());

    const auto primary = t.primaryButtonStyle();
    EXPECT_EQ(rgba(primary.background(state(true, false, false))), t.surfaceSoftColor().rgba());
    EXPECT_EQ(rgba(primary.overlay(state(false, false, false))), 0x12345678u); // toolkit default
    // Idle has no overlay of its own, whereas pressing lays white at alpha 0x1F over the fill.
    EXPECT_EQ(rgba(primary.overlay(state(false, true, false))), 0x1FFFFFFFu);
    EXPECT_EQ(rgba(t.dangerButtonStyle().foreground(state(false, false, false))), t.errorColor().rgba());
}

TEST(DesktopLayoutTokens, MenuItemSizes)
{
    const auto t = DesktopLayoutTokens::forScheme(std::nullopt, false);
    // The item is 12 narrower than the width passed in, 180 - 12 = 168, and 36 high unless the
    // third argument says otherwise.
    EXPECT_EQ(t.popupMenuItemStyle(180).size, QSize(168, 36));
    EXPECT_EQ(t.popupMenuItemStyle(180, false, 40).size, QSize(168, 40));
    const auto danger = t.popupMenuItemStyle(180, true);
    EXPECT_EQ(rgba(danger.foreground(state(false, false, true))), t.errorColor().rgba());
    // Disabled outranks danger: the faint colour replaces the error colour.
    EXPECT_EQ(rgba(danger.foreground(state(true, false, false))), t.faintColor().rgba());
    EXPECT_EQ(t.popupMenuPanelStyle(220).width, 220);
}

TEST(TavrioProxyStyle, FilledButtonsTakeThePrimaryColour)
{
    base::test::TempHome home;
    ConfigServiceImpl::resetForTesting();
    ThemeServiceImpl::resetForTesting();
    DesktopLayoutTokens::resetForTesting();
    base::test::wait(ConfigServiceImpl::instance().init(home.file("config")));
    base::test::wait(ThemeServiceImpl::instance().init());
    // setStyle does not take ownership, so the style is declared before the button and destroyed
    // after it.
    TavrioProxyStyle style;
    QPushButton button(QStringLiteral("立即下载"));
    button.setStyle(&style);
    button.setProperty("tavrioVariant", QStringLiteral("filled"));
    button.resize(160, 40);
    const QImage shot = button.grab().toImage();
    // Half way down and 8 from the left edge, where the fill should show without the label over
    // it.
    EXPECT_EQ(shot.pixelColor(8, 20).rgb(), DesktopLayoutTokens::current().primaryColor().rgb());

    // Neither the button nor the style is touched between the two grabs, so the second colour has
    // to come from the tokens that are current by then.
    base::test::wait(ThemeServiceImpl::instance().setDesktopThemeScheme(QStringLiteral("teal_workbench")));
    EXPECT_EQ(DesktopLayoutTokens::current().primaryColor().rgba(), 0xFF16897Au);
    const QImage teal = button.grab().toImage();
    EXPECT_EQ(teal.pixelColor(8, 20).rgb(), QColor::fromRgba(0xFF16897A).rgb());
    DesktopLayoutTokens::resetForTesting();
    ThemeServiceImpl::resetForTesting();
    ConfigServiceImpl::resetForTesting();
}
