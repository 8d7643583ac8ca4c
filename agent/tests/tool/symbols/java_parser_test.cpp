/*
 * Pins the Java outline: types, constructors, getters and setters, methods with their parents, and
 * the visibility shown in round brackets. Many rows fix what pattern matching makes of calls,
 * nested types and trailing comments, so a change to one pattern can show up in a row about
 * something else. The last test checks that a long method signature is cut while a class line
 * stays whole.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// A separate empty type gives the Java rows their own suite name in test output and filters.
class JavaOutline : public ::testing::TestWithParam<test::OutlineCase>
{
};

TEST_P(JavaOutline, Lists)
{
    test::expectOutline(Language::java, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, JavaOutline,
    ::testing::Values(
        test::OutlineCase{"generic class with bases", "public class Foo<T> extends Bar implements Baz {\n}",
                          {"class Foo 1-2"}, {}},
        test::OutlineCase{"nested class members belong to the outer class",
                          "class Outer {\n    static class Inner {\n        void work() {\n        }\n    }\n}",
                          {"class Outer 1-6", "method work 3-4 <Outer>"}, {"class Inner"}},
        test::OutlineCase{"accessors, constructor and methods",
                          "public class Account {\n    public Account(String owner) {\n    }\n    public int getBalance() {\n    }\n"
                          "    public boolean isOpen() {\n    }\n    public void setOwner(String o) {\n    }\n"
                          "    public void settle() {\n    }\n    public int get() {\n    }\n}",
                          {"constructor Account 2-3 <Account> (public)", "getter getBalance 4-5 <Account> (public)",
                           "getter isOpen 6-7 <Account> (public)", "setter setOwner 8-9 <Account> (public)",
                           "method settle 10-11 <Account> (public)", "method get 12-13 <Account> (public)"},
                          {}},
        test::OutlineCase{"instantiation in a body is not a constructor",
                          "class Node {\n    Node copy() {\n        return new Node(this.value);\n    }\n}",
                          {"method copy 2-4 <Node>", "method Node 3-? <Node>"}, {"constructor"}},
        test::OutlineCase{"free function outside every type", "static int clamp(int x) {\n}",
                          {"function clamp 1-2"}, {"function clamp 1-2 ("}},
        test::OutlineCase{"control flow and returned calls",
                          "class A {\n    void f() {\n        } else if (x > 0) {\n        return compute(x);\n    }\n}",
                          {"method compute 4-? <A>"}, {"method if", "method else"}},
        test::OutlineCase{"interface method without a body",
                          "interface Runner {\n    void run();\n}",
                          {"interface Runner 1-3", "method run 2-? <Runner>"}, {}},
        test::OutlineCase{"fields and locals",
                          "class A {\n    private static final int MAX = 10;\n    int total = compute();\n}",
                          {"variable MAX 2-2 (private)"}, {"variable total", "method compute"}},
        test::OutlineCase{"package and imports",
                          "package com.example.app;\nimport java.util.List;\nimport static java.lang.Math.max;",
                          {"import com.example.app 1-1", "import import java.util.List 2-2",
                           "import import static java.lang.Math.max 3-3"},
                          {}},
        test::OutlineCase{"short package also reads as a field", "package app;",
                          {"import app 1-1", "variable app 1-1"}, {}},
        test::OutlineCase{"annotation type opens two ranges",
                          "public @interface Marker {\n    String value();\n}",
                          {"annotation @Marker 1-3", "method value 2-? <Marker>"}, {"interface"}},
        test::OutlineCase{"comments and strings with slashes hide lines",
                          "class A {\n    void a() { // note\n    }\n    String u() { return \"http://x\"; }\n    void b() {\n    }\n}",
                          {"method b 5-6 <A>"}, {"method a", "method u"}},
        test::OutlineCase{"enum with interfaces", "public enum Level implements Rank {\n    LOW;\n}",
                          {"enum Level 1-3"}, {}}));

TEST(JavaParser, SignatureCutAndWholeClassLine)
{
    // Seven characters, 93 letters and a parenthesis give 101, the shortest length that still has
    // to be cut.
    const QString method = QStringLiteral("void m(") + QString(93, u'p') + u')';
    // This comes to 139 characters before the brace, so it would lose its tail if the method limit
    // applied to it.
    const QString klass = QStringLiteral("public class Long implements ") + QString(110, u'I');
    const QList<CodeSymbol> symbols =
        createSymbolParser(Language::java, klass + QStringLiteral(" {\n") + method + QStringLiteral(" {\n}\n}"))
            ->parse(QStringLiteral("all"), std::nullopt);
    ASSERT_EQ(method.size(), 101);
    // Only the first two entries are read, so further ones are allowed. Fewer would make the
    // indexing below invalid.
    ASSERT_GE(symbols.size(), 2);
    // The class line is kept to its end, including the opening brace.
    EXPECT_EQ(symbols[0].signature, klass + QStringLiteral(" {"));
    // The closing parenthesis is character 101, so it and the rest of the line give way to the
    // three dots.
    EXPECT_EQ(symbols[1].signature, method.left(100) + QStringLiteral("..."));
}

} // namespace
} // namespace agent
