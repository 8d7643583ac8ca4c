/*
 * Checks that merging two styles takes the second one's value wherever it is present and keeps the
 * first one's elsewhere. The cases centre on values that look empty but are present, such as no
 * decoration or a fully transparent colour. A last test fixes the starting point, a new style with
 * no field set.
 */
#include "html_import/style.h"

#include <gtest/gtest.h>

namespace html_import {
namespace {

struct MergeCase
{
    const char *name;
    Style base;
    Style over;
    Style expected;
};

class StyleMerge : public ::testing::TestWithParam<MergeCase>
{};

TEST_P(StyleMerge, OtherRecordWinsWhereItHasAValue)
{
    const MergeCase &c = GetParam();
    // Copies taken before the merge show afterwards that neither operand was changed.
    const Style baseBefore = c.base;
    const Style overBefore = c.over;
    EXPECT_EQ(c.base.merge(c.over), c.expected);
    EXPECT_EQ(c.base, baseBefore);
    EXPECT_EQ(c.over, overBefore);
}

// Sets all four fields, so a field that merge forgot would show up in the two cases that pair this
// with an empty style.
const Style kFull{0xFF112233u, FontStyle::italic, FontWeight::w700, TextDecoration{DecorationLine::underline}};

// Presence decides, not truth: colour 0x00000000 replaces red although its value is zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyleMerge,
    ::testing::Values(
        MergeCase{"EmptyDecorationClearsUnderline", Style{.textDecoration = TextDecoration{DecorationLine::underline}},
                  Style{.textDecoration = TextDecoration::none()}, Style{.textDecoration = TextDecoration::none()}},
        MergeCase{"NoColourKeepsColour", Style{.color = 0xFFFF0000u}, Style{.fontWeight = FontWeight::w700},
                  Style{.color = 0xFFFF0000u, .fontWeight = FontWeight::w700}},
        MergeCase{"EmptyOverAnyKeepsIt", kFull, Style{}, kFull},
        MergeCase{"AnyOverEmptyCopiesIt", Style{}, kFull, kFull},
        MergeCase{"Weight400OverBold", Style{.fontWeight = FontWeight::w700}, Style{.fontWeight = FontWeight::w400},
                  Style{.fontWeight = FontWeight::w400}},
        MergeCase{"TransparentColourIsPresent", Style{.color = 0xFFFF0000u}, Style{.color = 0x00000000u},
                  Style{.color = 0x00000000u}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Style, FreshRecordHasEveryFieldAbsent)
{
    const Style style;
    EXPECT_FALSE(style.color);
    EXPECT_FALSE(style.fontStyle);
    EXPECT_FALSE(style.fontWeight);
    EXPECT_FALSE(style.textDecoration);
}

} // namespace
} // namespace html_import
