/*
 * Checks the outline of short Rust sources: impl blocks and the methods inside them, visibility,
 * items without a body, and the type and name filters. The table cases run through one
 * parameterized test and the shared outline helper, while two plain tests look at length limits
 * and filtering. An impl matters in two ways, as an entry of its own and as the range that turns a
 * function into a method with a parent, and the cases check these separately.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <gtest/gtest.h>

namespace agent {
namespace {

class RustOutline : public ::testing::TestWithParam<test::OutlineCase>
{
};

// Runs once per row of the table below and hands the row to the shared helper with Rust as the
// language.
TEST_P(RustOutline, Lists)
{
    test::expectOutline(Language::rust, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, RustOutline,
    ::testing::Values(
        test::OutlineCase{"inherent impl", "impl Config {\n    pub fn new() -> Self {\n    }\n}",
                          {"impl Config 1-4", "method new 2-3 <Config> (public)"}, {}},
        test::OutlineCase{"trait impl with generics", "impl<T> From<T> for Wrapper<T> {\n    fn from(v: T) -> Self {\n    }\n}",
                          {"impl From for Wrapper 1-4", "method from 2-3 <Wrapper>"}, {}},
        test::OutlineCase{"unsafe and indented impls open ranges only",
                          "unsafe impl GlobalAlloc for Pool {\n    fn alloc(&self) {\n    }\n}\nmod m {\n    impl Inner {\n"
                          "        fn go(&self) {\n        }\n    }\n}\nunsafe impl Send for Handle {}\nfn after() {\n}",
                          {"import m 5-5", "method alloc 2-3 <Pool>", "method go 7-8 <Inner>", "function after 12-13"},
                          {"impl"}},
        test::OutlineCase{"path before the trait defeats both patterns",
                          "impl fmt::Display for Point {\n    fn fmt(&self) {\n    }\n}",
                          {"function fmt 2-3"}, {"impl", "method"}},
        test::OutlineCase{"where clause", "impl<T> Stack<T> where T: Clone {\n    fn push(&mut self) {\n    }\n}",
                          {"function push 2-3"}, {"impl", "method"}},
        test::OutlineCase{"function qualifiers",
                          "pub async fn fetch(url: &str) -> Result<String> {\n}\nextern \"C\" fn callback(x: i32) {\n}\n"
                          "pub(crate) fn internal() {}\nconst fn zero() -> u32 { 0 }",
                          {"function fetch 1-2 (public)", "function callback 3-4"},
                          {"function callback 3-4 (", "function internal", "function zero"}},
        test::OutlineCase{"trait methods have no parent",
                          "pub trait Shape {\n    fn area(&self) -> f64;\n}",
                          {"trait Shape 1-3 (public)", "function area 2-?"}, {"method"}},
        test::OutlineCase{"structs",
                          "pub struct Meters(f64);\npub struct Point { x: f64, y: f64 }\npub(crate) struct Hidden {\n}\nstruct Pair<A, B> {\n}",
                          {"struct Meters 1-1 (public)", "struct Point 2-2 (public)", "struct Pair 5-6"}, {"struct Hidden"}},
        test::OutlineCase{"modules, aliases and macros",
                          "mod tests {\n}\npub mod api;\ntype Id = u64;\npub type Result<T> = std::result::Result<T, Error>;\n"
                          "macro_rules! vec_of {\n}",
                          {"import tests 1-1", "typedef Id 4-4", "macro vec_of! 6-7"}, {"import api", "typedef Result"}},
        test::OutlineCase{"bindings",
                          "static GREETING: &str = \"hi\";\nfn f() {\n    let mut count = 0;\n    let (a, b) = pair;\n"
                          "    let _guard = lock();\n}\nstatic mut COUNTER: u32 = 0;\npub const MAX: usize = 3;",
                          {"variable GREETING 1-1", "variable count 3-3", "variable _guard 5-5", "variable MAX 8-8"},
                          {"variable a", "variable COUNTER", "variable mut"}},
        test::OutlineCase{"trailing comment", "fn run() { // main loop\n}", {}, {"function"}},
        test::OutlineCase{"lifetimes read as quotes",
                          "fn get<'a>(&'a self) -> &'a str {\n}\nfn next() {\n}\n",
                          {"function get 1-?", "function next 3-4"}, {}},
        test::OutlineCase{"enum and enum generics", "pub enum Shape<T> {\n    A(T),\n}",
                          {"enum Shape 1-3 (public)"}, {}}));

TEST(RustParser, LongUseAndFunctionLines)
{
    // The use line has 4 + 77 + 1 = 82 characters, two over the name limit of 80. The function
    // line below has 101 characters before " {}" is added, which puts its signature over a
    // separate limit of 100.
    const QString use = QStringLiteral("use ") + QString(77, u'a') + u';';
    const QString function = QStringLiteral("fn f(") + QString(95, u'x') + u')';
    auto parser = createSymbolParser(Language::rust, use + u'\n' + function + QStringLiteral(" {}\n"));
    const QList<CodeSymbol> symbols = parser->parse(QStringLiteral("all"), std::nullopt);
    // Guards the input itself: with 80 characters or fewer, left(80) would return the whole line
    // and the name check would no longer test the cut.
    ASSERT_EQ(use.size(), 82);
    ASSERT_EQ(symbols.size(), 2);
    EXPECT_EQ(symbols[0].name, use.left(80) + QStringLiteral("..."));
    // A use signature stays whole, whereas the function signature is cut to 100 characters plus
    // three dots.
    EXPECT_EQ(symbols[0].signature, use);
    EXPECT_EQ(symbols[1].signature, QString(function + QStringLiteral(" {}")).left(100) + QStringLiteral("..."));
}

TEST(RustParser, Filters)
{
    const QString source = QStringLiteral("impl A {\n    fn new() {}\n    fn renew() {}\n}\nfn new() {}\n");
    EXPECT_EQ(test::outlineOf(Language::rust, source, QStringLiteral("method")),
              (QStringList{"method new 2-2 <A>", "method renew 3-3 <A>"}));
    EXPECT_EQ(test::outlineOf(Language::rust, source, QStringLiteral("all"), QStringLiteral("^new$")),
              (QStringList{"method new 2-2 <A>", "function new 5-5"}));
    EXPECT_EQ(test::outlineOf(Language::rust, source, QStringLiteral("function"), QStringLiteral("[")).size(), 1);
}

} // namespace
} // namespace agent
