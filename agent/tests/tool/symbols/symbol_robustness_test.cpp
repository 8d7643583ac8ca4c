/*
 * Runs each parser over large generated texts and over texts of at most one character, and checks
 * the limits that hold whatever symbols are found. Each run on a large text must finish within a
 * time bound and report lines that lie inside that text. Which symbols come out is not checked, so
 * a change in the patterns fails here only if it is slow or gives a wrong line.
 */
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace agent {
namespace {

// Kept by hand: a new language is not covered by these tests until it is added here.
constexpr Language kAll[] = {Language::dart, Language::python, Language::javascript, Language::typescript,
                             Language::java, Language::cpp, Language::go, Language::rust, Language::unknown};

QString repeated(const QString &piece, int times)
{
    QString out;
    // Reserves the final size once, since the pieces add up to hundreds of thousands of characters
    // and growing step by step would copy them repeatedly.
    out.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Inputs that make a naive scan quadratic or a pattern backtrack: long
// minified lines, unclosed brackets, declarations with no block after them.
struct Hostile
{
    const char *label;
    QString text;
};

QList<Hostile> hostileInputs()
{
    return {
        {"minified line", repeated(QStringLiteral("a b c(d, e) {x} public static final int q = r; <T> "), 4000)},
        {"long word line", QString(200000, u'w') + QStringLiteral("(")},
        {"spaced words with a call", repeated(QStringLiteral("aa "), 60000) + QStringLiteral("(")},
        {"many long lines of words", repeated(repeated(QStringLiteral("ab "), 400) + QStringLiteral("(\n"), 200)},
        {"many long lines of one word", repeated(QString(1200, u'w') + QStringLiteral(" x(\n"), 200)},
        {"prototypes without bodies", repeated(QStringLiteral("void f(int);\nint g(char *p);\n"), 10000)},
        {"unclosed generics", repeated(QStringLiteral("class A<\nimpl<T\nconst f = (\n"), 8000)},
        {"blank runs", repeated(QStringLiteral("\n"), 100000) + QStringLiteral("def f(): pass")},
        {"unclosed parentheses", repeated(QStringLiteral("  int f(\n"), 20000)},
        {"nested indentation", [] {
             QString text;
             // The indent climbs from 0 to 399 and then drops back to 0, so each def sits inside
             // the blocks of those before it until the next drop. A search for the block end from
             // each def then has many lines to pass.
             for (int i = 0; i < 3000; ++i)
                 text += QString(i % 400, u' ') + QStringLiteral("def f():\n");
             return text;
         }()},
        {"quotes and comments", repeated(QStringLiteral("s = \"http://x\" /* ' { */ r'{' // }\n"), 20000)},
        {"unclosed const blocks", repeated(QStringLiteral("type A int\nconst (\n\tB\n"), 10000)},
        {"many small types", repeated(QStringLiteral("class A {}\nstruct B {}\nimpl C {}\n  void f() {}\n"), 5000)},
        {"carriage returns only", repeated(QStringLiteral("class A {\r void f() {}\r}\r"), 5000)},
        {"nul and surrogates", repeated(QString(QChar(0)) + QChar(0xD800) + QStringLiteral("fn a() {\n"), 5000)},
    };
}

TEST(SymbolParserRobustness, HostileInputsFinishQuicklyWithLinesInsideTheText)
{
    for (const Hostile &input : hostileInputs()) {
        const int lineCount = int(input.text.count(u'\n')) + 1;
        for (const Language language : kAll) {
            QElapsedTimer timer;
            timer.start();
            const QList<CodeSymbol> symbols =
                createSymbolParser(language, input.text)->parse(QStringLiteral("all"), std::nullopt);
            const qint64 spent = timer.elapsed();
            EXPECT_LT(spent, 3000) << input.label << " as " << languageDisplayName(language).toStdString();
            // Reports slow but passing runs, so that a creeping slowdown can be seen before it
            // reaches the bound.
            if (spent > 100)
                std::printf("%s as %s: %lld ms, %lld symbols\n", input.label, qPrintable(languageDisplayName(language)), qlonglong(spent), qlonglong(symbols.size()));
            for (const CodeSymbol &symbol : symbols) {
                // ASSERT leaves the test at the first bad line, which avoids thousands of repeated
                // messages, while the time check above lets the other languages go on.
                ASSERT_GE(symbol.line, 1) << input.label;
                ASSERT_LE(symbol.line, lineCount) << input.label;
                // A missing end is allowed; an end that is present may equal the start but not
                // come before it.
                if (symbol.endLine) {
                    ASSERT_GE(*symbol.endLine, symbol.line) << input.label << " " << test::describe(symbol).toStdString();
                    ASSERT_LE(*symbol.endLine, lineCount) << input.label;
                }
            }
        }
    }
}

TEST(SymbolParserRobustness, EmptyAndTinyTexts)
{
    // Each text opens or closes something with nothing around it, so look-ahead meets the end at
    // once. An empty result is fine.
    for (const Language language : kAll) {
        for (const QString &text : {QString(), QStringLiteral("\n"), QStringLiteral("{"), QStringLiteral("}"),
                                    QStringLiteral("/*"), QStringLiteral("\""), QStringLiteral("@"), QStringLiteral("(")}) {
            const QList<CodeSymbol> symbols = createSymbolParser(language, text)->parse(QStringLiteral("all"), std::nullopt);
            for (const CodeSymbol &symbol : symbols)
                EXPECT_GE(symbol.line, 1);
        }
    }
}

} // namespace
} // namespace agent
