/*
 * Checks how colour text becomes a 32-bit ARGB value. The table runs whole "color" declarations
 * through the inline CSS parser, and the later tests call the conversion helpers directly. Absent
 * colours and odd digit counts are pinned down as exactly as the ordinary ones.
 */
#include "html_import/src/css_parser.h"

#include <gtest/gtest.h>

namespace html_import {
namespace {

struct ColorCase
{
    const char *css; // the value of a "color" declaration
    std::optional<quint32> argb;
};

class CssColor : public ::testing::TestWithParam<ColorCase>
{};

TEST_P(CssColor, GivesArgb)
{
    const ColorCase &c = GetParam();
    const auto style = inlineCssToStyle(QStringLiteral("color: ") + QString::fromUtf8(c.css));
    // An unusable colour must still give a style, just one without a colour; no style at all would
    // mean that the CSS failed to parse.
    ASSERT_TRUE(style) << c.css;
    EXPECT_EQ(style->color, c.argb) << c.css;
}

// Short hex values other than three digits get FF in front and are not padded: 12AB becomes
// 00FF12AB. In rgb() a channel keeps its low eight bits, so 300 gives 2C and -1 gives FF. A
// malformed rgb() yields no colour, whereas a malformed hsl() yields opaque black.
INSTANTIATE_TEST_SUITE_P(
    Cases, CssColor,
    ::testing::Values(ColorCase{"#F00", 0xFFFF0000u}, ColorCase{"#1E90FF", 0xFF1E90FFu},
                      ColorCase{"#ff000080", 0xFF000080u}, ColorCase{"#12AB", 0x00FF12ABu},
                      ColorCase{"#12345", 0x0FF12345u}, ColorCase{"#zz", std::nullopt},
                      ColorCase{"rgb(255, 128, 0)", 0xFFFF8000u}, ColorCase{"rgba(0, 0, 255, 0.5)", 0x800000FFu},
                      ColorCase{"rgb(300, -1, 0)", 0xFF2CFF00u}, ColorCase{"rgb(1, 2)", std::nullopt},
                      ColorCase{"rgb(100%, 0%, 0%)", std::nullopt}, ColorCase{"RGB(1, 2, 3)", std::nullopt},
                      ColorCase{"hsl(120, 100%, 50%)", 0xFF00FF00u}, ColorCase{"hsla(0, 100%, 50%, 0.5)", 0x80FF0000u},
                      ColorCase{"hsl(120deg, 100%, 50%)", 0xFF000000u}, ColorCase{"hsl(120, 2, 50%)", 0xFF000000u},
                      ColorCase{"hsl(120, 100%)", 0xFF000000u}, ColorCase{"NAVY", 0xFF000080u},
                      ColorCase{"navy", 0xFF000080u}, ColorCase{"Navy", 0xFF000080u},
                      ColorCase{"grey", std::nullopt}, ColorCase{"orange", std::nullopt},
                      ColorCase{"transparent", std::nullopt}, ColorCase{"Fuchsia", 0xFFFF00FFu},
                      ColorCase{"var(--x)", std::nullopt}));

TEST(CssColor, StringToColorDoublesOnlyShortForms)
{
    EXPECT_EQ(ExpressionMapping::stringToColor("f0a"), 0xFFFF00AAu);
    EXPECT_EQ(ExpressionMapping::stringToColor("#f0a"), 0xFFFF00AAu);
    EXPECT_EQ(ExpressionMapping::stringToColor("12345678"), 0x12345678u);
    EXPECT_EQ(ExpressionMapping::stringToColor("+12"), std::nullopt);
    // Seventeen hex digits starting with 1 need 65 bits, more than a 64-bit integer holds.
    EXPECT_EQ(ExpressionMapping::stringToColor("11112222333344445"), std::nullopt);
}

TEST(CssColor, NoTermGivesNoColour)
{
    EXPECT_EQ(ExpressionMapping::expressionToColor(nullptr), std::nullopt);
}

} // namespace
} // namespace html_import
