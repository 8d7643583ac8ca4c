/*
 * Pins the Go outline: entries of import, const and var blocks, types that count as enumerations,
 * and methods with their receivers. Whether a type is an enum depends on the const block after it,
 * so several rows vary what stands between the two. The last test compares the signature of a
 * variable with that of a function, as only the latter is shortened.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

class GoOutline : public ::testing::TestWithParam<test::OutlineCase>
{
};

TEST_P(GoOutline, Lists)
{
    test::expectOutline(Language::go, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, GoOutline,
    ::testing::Values(
        test::OutlineCase{"package and imports",
                          "package main\n\nimport (\n\t\"fmt\"\n\n\tstr \"strings\"\n)\nimport \"os\"",
                          {"import main 1-1", "import \"fmt\" 4-4", "import str \"strings\" 6-6", "import import \"os\" 8-8"}, {}},
        test::OutlineCase{"struct, interface and alias",
                          "type Point struct {\n\tX int\n}\ntype Shape interface {\n\tArea() float64\n}\ntype ID = string",
                          {"struct Point 1-3", "interface Shape 4-6", "typedef ID 7-7"}, {}},
        test::OutlineCase{"iota enumeration and its constants",
                          "type Color int\n\nconst (\n\tRed Color = iota\n\tGreen\n)",
                          {"enum Color 1-1", "variable Red 4-4", "variable Green 5-5"}, {}},
        test::OutlineCase{"comment before the const block ends the look-ahead",
                          "type Color int\n// colours\nconst (\n\tRed Color = iota\n)\ntype Kind string\nconst (\n\tA Kind = \"a\"\n)\n"
                          "type Handler func(int)",
                          {"variable Red 4-4", "variable A 8-8"}, {"enum", "typedef Handler", "struct"}},
        test::OutlineCase{"var blocks and single declarations",
                          "var (\n\tcount int = 0\n\tname string\n\tx, y = 1, 2\n)\nvar total = 5\nconst Pi = 3.14",
                          {"variable count 2-2", "variable name 3-3", "variable total 6-6", "variable Pi 7-7"}, {"variable x"}},
        test::OutlineCase{"methods and receivers",
                          "func (p *Point) Move(dx int) {\n}\nfunc (Point) Zero() Point {\n}\nfunc (s *Stack[T]) Push(v T) {\n}",
                          {"method Move 1-2 <Point>", "method Zero 3-4", "method Push 5-6"},
                          {"method Zero 3-4 <", "method Push 5-6 <"}},
        test::OutlineCase{"functions", "func main() {\n}\nfunc Map[T any](xs []T) {\n}\nfunc tick() { // note\n}\nfunc Run() {}\n",
                          {"function main 1-2", "function Run 7-7"}, {"function Map", "function tick"}},
        test::OutlineCase{"unclosed const block without iota",
                          "type A int\nconst (\n\tB\ntype C int\nconst (\n\tD = iota\n",
                          {"enum A 1-1", "enum C 4-4"}, {}}));

TEST(GoParser, SignatureCutOnlyForFunctions)
{
    // The text up to the closing parenthesis has 101 characters, so the limit of 100 falls just
    // before that parenthesis.
    const QString function = QStringLiteral("func f(") + QString(93, u'x') + u')';
    // At 130 characters this is well past the function limit, which shows that variables are
    // exempt from it.
    const QString variable = QStringLiteral("var v = \"") + QString(120, u'y') + u'"';
    const QList<CodeSymbol> symbols =
        createSymbolParser(Language::go, variable + u'\n' + function + QStringLiteral(" {\n}"))->parse(QStringLiteral("all"), std::nullopt);
    ASSERT_EQ(symbols.size(), 2);
    EXPECT_EQ(symbols[0].signature, variable);
    // The brace belongs to the signature before it is cut, but the first 100 characters reach
    // neither the brace nor the closing parenthesis.
    EXPECT_EQ(symbols[1].signature, QString(function + QStringLiteral(" {")).left(100) + QStringLiteral("..."));
}

} // namespace
} // namespace agent
