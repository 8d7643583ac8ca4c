/*
 * Checks the pure functions behind the popups' colours and texts; no window is opened. The colour
 * tests build a scheme by hand, pass it with a set of flags, and compare the result with a role of
 * that scheme: the RGB part exactly, the opacity within a tolerance, so a wrong role and a wrong
 * opacity fail separately. They cover the light and the dark theme, because most opacities differ
 * between the two. The text tests feed byte counts and model configurations to static helpers and
 * compare whole strings.
 */
#include "app/view/mobile/ai/chat/popup/chat_popup_style.h"
#include "app/view/mobile/ai/chat/popup/model_selector_sheet_view.h"
#include "app/view/mobile/ai/chat/popup/pending_file_row.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using Flags = ChatPopupStyle::Flags;

// Every role a distinct colour, so a result names the role it came from.
AppColorScheme scheme(bool dark)
{
    // Sets just the roles the tests look at; the others keep their defaults. A test that compares
    // a further role has to give it its own colour here first.
    AppColorScheme s;
    s.dark = dark;
    s.primary = ArgbColor::fromArgb(0xFF1020C0);
    s.error = ArgbColor::fromArgb(0xFFC01010);
    s.surface = dark ? ArgbColor::fromArgb(0xFF101010) : ArgbColor::fromArgb(0xFFFAFAFA);
    s.surfaceContainerHighest = ArgbColor::fromArgb(0xFF303A40);
    s.outlineVariant = ArgbColor::fromArgb(0xFF707A80);
    s.onSurfaceVariant = ArgbColor::fromArgb(0xFF505A60);
    return s;
}

// Drops the top byte and yields an opaque colour, so rgb(0x303A40) equals the rgb() of a role
// stored as 0xFF303A40.
QColor rgb(quint32 argb)
{
    return QColor::fromRgb(argb & 0xFFFFFF);
}

struct Case
{
    const char *name;
    // In braces the order is destructive, enabled, selected. An empty {} is a live plain item, not
    // a disabled one: enabled starts out true.
    Flags flags;
    QColor surfaceRole;
    double surfaceDark, surfaceLight;
    QColor borderRole;
    double borderDark, borderLight;
};

// The precedence is disabled, destructive, selected, plain. Each "beats" case sets two competing
// flags at once, so swapping two checks in the style fails here.
TEST(ChatPopupStyle, StateTablePrecedenceAndAlphasInLightAndDark)
{
    const QColor high = rgb(0x303A40), err = rgb(0xC01010), pri = rgb(0x1020C0), line = rgb(0x707A80);
    const Case cases[] = {
        {"plain", {}, high, 0.34, 0.42, line, 0.14, 0.16},
        {"selected", {false, true, true}, pri, 0.13, 0.08, pri, 0.22, 0.16},
        {"destructive beats selected", {true, true, true}, err, 0.10, 0.06, err, 0.14, 0.10},
        {"disabled beats destructive", {true, false, false}, high, 0.30, 0.46, line, 0.10, 0.10},
        {"disabled beats selected", {false, false, true}, high, 0.30, 0.46, line, 0.10, 0.10},
    };
    for (bool dark : {false, true}) {
        const AppColorScheme s = scheme(dark);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (dark ? " dark" : " light"));
            const QColor surface = ChatPopupStyle::itemSurface(c.flags, s);
            EXPECT_EQ(surface.rgb(), c.surfaceRole.rgb());
            // One step of an 8-bit alpha is 1/255, about 0.004. The tolerance of 0.005 absorbs
            // that rounding yet still tells 0.13 from 0.14.
            EXPECT_NEAR(surface.alphaF(), dark ? c.surfaceDark : c.surfaceLight, 0.005);
            const QColor border = ChatPopupStyle::border(c.flags, s);
            EXPECT_EQ(border.rgb(), c.borderRole.rgb());
            EXPECT_NEAR(border.alphaF(), dark ? c.borderDark : c.borderLight, 0.005);
        }
    }
}

