/*
 * Checks that deep or very long HTML is cut down without losing text order. The table feeds byte
 * strings to limitNesting and compares both the result and the counts of what was left out. A
 * second test goes through the document parser and the styled tree, and measures the depth, text
 * and images of what comes back.
 */
#include "html_import/html_parser.h"
#include "html_import/src/nesting_limit.h"

#include <gtest/gtest.h>

namespace html_import {
namespace {

QByteArray repeated(const QByteArray &unit, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// The last three fields have defaults, so a row that names none of them expects no cuts at all
// under the normal text limit.
struct LimitRow
{
    const char *name;
    QByteArray html;
    int limit;
    QByteArray expected;
    qint64 droppedTags = 0;
    qint64 cutTexts = 0;
    qsizetype maxText = maxSourceTextBytes;
};

TEST(NestingLimit, StartAndEndTagsPastTheLimitAreLeftOutAndTheTextStays)
{
    // The dropped count covers start tags alone: with limit 3, four divs and a b lose two start
    // tags and their two end tags, and count 2. Text limits are in bytes: each 字 takes three in
    // UTF-8, so a limit of 4 keeps one whole character.
    const LimitRow rows[] = {
        {"shallow HTML is untouched", "<div><p>a<b>b</b></p></div>", 3, "<div><p>a<b>b</b></p></div>"},
        {"the fourth level goes, its text stays", "<div><div><div><div><b>x</b></div></div></div></div>", 3,
         "<div><div><div>x</div></div></div>", 2},
        {"void elements and self-closing tags open nothing", "<div><br><img src='a>b'><hr/><span/>x</div>", 1,
         "<div><br><img src='a>b'><hr/><span/>x</div>"},
        {"unclosed paragraphs and items open nothing", repeated("<p>x<li>y", 50), 1, repeated("<p>x<li>y", 50)},
        {"tags in comments and scripts are not counted", "<div><!-- <div><div> --><script>'<div><div>'</script></div>",
         2, "<div><!-- <div><div> --><script>'<div><div>'</script></div>"},
        {"unclosed spans past the limit go", repeated("<span>字", 5), 2, "<span>字<span>字字字字", 3},
        {"a long text is cut, the next paragraph stays", "<p>abcdefgh</p><p>ab</p>", 10, "<p>abcd</p><p>ab</p>", 0, 1,
         4},
        {"a cut never splits a character", "<p>字字字</p>", 10, "<p>字</p>", 0, 1, 4},
        {"text after the last tag is cut too", "ab<b>c</b>defgh", 10, "ab<b>c</b>def", 0, 1, 3},
        {"a single line without tags", "abcdefgh", 10, "abc", 0, 1, 3},
        {"divs past the default depth",
         repeated("<div>", maxSourceDepth + 1000) + "x" + repeated("</div>", maxSourceDepth + 1000), maxSourceDepth,
         repeated("<div>", maxSourceDepth) + "x" + repeated("</div>", maxSourceDepth), 1000},
        {"deep and long at once", "<i><i>abcdef</i></i>", 1, "<i>abc</i>", 1, 1, 3},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Fresh for each row, so counts cannot carry over from the row before.
        SourceCuts cuts;
        EXPECT_EQ(limitNesting(row.html, row.limit, &cuts, row.maxText), row.expected);
        EXPECT_EQ(cuts.droppedTags, row.droppedTags);
        EXPECT_EQ(cuts.cutTexts, row.cutTexts);
    }
}

// Counts levels including the node itself, so a leaf has depth 1.
int depthOf(const StyledElement &node)
{
    int deepest = 0;
    for (const auto &child : node.children)
        deepest = std::max(deepest, depthOf(*child));
    return deepest + 1;
}

// Below the levels the tree keeps, the text of every level joins in order.
TEST(NestingLimit, TheStyledTreeStaysShallowAndKeepsTheTextInOrder)
{
    QString html;
    QString expected;
    for (int i = 0; i < 500; ++i) {
        // Spans are left unclosed, so each one nests inside the one before, 500 deep, with one
        // digit of text per level.
        html += QStringLiteral("<span>%1").arg(i % 10);
        expected += QString::number(i % 10);
    }
    html += QStringLiteral("<img src='x.png'>末");
    expected += QStringLiteral("末");
    const HtmlDocument document(html);
    const StyledElementPtr root = HtmlParser::lexDomTree(document, {}, htmlTags());
    EXPECT_LE(depthOf(*root), 70);
    EXPECT_EQ(getElementText(*root), expected);
    // The image below the kept levels is still there.
    std::vector<const StyledElement *> pending{root.get()};
    // Walks with an explicit stack; visiting order does not matter for a count.
    int images = 0;
    while (!pending.empty()) {
        const StyledElement *node = pending.back();
        pending.pop_back();
        // Adds 1 for a match, as the comparison converts to 0 or 1.
        images += node->name == QLatin1String("img");
        for (const auto &child : node->children)
            pending.push_back(child.get());
    }
    EXPECT_EQ(images, 1);
}

} // namespace
} // namespace html_import
