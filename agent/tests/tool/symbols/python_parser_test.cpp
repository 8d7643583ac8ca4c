/*
 * Checks the outline of short Python sources, where blocks end by indentation and decorators
 * change the kind of the function below them. The table cases go through one parameterized test
 * and the shared outline helper; a separate test creates the parser directly to compare the name
 * and signature of a long import. An entry may carry its parent or target in angle brackets after
 * the line range.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

class PythonOutline : public ::testing::TestWithParam<test::OutlineCase>
{
};

// Runs once for each row of the table below, with the row coming from GetParam(). The fixture
// holds no state, so rows can be added, moved or removed independently.
TEST_P(PythonOutline, Lists)
{
    test::expectOutline(Language::python, GetParam());
}

// A text that ends in a line break has an empty last line, and that line belongs to the open
// block: the three-line class with method run is listed as 1-4. Blank lines before the next
// definition also stay with the block above, hence class A 1-4 and function f 5-6. Only the
// decorator directly above a def decides its kind: @cache over @property gives a getter, while
// @property over @cache gives a decorator entry for @cache and a plain method. A nested class is
// not listed, and its methods take the outer class as parent.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PythonOutline,
    ::testing::Values(
        test::OutlineCase{"def after blank lines and CR LF ends",
                          "x = 1\r\n\r\n\r\ndef f(a):\r\n    return a\r\n",
                          {"function f 4-6"}, {}},
        test::OutlineCase{"class ends before a column-0 def",
                          "class A:\n    x = 1\n    y = 2\ndef f():\n    pass",
                          {"class A 1-3", "function f 4-5"}, {"method f"}},
        test::OutlineCase{"blank line belongs to the class",
                          "class A:\n    x = 1\n    y = 2\n\ndef f():\n    pass",
                          {"class A 1-4", "function f 5-6"}, {}},
        test::OutlineCase{"method to the end of a text ending in a line break",
                          "class A:\n    def run(self):\n        pass\n",
                          {"class A 1-4", "method run 2-4 <A>"}, {}},
        test::OutlineCase{"property, setter, static and class methods",
                          "class A:\n    @property\n    def name(self):\n        return 1\n    @name.setter\n    def name(self, v):\n"
                          "        pass\n@staticmethod\ndef tool():\n    pass\n",
                          {"getter name 3-4 <A>", "setter name 6-7 <A>", "method tool 9-11"}, {"decorator"}},
        test::OutlineCase{"other decorator gives its own symbol first",
                          "@app.route('/')\ndef index():\n    return 'ok'\n",
                          {"decorator @app.route('/') 1-1 <index>", "function index 2-4"}, {}},
        test::OutlineCase{"only the lowest decorator counts",
                          "class A:\n    @cache\n    @property\n    def a(self):\n        pass\n    @property\n    @cache\n    def b(self):\n        pass\n",
                          {"getter a 4-5 <A>", "decorator @cache 7-7 <b>", "method b 8-10 <A>"}, {"decorator @property"}},
        test::OutlineCase{"async def",
                          "async def fetch(url):\n    return await get(url)\n",
                          {"function fetch 1-3"}, {}},
        test::OutlineCase{"nested class opens no range",
                          "class Outer:\n    class Inner:\n        def deep(self):\n            pass\n",
                          {"class Outer 1-5", "method deep 3-5 <Outer>"}, {"class Inner"}},
        test::OutlineCase{"capital names are constants",
                          "MAX_SIZE = 10\nmax_size = 10\n    MAX = 1\nMAX == 1\n",
                          {"variable MAX_SIZE 1-1", "variable MAX 4-4"}, {"variable max_size", "variable MAX 3"}},
        test::OutlineCase{"docstring text is parsed like code",
                          "def f():\n    \"\"\"\nclass Example\n    \"\"\"\n",
                          {"class Example 3-5"}, {}},
        test::OutlineCase{"decorated class",
                          "@dataclass\nclass Point:\n    x: int\n",
                          {"class Point 2-4", "decorator @dataclass 1-1 <Point>"}, {}},
        test::OutlineCase{"imports, continued and long",
                          "from a import (b,\n    c)\nimport os\n# import nothing\n",
                          {"import from a import (b, 1-1", "import import os 3-3"}, {"import # import"}}));

TEST(PythonParser, LongImportNameIsCutButSignatureIsWhole)
{
    // The prefix has 27 characters, so the line is 97 long and crosses the limit of 80. The listed
    // name is cut to 80 characters plus three dots; the signature must still equal the full line.
    const QString line = QStringLiteral("from package.module import ") + QString(70, u'x');
    auto parser = createSymbolParser(Language::python, line);
    const QList<CodeSymbol> symbols = parser->parse(QStringLiteral("import"), std::nullopt);
    // Stops here if the import was not found, since the checks below read the first element.
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols[0].name, line.left(80) + QStringLiteral("..."));
    EXPECT_EQ(symbols[0].signature, line);
}

} // namespace
} // namespace agent