// A given colour wins even over destructive, but not over disabled. Without one, the flags choose:
// destructive, then selected, then the neutral onSurfaceVariant.
TEST(ChatPopupStyle, IconBoxTakesTheGivenColourUnlessDisabled)
{
    const QColor green = QColor::fromRgb(0x20A040);
    const struct
    {
        std::optional<QColor> colour;
        Flags flags;
        QColor expected;
        double dark, light;
    } cases[] = {
        {std::nullopt, {}, rgb(0x505A60), 0.15, 0.10},
        {std::nullopt, {true, true, true}, rgb(0xC01010), 0.15, 0.10},
        {std::nullopt, {false, true, true}, rgb(0x1020C0), 0.15, 0.10},
        {green, {true, true, false}, green, 0.15, 0.10},
        {green, {false, false, false}, rgb(0x303A40), 0.42, 0.42},
    };
    for (bool dark : {false, true})
        for (const auto &c : cases) {
            const QColor box = ChatPopupStyle::iconSurface(c.colour, c.flags, scheme(dark));
            EXPECT_EQ(box.rgb(), c.expected.rgb());
            EXPECT_NEAR(box.alphaF(), dark ? c.dark : c.light, 0.005);
        }
}

TEST(ChatPopupStyle, DarkSurfaceIsTintedWithThePrimaryAndTheHandleFades)
{
    EXPECT_EQ(ChatPopupStyle::surface(scheme(false)).rgb(), rgb(0xFAFAFA).rgb());
    const QColor dark = ChatPopupStyle::surface(scheme(true));
    EXPECT_EQ(dark.alpha(), 255);
    // 3.5 % of the primary over #101010.
    EXPECT_NEAR(dark.blueF(), 0x10 / 255.0 * 0.965 + 0xC0 / 255.0 * 0.035, 0.004);
    // The primary and the dark surface share the red value 0x10, so red stays at 16 whatever the
    // weight. Blue, checked above, rises from 16 to about 22 of 255.
    EXPECT_NEAR(dark.redF(), 0x10 / 255.0 * 0.965 + 0x10 / 255.0 * 0.035, 0.004);
    EXPECT_NEAR(ChatPopupStyle::dragHandle(scheme(true)).alphaF(), 0.34, 0.005);
    EXPECT_NEAR(ChatPopupStyle::dragHandle(scheme(false)).alphaF(), 0.26, 0.005);
    EXPECT_EQ(ChatPopupStyle::divider(scheme(false)), ChatPopupStyle::border({}, scheme(false)));
}

TEST(ChatPopupTexts, SizesAndModelSubtitles)
{
    // The unit is chosen before rounding: 1048575 bytes are still below a megabyte, and 1023.999
    // prints as 1024.0 KB. Megabytes are the largest unit, so 5 GiB reads 5120.0 MB.
    const std::pair<qint64, const char *> sizes[] = {
        {0, "0 B"},          {1023, "1023 B"},         {1024, "1.0 KB"}, {1536, "1.5 KB"}, {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"}, {5LL << 30, "5120.0 MB"},
    };
    for (const auto &[bytes, text] : sizes)
        EXPECT_EQ(mobile::PendingFileRow::_formatBytes(bytes), QString::fromUtf8(text)) << bytes;

    const struct
    {
        AIProviderType type;
        // Absent and empty are separate states of the field, and both must read as 未指定.
        std::optional<QString> model;
        const char *subtitle;
    } models[] = {
        {AIProviderType::openai, std::nullopt, "OpenAI - 未指定"},
        {AIProviderType::openai, QString(), "OpenAI - 未指定"},
        {AIProviderType::anthropic, QStringLiteral("claude-x"), "Anthropic - claude-x"},
        {AIProviderType::ollama, QStringLiteral("qwen"), "Ollama - qwen"},
        {AIProviderType::deepseek, QStringLiteral("deepseek-chat"), "DeepSeek - deepseek-chat"},
    };
    for (const auto &m : models) {
        AIConfigInfo config;
        config.type = m.type;
        config.model = m.model;
        EXPECT_EQ(mobile::ModelSelectorSheetView::_getModelSubtitle(config), QString::fromUtf8(m.subtitle));
    }
}

} // namespace
} // namespace tavrio::test
