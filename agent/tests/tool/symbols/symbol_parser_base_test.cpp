/*
 * Checks the language-independent base of the parsers: brace, parenthesis and indentation blocks,
 * the lookup of enclosing types, filtering, commented lines and the identity of a symbol. Slow
 * reference scans written here give the expected answers for random text, and tables of small
 * inputs pin single rules. Start lines are passed as zero-based indexes, while block ends come
 * back as one-based line numbers, so an end also equals the index of the line after the block. The
 * random generators have fixed seeds, so a failing round can be repeated.
 */
#include "agent/src/agent/tool/builtin/symbol_parser/enclosing_types.h"
#include "agent/src/agent/tool/builtin/symbol_parser/generic_parser.h"
#include "agent/tests/tool/symbols/symbol_test_support.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace agent {
namespace {

using test::outlineOf;

// The brace count as written, one character at a time from the start line:
// the fast index must agree with it everywhere.
std::optional<int> naiveBraceEnd(const QStringList &lines, int start)
{
    int depth = 0;
    // Without this flag a header line with no brace would end the block at once, as its depth is
    // still 0.
    bool seen = false;
    bool inComment = false;
    bool inString = false;
    QChar quote;
    for (int i = start; i < lines.size(); ++i) {
        const QString &l = lines[i];
        for (int j = 0; j < l.size(); ++j) {
            const QChar c = l[j];
            // At the end of a line this is a null character, so a two-character mark is never put
            // together across a line break.
            const QChar n = j + 1 < l.size() ? l[j + 1] : QChar();
            if (inComment) {
                if (c == u'*' && n == u'/') {
                    ++j;
                    inComment = false;
                }
                continue;
            }
            if (c == u'/' && n == u'*') {
                ++j;
                inComment = true;
                continue;
            }
            if (c == u'/' && n == u'/')
                break;
            if (inString) {
                // Skips the escaped character, so an escaped quote does not close the string. At
                // the end of a line there is nothing to skip, and the first character of the next
                // line is read normally.
                if (c == u'\\')
                    ++j;
                else if (c == quote)
                    inString = false;
                continue;
            }
            if (c == u'"' || c == u'\'') {
                inString = true;
                quote = c;
                continue;
            }
            if ((c == u'r' || c == u'R') && (n == u'"' || n == u'\'')) {
                ++j;
                inString = true;
                quote = n;
                continue;
            }
            if (c == u'{') {
                ++depth;
                seen = true;
            } else if (c == u'}') {
                --depth;
            }
        }
        // Tested only after a whole line, so "a {} b {" does not end the block: the depth is 1
        // again when the line is done.
        if (seen && depth <= 0)
            return i + 1;
    }
    return std::nullopt;
}

// Returns the zero-based index of the line where the parentheses balance, or -1, unlike the
// one-based brace end above. Quotes and comments have no meaning here; each parenthesis counts.
int naiveParenClose(const QStringList &lines, int start)
{
    int count = 0;
    bool seen = false;
    for (int i = start; i < lines.size(); ++i) {
        for (const QChar c : lines[i]) {
            if (c == u'(') {
                ++count;
                seen = true;
            } else if (c == u')') {
                --count;
            }
        }
        if (seen && count <= 0)
            return i;
    }
    return -1;
}

QString randomText(QRandomGenerator &random, int lineCount, const QString &alphabet)
{
    QString text;
    for (int i = 0; i < lineCount; ++i) {
        // The bound is exclusive, so a line has 0 to 11 characters and empty lines occur too.
        const int length = int(random.bounded(12));
        for (int j = 0; j < length; ++j)
            text += alphabet[int(random.bounded(alphabet.size()))];
        // No break follows the last line, so splitting the text again gives exactly lineCount
        // lines.
        if (i + 1 < lineCount)
            text += u'\n';
    }
    return text;
}

TEST(SymbolParserBase, BraceAndParenIndexesAgreeWithTheCharacterCount)
{
    QRandomGenerator random(41);
    for (int round = 0; round < 40; ++round) {
        // Enough lines to cross the 64- and 4096-line summaries.
        const int lineCount = round % 8 == 0 ? 9000 : 300;
        // The alphabet holds a backslash and the letter r, not a carriage return, so escapes and
        // r-prefixed strings both come up. Braces are doubled, which makes them twice as likely as
        // the other characters.
        const QString text = randomText(random, lineCount, QStringLiteral("{{}}\"'/*\\r (x)\t"));
        GenericParser parser(text);
        const QStringList lines = text.split(u'\n');
        // Each reference scan may run to the end of the text, so long texts are sampled. As 97 and
        // 64 share no factor, the 93 starts in 9000 lines reach each offset within a 64-line
        // block.
        const int step = lineCount > 1000 ? 97 : 1;
        for (int start = 0; start < lines.size(); start += step) {
            ASSERT_EQ(parser.findBraceBlockEnd(start), naiveBraceEnd(lines, start)) << "round " << round << " start " << start;
            ASSERT_EQ(parser.findParenClose(start), naiveParenClose(lines, start)) << "round " << round << " start " << start;
        }
    }
}

TEST(SymbolParserBase, EnclosingTypesTakeTheFirstFittingRangeInListOrder)
{
    QRandomGenerator random(7);
    for (int round = 0; round < 50; ++round) {
        const int lineCount = 1 + int(random.bounded(200));
        QList<TypeRange> ranges;
        // Counts down from at most 29, so names are unique within a round and never empty. Zero
        // gives an empty list, which the lookup must handle as well.
        for (int r = int(random.bounded(30)); r > 0; --r) {
            TypeRange range;
            range.start = int(random.bounded(lineCount));
            // About one range in four keeps no end and reaches to the end of the text. The others
            // end between their start and the last line.
            if (random.bounded(4) != 0)
                range.end = range.start + int(random.bounded(lineCount - range.start));
            range.name = QString::number(r);
            ranges << range;
        }
        const EnclosingTypes enclosing(ranges, lineCount);
        for (int i = 0; i < lineCount; ++i) {
            const TypeRange *expected = nullptr;
            for (const TypeRange &range : ranges) {
                // The start line is outside its own range and the end line is inside: a range from
                // 2 to 5 covers 3, 4 and 5. The first match in list order wins, even if a later
                // range is narrower.
                if (range.start < i && (!range.end || i <= *range.end)) {
                    expected = &range;
                    break;
                }
            }
            const TypeRange *found = enclosing.at(i);
            // Compares names instead of addresses, so the result need not point into the list
            // built here. An empty name stands for no range.
            ASSERT_EQ(found ? found->name : QString(), expected ? expected->name : QString()) << "round " << round << " line " << i;
        }
    }
}

// A prototype without braces takes the end of the next block, as in the third row, and a start
// past the last line gives no end.
TEST(SymbolParserBase, BraceBlockEnd)
{
    struct Row
    {
        const char *text;
        int start;
        std::optional<int> end;
    } rows[] = {
        {"class A {}", 0, 1},
        {"void f()\n{\n  x;\n}\n", 0, 4},
        {"void f();\nint g() {\n}\n", 0, 3},
        {"void f();", 0, std::nullopt},
        {"s = \"{\";\nx {\n}", 0, 3},
        {"// {\nx {\n}", 0, 3},
        {"/* {\n } */ x {\n}", 0, 3},
        {"r\"{\" y {\n}", 0, 2},
        {"}\n{\n}", 0, 2},
        {"a {\n  b {\n  }\n}", 1, 3},
        {"x", 5, std::nullopt},
    };
    for (const Row &row : rows) {
        GenericParser parser(QString::fromUtf8(row.text));
        EXPECT_EQ(parser.findBraceBlockEnd(row.start), row.end) << row.text;
    }
}

TEST(SymbolParserBase, IndentBlocksSignaturesAndIndents)
{
    // The indexes run from 0 to 8, where 8 is the empty line after the final break. The block of
    // index 1 ends at 3, because y at index 3 has the same indent and opens a new block.
    GenericParser parser(QStringLiteral("class A:\n    x = 1\n\n    y = 2\n\n\nz = 3\n\tq\n"));
    EXPECT_EQ(parser.findIndentBlockEnd(0), 6); // the blank lines after the body belong to it
    EXPECT_EQ(parser.findIndentBlockEnd(1), 3);
    EXPECT_EQ(parser.findIndentBlockEnd(6), 9); // the text ends in a line break: its empty last line
    EXPECT_EQ(parser.findIndentBlockEnd(8), 9);
    EXPECT_EQ(parser.findIndentBlockEnd(9), std::nullopt);
    // A tab counts as one column, and an index outside the text has indent 0.
    EXPECT_EQ(parser.getIndent(7), 1);
    EXPECT_EQ(parser.getIndent(-1), 0);
    // Both line indexes are inclusive; lines are trimmed and joined by a space. An end past the
    // text is clamped, and the empty last line leaves the trailing space in the next check.
    EXPECT_EQ(parser.extractMultiLineSignature(0, 1), QStringLiteral("class A: x = 1"));
    EXPECT_EQ(parser.extractMultiLineSignature(6, 99), QStringLiteral("z = 3 q "));
    EXPECT_EQ(parser.extractMultiLineSignature(-1, 2), QString());
}

TEST(SymbolParserBase, FilterRule)
{
    // The generic parser also lists the text itself as a variable named after its line count, 3
    // here because of the final break. Names match by case, so Bar finds FooBar but not foobar. An
    // invalid or empty pattern keeps everything of the wanted type, while an empty type selects
    // nothing.
    const QString source = QStringLiteral("class FooBar {}\nclass foobar {}\n");
    struct Row
    {
        const char *type;
        std::optional<QString> pattern;
        QStringList names;
    } rows[] = {
        {"all", std::nullopt, {"variable 3 lines 1-3", "class FooBar 1-?", "class foobar 2-?"}},
        {"", std::nullopt, {}},
        {"class", QStringLiteral("Bar"), {"class FooBar 1-?"}},
        {"class", QStringLiteral("("), {"class FooBar 1-?", "class foobar 2-?"}},
        {"class", QStringLiteral(""), {"class FooBar 1-?", "class foobar 2-?"}},
        {"variable", QStringLiteral("^3 lines$"), {"variable 3 lines 1-3"}},
        {"function", std::nullopt, {}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(outlineOf(Language::unknown, source, QLatin1String(row.type), row.pattern), row.names) << row.type;
}

TEST(SymbolParserBase, RunawayNamePatternKeepsTheSymbolQuickly)
{
    // A whole-line import name and a pattern with nested quantifiers.
    const QString source = QStringLiteral("import ") + QString(3000, u'a') + u'!';
    QElapsedTimer timer;
    timer.start();
    const QStringList outline = outlineOf(Language::unknown, source, QStringLiteral("import"), QStringLiteral("(a+)+$"));
    EXPECT_LT(timer.elapsed(), 2000);
    // The symbol stays in the list although the pattern found no match: a search that is given up
    // must not hide it.
    EXPECT_EQ(outline.size(), 1);
}

TEST(SymbolParserBase, CommentedLinesAreSkipped)
{
    // Only the declaration on a clean line survives the commented-line set.
    const char *source = "void a() { // note\n}\n/* void b() {\nvoid c() {\n*/\nvoid e() {\n}\n";
    test::expectOutline(Language::cpp, {"commented", source, {"function e 6-7"}, {"function a", "function b", "function c"}});
    // A line that only closes a comment is not commented.
    test::expectOutline(Language::cpp, {"closing", "/*\n*/ int x;\nvoid f() {\n}", {"function f 3-4"}, {}});
}

TEST(CodeSymbol, IdentityAndText)
{
    CodeSymbol a{QStringLiteral("run"), QStringLiteral("method"), 3, 7, QStringLiteral("void run()"), std::nullopt, QStringLiteral("A")};
    // Parent, signature and access are changed below and must not affect equality, whereas the end
    // line does.
    CodeSymbol b = a;
    b.parent = QStringLiteral("B");
    b.signature = QStringLiteral("other");
    b.access = QStringLiteral("public");
    EXPECT_EQ(a, b);
    // Equal symbols need equal hashes, or hashed containers would treat them as different entries.
    // A field added to one comparison has to be added to the other.
    EXPECT_EQ(qHash(a), qHash(b));
    CodeSymbol c = a;
    c.endLine = std::nullopt;
    EXPECT_FALSE(a == c);
    EXPECT_EQ(a.toString(), QStringLiteral("CodeSymbol(name: run, type: method, line: 3-7, parent: A, access: null)"));
    EXPECT_EQ(c.toString(), QStringLiteral("CodeSymbol(name: run, type: method, line: 3-null, parent: A, access: null)"));
}

} // namespace
} // namespace agent
