/*
 * Checks which symbols the TypeScript and JavaScript parsers list for short sources, and which
 * they leave out. A table of cases feeds the single parameterized test, which runs each source as
 * TypeScript through the shared outline helper. Two plain tests go further: one compares complete
 * outlines of the same text in both languages, the other creates a parser directly to look at name
 * and signature. Outline entries read as kind, name and first-last line, counted from 1.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

class TypeScriptOutline : public ::testing::TestWithParam<test::OutlineCase>
{
};

TEST_P(TypeScriptOutline, Lists)
{
    test::expectOutline(Language::typescript, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, TypeScriptOutline,
    ::testing::Values(
        test::OutlineCase{"default export is an import and a function",
                          "export default function App() {\n  return null;\n}",
                          {"import export default function App() { 1-1", "function App 1-3"}, {}},
        test::OutlineCase{"exports and requires",
                          "export const api = createClient();\nexport { a, b } from './lib';\nconst fs = require('fs');\nrequire('./setup');",
                          {"import require('./setup'); 4-4"}, {"import export", "import const", "variable", "function"}},
        test::OutlineCase{"arrow functions",
                          "export const add = (a, b) => a + b;\nconst double = x => x * 2;\nconst parse = async (s: string): Promise<number> => {\n};\n"
                          "const load = async (\n  url,\n) => {\n};",
                          {"function add 1-1", "function double 2-2", "function load 5-5"}, {"function parse"}},
        test::OutlineCase{"annotated variables only",
                          "export const limit: number = 10;\nconst other = 10;\nconst handler: Handler = (e) => {\n};",
                          {"variable limit 1-1"}, {"variable other", "variable handler"}},
        test::OutlineCase{"generators and async functions",
                          "function* walk(node) {\n}\nasync function load(url) {\n}\nfunction *star(x) {\n}",
                          {"function walk 1-2", "function load 3-4"}, {"function star"}},
        test::OutlineCase{"class members are not listed",
                          "export abstract class Store<T> extends Base implements A, B {\n  get(id) {\n  }\n  @Input() name: string;\n}",
                          {"class Store 1-5"}, {"function get", "decorator"}},
        test::OutlineCase{"decorators in the first column",
                          "@Component({\n  selector: 'x',\n})\nexport class View {\n}\n@Injectable\nclass S {}",
                          {"class View 4-5", "class S 7-7", "decorator @Component 1-1", "decorator @Injectable 6-6"}, {}},
        test::OutlineCase{"types, enums, namespaces and interfaces",
                          "export interface Props<T> extends Base {\n  a: T;\n}\ntype Id = string;\ntype Box<T> = { value: T };\n"
                          "export const enum Dir {\n  Up,\n}\nnamespace NS {\n}",
                          {"interface Props 1-3", "type Id 4-4", "enum Dir 6-8", "namespace NS 9-10"}, {"type Box"}},
        test::OutlineCase{"trailing comment hides a declaration", "function run() { // main\n}\nclass K {}",
                          {"class K 3-3"}, {"function run"}},
        test::OutlineCase{"comment lines that look like declarations",
                          "/*\nclass Ghost {\n}\n*/\n// function fake() {}\nclass Real {\n}",
                          {"class Real 6-7"}, {"class Ghost", "function fake"}}));

TEST(JsTsParser, JavaScriptSkipsTypeScriptPasses)
{
    const QString source = QStringLiteral("import x from 'x';\ninterface I {\n}\ntype T = 1;\nenum E {\n}\nnamespace N {\n}\n"
                                          "class C {\n}\n@deco\nconst v: number = 1;\n");
    EXPECT_EQ(test::outlineOf(Language::javascript, source),
              (QStringList{"import import x from 'x'; 1-1", "class C 9-10", "variable v 12-12"}));
    EXPECT_EQ(test::outlineOf(Language::typescript, source),
              (QStringList{"import import x from 'x'; 1-1", "interface I 2-3", "type T 4-4", "enum E 5-6", "namespace N 7-8",
                           "class C 9-10", "variable v 12-12", "decorator @deco 11-11"}));
}

TEST(JsTsParser, LongImportName)
{
    // The line has 9 + 72 + 12 = 93 characters, so it passes the limit of 80 for a name. The name
    // becomes the first 80 characters plus three dots, 83 in total, while the signature keeps all
    // 93.
    const QString line = QStringLiteral("import { ") + QString(72, u'a') + QStringLiteral(" } from 'm';");
    const QList<CodeSymbol> symbols = createSymbolParser(Language::javascript, line)->parse(QStringLiteral("import"), std::nullopt);
    // This has to be an ASSERT, because the lines below index the list and must not run when it is
    // empty.
    ASSERT_EQ(symbols.size(), 1);
    EXPECT_EQ(symbols[0].name, line.left(80) + QStringLiteral("..."));
    EXPECT_EQ(symbols[0].signature, line);
}

} // namespace
} // namespace agent
