/*
 * Pins the outline that the C and C++ symbol parser gives for short sources: which lines become
 * symbols, with which line range and parent, and which stay out. The table rows all go through one
 * parameterized test. The tests after it call the parser for its signature text and check the type
 * and name filters. An outline entry reads as type, name, first and last line, then the parent in
 * angle brackets; a question mark stands for an end that was not found.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// Holds no state, since each row brings its own source. It is a type of its own so that TEST_P and
// the instantiation below share a suite name.
class CppOutline : public ::testing::TestWithParam<test::OutlineCase>
{
};

TEST_P(CppOutline, Lists)
{
    // The language is fixed here, so a row in the table can only describe C++ input.
    test::expectOutline(Language::cpp, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CppOutline,
    ::testing::Values(
        test::OutlineCase{"qualified constructor and methods",
                          "Point::Point(int x, int y) : x_(x), y_(y) {\n}\nvoid Point::move(int dx) {\n}\nauto m = std::max(a, b);",
                          {"constructor Point 1-2 <Point>", "method move 3-4 <Point>", "method max 5-? <std>"}, {}},
        test::OutlineCase{"namespace and class ranges; class range wins",
                          "namespace app {\nvoid helper() {\n}\nclass Widget {\n  void paint() {\n  }\n};\n}",
                          {"namespace app 1-8", "class Widget 4-7", "method helper 2-3 <app>", "method paint 5-6 <Widget>"}, {}},
        test::OutlineCase{"main outside every range", "int main(int argc, char **argv) {\n  return 0;\n}",
                          {"function main 1-3"}, {"function main 1-3 <"}},
        test::OutlineCase{"bodiless declaration runs into the next block",
                          "void log_event(int);\nint main() {\nreturn 0;\n}",
                          {"function log_event 1-4", "function main 2-4"}, {}},
        test::OutlineCase{"forward declaration opens a range", "class Widget;\nvoid draw() {\n}",
                          {"class Widget 1-3", "method draw 2-3 <Widget>"}, {}},
        test::OutlineCase{"indented class is not listed",
                          "  class Inner {\n  void f() {\n  }\n  };",
                          {"function f 2-3"}, {"class"}},
        test::OutlineCase{"control flow, destructors and member constructors",
                          "class A {\n  ~A() {}\n  A() : w_(0) {}\n  void f() {\n    } else if (ok) {\n    else if (ok) {\n"
                          "    return compute(x);\n  }\n};",
                          {"method compute 7-? <A>"}, {"method if", "method A", "method ~A", "function if"}},
        test::OutlineCase{"enums and typedefs",
                          "enum class Color : int {\n};\ntypedef enum { A, B } Mode;\ntypedef enum Kind {\n} Kind;\n"
                          "typedef unsigned long ulong;\ntypedef void (*handler)(int);",
                          {"typedef Mode 3-3", "typedef ulong 6-6", "enum Color 1-2", "enum Kind 4-5"},
                          {"typedef handler", "enum {"}},
        test::OutlineCase{"macros", "#define MAX(a, b) ((a) > (b) ? (a) : (b))\n#define LIMIT 10\n#define GUARD_H\n",
                          {"variable MAX 1-1"}, {"variable LIMIT", "variable GUARD_H"}},
        test::OutlineCase{"guard at the very end is found", "#define GUARD_H", {"variable GUARD_H 1-1"}, {}},
        test::OutlineCase{"includes and usings",
                          "#include <vector>\nusing Id = unsigned long;\nusing namespace std;",
                          {"import #include <vector> 1-1", "typedef Id 2-2", "import std 3-3"}, {}},
        test::OutlineCase{"qualified variables only",
                          "static const int kMax = 10;\nstatic int table[10];\nint count = 0;",
                          {"variable kMax 1-1"}, {"variable table", "variable count"}},
        test::OutlineCase{"struct with base list and template functions",
                          "struct Node : public Base<int> {\n  template <typename T> static T make(int x) {\n  }\n};",
                          {"struct Node 1-4", "method make 2-3 <Node>"}, {}},
        test::OutlineCase{"string with slashes hides the line", "void f() { puts(\"http://x\"); }\nvoid g() {}",
                          {"function g 2-2"}, {"function f", "function puts"}},
        test::OutlineCase{"multi-line declaration keeps its first line",
                          "static int\ncompute(int a,\n        int b) {\n}\nint run(int a,\n        int b) {\n}",
                          {"function run 5-7"}, {}}));

TEST(CCppParser, LongSignatureIsCutClassLineIsWhole)
{
    // Seven characters of head, 93 letters and the closing parenthesis make 101, one more than a
    // function signature keeps.
    const QString function = QStringLiteral("void f(") + QString(93, u'a') + u')';
    // With its tail this line is 141 characters long, so a cut applied to classes as well would
    // show up here.
    const QString klass = QStringLiteral("class C : public ") + QString(120, u'B');
    const QList<CodeSymbol> symbols =
        createSymbolParser(Language::cpp, klass + QStringLiteral(" {};\n") + function + QStringLiteral(" {}"))
            ->parse(QStringLiteral("all"), std::nullopt);
    // The cut expected below means something only if the text is just past the limit, so a wrong
    // length stops the test here.
    ASSERT_EQ(function.size(), 101);
    // The checks in the loop run only for symbols that turn up. Without this flag an outline that
    // lacks f would pass unnoticed.
    bool sawFunction = false;
    for (const CodeSymbol &symbol : symbols) {
        if (symbol.type == QLatin1String("class"))
            EXPECT_EQ(symbol.signature, klass + QStringLiteral(" {};"));
        // Matches by name and not by type, so the check holds whether f is listed as a function or
        // a method.
        if (symbol.name == QLatin1String("f")) {
            sawFunction = true;
            // The first 100 characters stay and three dots follow, 103 in total; the closing
            // parenthesis is the first character lost.
            EXPECT_EQ(symbol.signature, function.left(100) + QStringLiteral("..."));
        }
    }
    EXPECT_TRUE(sawFunction);
}

TEST(CCppParser, Filters)
{
    const QString source = QStringLiteral("class A {\n};\nint getX() {\n}\nint put() {\n}\n");
    EXPECT_EQ(test::outlineOf(Language::cpp, source, QStringLiteral("class")), QStringList{"class A 1-2"});
    // The pattern is tested against the symbol name, and the anchor leaves getX as the only match.
    EXPECT_EQ(test::outlineOf(Language::cpp, source, QStringLiteral("all"), QStringLiteral("^get")),
              QStringList{"function getX 3-4"});
    // A lone parenthesis is not a valid regular expression. Both functions are still listed, so
    // such a pattern neither fails the call nor drops symbols.
    EXPECT_EQ(test::outlineOf(Language::cpp, source, QStringLiteral("function"), QStringLiteral("(")).size(), 2);
    // The type filter still applies beside an invalid pattern: this source has no methods, so
    // nothing remains.
    EXPECT_EQ(test::outlineOf(Language::cpp, source, QStringLiteral("method"), QStringLiteral("(")).size(), 0);
}

} // namespace
} // namespace agent
