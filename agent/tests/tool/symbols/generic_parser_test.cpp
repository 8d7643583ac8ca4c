/*
 * Pins the outline given for Kotlin and for unknown languages, which rests on a few keywords and
 * adds a variable entry that holds the number of lines. Ends of classes and functions are not
 * worked out here and show as a question mark.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

class GenericOutline : public ::testing::TestWithParam<test::OutlineCase>
{
};

TEST_P(GenericOutline, Lists)
{
    // Each row is parsed as Kotlin, including the ones whose text is Swift or another language.
    test::expectOutline(Language::kotlin, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, GenericOutline,
    ::testing::Values(
        test::OutlineCase{"one line break is two lines", "\n", {"variable 2 lines 1-2"}, {"import", "class"}},
        test::OutlineCase{"kotlin data class and import, no fun",
                          "import foo.bar.Baz\ndata class User(\n  val id: Int)\nfun main() {}\n",
                          {"variable 5 lines 1-5", "import import foo.bar.Baz 1-1", "class User 2-?"}, {"function main"}},
        test::OutlineCase{"swift class, no func", "class View: Base {\n  func run() {}\n}",
                          {"class View 1-?"}, {"function"}},
        test::OutlineCase{"words in comments count", "// the class loader\n",
                          {"class loader 1-?"}, {}},
        test::OutlineCase{"import-like lines",
                          "use strict;\nrequire('fs');\n#include <x.h>\n#import <y.h>\nfrom a import b\n",
                          {"import use strict; 1-1", "import require('fs'); 2-2", "import #include <x.h> 3-3",
                           "import #import <y.h> 4-4", "import from a import b 5-5"},
                          {}},
        test::OutlineCase{"function and def keywords, across lines",
                          "function\n  go (x) {}\ndef run(self):\n",
                          {"function go 1-?", "function run 3-?"}, {}}));

TEST(GenericParser, LineCountEntryFollowsTheFilters)
{
    // One line of text with a break at its end counts as two lines.
    const QString source = QStringLiteral("plain text\n");
    EXPECT_EQ(test::outlineOf(Language::unknown, source, QStringLiteral("variable")), QStringList{"variable 2 lines 1-2"});
    // The entry's name is "2 lines", which the pattern does not match, so the line count is
    // dropped like any other symbol.
    EXPECT_TRUE(test::outlineOf(Language::unknown, source, QStringLiteral("all"), QStringLiteral("nothing")).isEmpty());
}

} // namespace
} // namespace agent
