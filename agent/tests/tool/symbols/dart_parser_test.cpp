/*
 * Pins the Dart outline, including the results of reading text by patterns instead of a full
 * grammar, where a string can look like a class and a comparison like a variable. The table covers
 * symbols, ranges and parents. The tests after it check how a signature spread over lines is
 * joined, in which order the kinds of symbols are listed, and how a type filter narrows the list.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

// Carries no data of its own; the row is reached through GetParam.
class DartOutline : public ::testing::TestWithParam<test::OutlineCase>
{
};

TEST_P(DartOutline, Lists)
{
    test::expectOutline(Language::dart, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DartOutline,
    ::testing::Values(
        test::OutlineCase{"trailing comment hides a method",
                          "class A {\n  void run() { // go\n  }\n  void stop() {\n  }\n}",
                          {"class A 1-6", "method stop 4-5 <A>"}, {"method run", "function run"}},
        test::OutlineCase{"sealed and indented classes open no range",
                          "sealed class Shape {\n  void draw() {\n  }\n}\n  class B {\n  }",
                          {"function draw 2-3"}, {"class "}},
        test::OutlineCase{"generic class with mixins and interfaces",
                          "abstract class Repo<T extends Base> extends Store<T> with A, B implements C {\n  T? find(int id) {\n  }\n}",
                          {"class Repo 1-4", "method find 2-3 <Repo>"}, {}},
        test::OutlineCase{"named and unnamed extensions",
                          "extension StringTools on String {\n  int get size => length;\n}\nextension on String {\n  bool get blank => isEmpty;\n}",
                          {"extension StringTools 1-3", "extension extension on String 4-6", "getter size 2-2 <StringTools>",
                           "getter blank 5-5 <on>"},
                          {}},
        test::OutlineCase{"library, part and imports",
                          "library tools;\nimport 'package:a/a.dart' show A;\nexport 'b.dart';\npart 'c.dart';\npart of tools;",
                          {"import import 'package:a/a.dart' show A 2-2", "import export 'b.dart' 3-3", "import tools; 1-1",
                           "import part 'c.dart'; 4-4", "import part of tools; 5-5"},
                          {}},
        test::OutlineCase{"getter also reads as a variable; bodiless method runs on",
                          "class C {\n  int get size => _items.length;\n  void run();\n}",
                          {"getter size 2-2 <C>", "method run 3-? <C>", "variable size 2-2"}, {}},
        test::OutlineCase{"named constructor and an instantiation",
                          "class Counter {\n  Counter.zero() : value = 0;\n  Counter make() {\n    return Counter(1);\n  }\n}",
                          {"constructor Counter.zero 2-5 <Counter>", "method make 3-5 <Counter>", "constructor Counter 4-? <Counter>"},
                          {}},
        test::OutlineCase{"statements read as calls, control flow does not",
                          "await save(item);\nif (ready) {\n}\nreturn compute(x);",
                          {"function save 1-3", "function compute 4-?"}, {"function if"}},
        test::OutlineCase{"operators",
                          "class V {\n  bool operator ==(Object other) => true;\n  void operator []=(int i, int v) {}\n}",
                          {"method operator == 2-2 <V>", "method operator [] 3-3 <V>"}, {"variable operator"}},
        test::OutlineCase{"multi-line signature joins up to the closing parenthesis",
                          "Future<void> load(\n  String url,\n  int retries,\n) async {\n}",
                          {"function load 1-5"}, {}},
        test::OutlineCase{"locals and comparisons are variables without parent",
                          "class A {\n  void f() {\n    final total = 0;\n    return a == b;\n  }\n}",
                          {"variable total 3-3", "variable a 4-4"}, {}},
        test::OutlineCase{"string that looks like a declaration",
                          "var s = '''\nclass Fake {\n''';",
                          {"class Fake 2-?"}, {}},
        test::OutlineCase{"enum, mixin and typedef",
                          "enum Color with Named { red, green }\nmixin Walker on Animal {\n}\ntypedef Cb = void Function();",
                          {"enum Color 1-1", "mixin Walker 2-3", "typedef Cb 4-4"}, {}}));

TEST(DartParser, MultiLineSignatureText)
{
    auto parser = createSymbolParser(Language::dart, QStringLiteral("Future<void> load(\n  String url,\n) async {\n}"));
    // The filter leaves just the function, so the test does not depend on what else the parser may
    // read from the parameter lines.
    const QList<CodeSymbol> symbols = parser->parse(QStringLiteral("function"), std::nullopt);
    // The next line reads the first element, so a different count has to end the test here.
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols[0].signature, QStringLiteral("Future<void> load( String url, ) async {"));
}

TEST(DartParser, PassOrderAndTypeFilter)
{
    const QString source = QStringLiteral(
        "import 'a.dart';\nclass A {\n  int get n => 1;\n  set n(int v) {}\n  A();\n  void f() {}\n}\nint top = 1;\n");
    EXPECT_EQ(test::outlineOf(Language::dart, source),
              (QStringList{"import import 'a.dart' 1-1", "class A 2-7", "getter n 3-3 <A>", "setter n 4-4 <A>",
                           "constructor A 5-6 <A>", "method f 6-6 <A>", "variable n 3-3", "variable top 8-8"}));
    // The filter removes the variable entry for the same line, leaving one n.
    EXPECT_EQ(test::outlineOf(Language::dart, source, QStringLiteral("getter")), (QStringList{"getter n 3-3 <A>"}));
}

} // namespace
} // namespace agent
