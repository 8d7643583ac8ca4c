/*
 * Checks the CSS parser at three levels. Inline declarations are turned into a finished style, a
 * style sheet is parsed into rules and typed terms, and DeclarationVisitor gathers those rules by
 * selector. The inline cases cover accepted values, fallbacks and syntax errors, while the later
 * tests look at the intermediate records. Those tests first require an empty error list, so that
 * the records they inspect come from a clean parse.
 */
#include "html_import/src/css_parser.h"

#include <gtest/gtest.h>

namespace html_import {
namespace {

using Deco = TextDecoration;
constexpr auto U = DecorationLine::underline;
constexpr auto L = DecorationLine::lineThrough;
constexpr auto O = DecorationLine::overline;

struct InlineCase
{
    // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
    // just letters, digits and underscores.
    const char *name;
    const char *css;
    // Two kinds of nothing are kept apart: std::nullopt means that the CSS was rejected as a
    // whole, and an empty Style means that it parsed but set no property the import reads.
    std::optional<Style> expected;
};

class InlineCss : public ::testing::TestWithParam<InlineCase>
{};

TEST_P(InlineCss, GivesStyle)
{
    const InlineCase &c = GetParam();
    // Compares the optionals themselves, so a rejected source and an empty style do not count as
    // equal.
    EXPECT_EQ(inlineCssToStyle(QString::fromUtf8(c.css)), c.expected) << c.css;
}

// Unknown values do not all act alike. An unlisted weight such as 650 or 700.0 falls back to 400,
// and an unlisted slant to normal, but an unknown colour name leaves the colour absent. The
// text-decoration shorthand skips words that are not lines, so "underline dotted red" keeps the
// underline, while text-decoration-line with one foreign keyword becomes none. Of two declarations
// the later wins, whichever of the two decoration properties it uses. One syntax error discards
// even the valid declarations before it; "color: red} p{color: blue" parses, and its first colour
// counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, InlineCss,
    ::testing::Values(
        InlineCase{"LastColourWins", "color: Red; color: Blue", Style{.color = 0xFF0000FFu}},
        InlineCase{"CapitalPropertyIgnored", "Color: red", Style{}},
        InlineCase{"ImportantIsNotATerm", "color: Red !important", Style{.color = 0xFFFF0000u}},
        InlineCase{"UnknownColourName", "color: orange", Style{}},
        InlineCase{"Bold", "font-weight: bold", Style{.fontWeight = FontWeight::w700}},
        InlineCase{"Weight700", "font-weight: 700", Style{.fontWeight = FontWeight::w700}},
        InlineCase{"Bolder", "font-weight: bolder", Style{.fontWeight = FontWeight::w900}},
        InlineCase{"Weight800", "font-weight:800", Style{.fontWeight = FontWeight::w800}},
        InlineCase{"Weight650", "font-weight:650", Style{.fontWeight = FontWeight::w400}},
        InlineCase{"Weight700Point0", "font-weight:700.0", Style{.fontWeight = FontWeight::w400}},
        InlineCase{"Lighter", "font-weight:lighter", Style{.fontWeight = FontWeight::w200}},
        InlineCase{"Normal", "font-weight: normal", Style{.fontWeight = FontWeight::w400}},
        InlineCase{"Oblique", "font-style: oblique", Style{.fontStyle = FontStyle::italic}},
        InlineCase{"Italic", "font-style: italic", Style{.fontStyle = FontStyle::italic}},
        InlineCase{"OtherSlant", "font-style: inherit", Style{.fontStyle = FontStyle::normal}},
        InlineCase{"FontShorthandIgnored", "font: italic bold 12px serif", Style{}},
        InlineCase{"DecorationWithStyleAndColour", "text-decoration: underline dotted red",
                   Style{.textDecoration = Deco{U}}},
        InlineCase{"TwoLines", "text-decoration: underline line-through", Style{.textDecoration = Deco{U, L}}},
        InlineCase{"OnlyColourIsNone", "text-decoration: red", Style{.textDecoration = Deco::none()}},
        InlineCase{"None", "text-decoration: none", Style{.textDecoration = Deco::none()}},
        InlineCase{"Overline", "text-decoration-line: overline", Style{.textDecoration = Deco{O}}},
        InlineCase{"LineWithOtherKeyword", "text-decoration-line: underline wavy",
                   Style{.textDecoration = Deco::none()}},
        InlineCase{"LineThenShorthand", "text-decoration-line: line-through; text-decoration: underline",
                   Style{.textDecoration = Deco{U}}},
        InlineCase{"ShorthandThenLine", "text-decoration: underline; text-decoration-line: line-through",
                   Style{.textDecoration = Deco{L}}},
        InlineCase{"ErrorDiscardsAll", "color: red; : blue", std::nullopt},
        InlineCase{"UnclosedFunction", "color: red; color: rgb(1, 2", std::nullopt},
        InlineCase{"StrayBrace", "color: red}", std::nullopt},
        InlineCase{"MissingColon", "color red", std::nullopt},
        InlineCase{"EmptyValue", "color:", std::nullopt},
        InlineCase{"Empty", "", Style{}},
        InlineCase{"OtherProperties",
                   "background-color: red; font-size: 12px; font-family: \"Segoe UI\", sans-serif; display: "
                   "inline; margin: 0 auto; padding: 1px; border: 1px solid red; line-height: 1.5; text-align: "
                   "center; list-style: none",
                   Style{}},
        InlineCase{"StarHackKeepsPrefix", "*color: red", Style{}},
        InlineCase{"TrailingRuleNotUsed", "color: red} p{color: blue", Style{.color = 0xFFFF0000u}},
        InlineCase{"BrowserClipboardStyle",
                   "color: rgb(51, 51, 51); font-family: -apple-system, \"system-ui\"; font-size: 14px; "
                   "font-style: normal; font-variant-ligatures: normal; font-weight: 400; "
                   "text-decoration-thickness: initial; display: inline !important; float: none;",
                   Style{.color = 0xFF333333u, .fontStyle = FontStyle::normal, .fontWeight = FontWeight::w400}},
        InlineCase{"WordStyle", "mso-bidi-font-family:\"Times New Roman\";color:#C00000;mso-fareast-language:ZH-CN",
                   Style{.color = 0xFFC00000u}},
        InlineCase{"ChineseFontName", "font-family:宋体;color:navy", Style{.color = 0xFF000080u}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CssParser, TermsKeepTheirKindAndText)
{
    std::vector<CssError> errors;
    // One value holds a sample of each term form. Units, the percent sign, the hash and the quotes
    // are not part of a term's text, but a number keeps its spelling, so 1.50 is not shortened to
    // 1.5. The commas inside rgb() make no separator terms; just the one after url() does.
    const auto sheet = parseStyleSheet(u"*{x: bold 12px 50% 1.50 #f0a rgb( 1, 2 ,3 ) url(a.png) , 'q'}", errors);
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(sheet.rules.size(), 1u);
    EXPECT_EQ(sheet.rules[0].selector, "*");
    // Uses at(), so a rule without declarations throws instead of reading past the end.
    const auto &terms = sheet.rules[0].declarations.at(0).terms;
    const std::vector<std::pair<CssTermKind, QString>> expected{
        {CssTermKind::keyword, "bold"},   {CssTermKind::dimension, "12"}, {CssTermKind::dimension, "50"},
        {CssTermKind::number, "1.50"},    {CssTermKind::hexColor, "f0a"}, {CssTermKind::function, "rgb"},
        {CssTermKind::url, "a.png"},      {CssTermKind::separator, ","},  {CssTermKind::string, "q"}};
    // Must stop the test on a mismatch, because the loop indexes both lists by the same position.
    ASSERT_EQ(terms.size(), expected.size());
    for (size_t i = 0; i < terms.size(); ++i) {
        EXPECT_EQ(terms[i].kind, expected[i].first) << i;
        EXPECT_EQ(terms[i].text, expected[i].second) << i;
    }
    // The arguments are kept as raw source text: the blank after the opening bracket is gone,
    // while the inner blanks and the closing bracket remain.
    EXPECT_EQ(terms[5].arguments, "1, 2 ,3 )");
}

TEST(DeclarationVisitor, RepeatedPropertyKeepsFirstPlaceAndLastTerms)
{
    std::vector<CssError> errors;
    const auto sheet = parseStyleSheet(u"*{color: red; font-weight: bold; color: blue green}", errors);
    ASSERT_TRUE(errors.empty());
    const auto result = DeclarationVisitor().getDeclarations(sheet);
    ASSERT_EQ(result.size(), 1u);
    const auto &entries = result[0].second.entries();
    // Three declarations make two entries because color occurs twice in the same rule.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "color");
    // The terms blue and green replace red instead of joining it, and the entry stays ahead of
    // font-weight, where color was first seen.
    ASSERT_EQ(entries[0].second.size(), 2u);
    EXPECT_EQ(entries[0].second[0].text, "blue");
    EXPECT_EQ(entries[1].first, "font-weight");
}

TEST(DeclarationVisitor, SameSelectorTwiceAppendsTerms)
{
    std::vector<CssError> errors;
    const auto sheet = parseStyleSheet(u"p{color: red} q{x: y} p{color: blue; margin: 0}", errors);
    ASSERT_TRUE(errors.empty());
    const auto result = DeclarationVisitor().getDeclarations(sheet);
    // The two p rules share one entry at the place of the first, so q comes second.
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].first, "p");
    const auto *color = result[0].second.find("color");
    ASSERT_NE(color, nullptr);
    // Across rules the terms add up to red, blue. This differs from a repeat within one rule,
    // where the later terms replace the earlier ones.
    ASSERT_EQ(color->size(), 2u);
    EXPECT_EQ((*color)[1].text, "blue");
    // A property found just in the second p rule joins the same entry.
    EXPECT_NE(result[0].second.find("margin"), nullptr);
}

} // namespace
} // namespace html_import
