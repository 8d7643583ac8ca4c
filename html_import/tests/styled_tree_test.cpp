/*
 * Checks the styled tree that is lexed from parsed HTML: node kinds, names, styles, attributes and
 * text. Most tests build a Tree, which parses, lexes, applies inline CSS and finds the body, and
 * then follow child indexes down from that body. Others dump whole trees to compare them when the
 * document is alive, already destroyed, or read one body child at a time. The last ones cover text
 * between sibling elements and very large sources.
 */
#include "html_import/html_parser.h"
#include "html_import/src/replaced_element.h"

#include <gtest/gtest.h>

#include <memory>

namespace html_import {
namespace {

struct Tree
{
    explicit Tree(const QString &html) : document(html)
    {
        // An empty second argument adds no extra tags to be treated as styled elements.
        root = HtmlParser::lexDomTree(document, {}, htmlTags());
        // Inline CSS is a separate step after lexing. It has to run before a test reads a style,
        // or an em with font-style: normal would still be italic.
        applyInlineStyles(*root);
        body = getBodyElement(*root);
    }
    HtmlDocument document;
    StyledElementPtr root;
    // Points into the tree that root owns, so it is valid just as long as root is; null when no
    // body was found.
    StyledElement *body = nullptr;
};

// Follows child indexes from the body.
const StyledElement &at(const StyledElement &from, std::initializer_list<int> path)
{
    const StyledElement *node = &from;
    for (int index : path)
        node = node->children.at(size_t(index)).get();
    return *node;
}

struct KindCase
{
    const char *name;
    const char *body;
    // Child indexes, one per level. In a table {0, 0, 0, 0} leads through table, tbody and tr to
    // the cell, because the HTML parser adds the tbody even where the source has none.
    std::vector<int> path; // from the body
    ElementKind kind;
    const char *nodeName;
    Style style;
};

class StyledTreeKinds : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(StyledTreeKinds, NodeOfKind)
{
    const KindCase &c = GetParam();
    Tree tree(QStringLiteral("<html><body>") + QString::fromUtf8(c.body) + QStringLiteral("</body></html>"));
    ASSERT_TRUE(tree.body);
    const StyledElement *node = tree.body;
    for (int index : c.path) {
        // Checked by hand rather than through at(), so that a wrong path prints the dump of the
        // body.
        ASSERT_LT(size_t(index), node->children.size()) << tree.body->toString().toStdString();
        node = node->children[size_t(index)].get();
    }
    EXPECT_EQ(node->kind(), c.kind) << tree.body->toString().toStdString();
    EXPECT_EQ(node->name, QString::fromUtf8(c.nodeName));
    EXPECT_EQ(node->style, c.style);
}

// A node's name does not always follow its tag: script, style and button become "empty", while an
// iframe keeps its own name with the same kind. Media need a source: audio whose source element
// lacks src gives empty content. Tag defaults and inline CSS both show in the style, so a th is
// bold by itself, and inline CSS beats the default, as the em with a normal slant shows.
INSTANTIATE_TEST_SUITE_P(
    Cases, StyledTreeKinds,
    ::testing::Values(
        KindCase{"Script", "<script>var x;</script>", {0}, ElementKind::emptyContent, "empty", {}},
        KindCase{"Style", "<style>p{}</style>", {0}, ElementKind::emptyContent, "empty", {}},
        KindCase{"Button", "<button>x</button>", {0}, ElementKind::emptyContent, "empty", {}},
        KindCase{"Rt", "<ruby>a<rt>b</rt></ruby>", {0, 1}, ElementKind::styled, "rt", {}},
        KindCase{"Ruby", "<ruby>a</ruby>", {0}, ElementKind::ruby, "ruby", {}},
        KindCase{"Th",
                 "<table><tr><th>h</th></tr></table>",
                 {0, 0, 0, 0},
                 ElementKind::tableCell,
                 "th",
                 Style{.fontWeight = FontWeight::w700}},
        KindCase{"Td", "<table><tr><td>d</td></tr></table>", {0, 0, 0, 0}, ElementKind::tableCell, "td", {}},
        KindCase{"ImplicitTbody",
                 "<table><tr><td>d</td></tr></table>",
                 {0, 0},
                 ElementKind::tableSectionLayout,
                 "tbody",
                 {}},
        KindCase{"Tr", "<table><tr><td>d</td></tr></table>", {0, 0, 0}, ElementKind::tableRowLayout, "tr", {}},
        KindCase{"Table", "<table><tr><td>d</td></tr></table>", {0}, ElementKind::tableLayout, "table", {}},
        KindCase{"SpanInTh",
                 "<table><tr><th><span style='font-weight:400'>x</span></th></tr></table>",
                 {0, 0, 0, 0, 0},
                 ElementKind::styled,
                 "span",
                 Style{.fontWeight = FontWeight::w400}},
        KindCase{"EmNormal",
                 "<em style='font-style: normal'>x</em>",
                 {0},
                 ElementKind::styled,
                 "em",
                 Style{.fontStyle = FontStyle::normal}},
        KindCase{"Em", "<em>x</em>", {0}, ElementKind::styled, "em", Style{.fontStyle = FontStyle::italic}},
        KindCase{
            "Strong", "<strong>x</strong>", {0}, ElementKind::styled, "strong", Style{.fontWeight = FontWeight::w700}},
        KindCase{"AudioSourceWithoutSrc",
                 "<audio><source type='audio/ogg'></audio>",
                 {0},
                 ElementKind::emptyContent,
                 "empty",
                 {}},
        KindCase{"AudioWithSrc", "<audio src='a.ogg'></audio>", {0}, ElementKind::audioContent, "audio", {}},
        KindCase{"VideoSource", "<video><source src='v.mp4'></video>", {0}, ElementKind::videoContent, "video", {}},
        KindCase{"DetailsEmpty", "<details></details>", {0}, ElementKind::emptyLayout, "empty", {}},
        KindCase{"Details", "<details>x</details>", {0}, ElementKind::detailsContent, "details", {}},
        KindCase{"TextOfStyledSpan",
                 "<span style='color:red'>x</span>",
                 {0, 0},
                 ElementKind::textContent,
                 "[text]",
                 Style{.color = 0xFFFF0000u}},
        KindCase{"Br", "a<br>b", {1}, ElementKind::textContent, "[text]", {}},
        KindCase{"Img", "<img src='a.png'>", {0}, ElementKind::imageContent, "img", {}},
        KindCase{"Svg", "<svg><circle/></svg>", {0}, ElementKind::svgContent, "svg", {}},
        KindCase{"Math", "<math><mi>x</mi></math>", {0}, ElementKind::math, "math", {}},
        KindCase{"Iframe", "<iframe src='x'></iframe>", {0}, ElementKind::emptyContent, "iframe", {}},
        KindCase{"Anchor", "<a href='u'>t</a>", {0}, ElementKind::interactable, "a", {}},
        KindCase{"Col",
                 "<table><colgroup><col></colgroup><tr><td>x</td></tr></table>",
                 {0, 0},
                 ElementKind::tableStyle,
                 "colgroup",
                 {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StyledTree, RootHoldsTopLevelNodesAndFollowsGumbosTree)
{
    // Pretty-printed source: the whitespace between elements stays as text.
    Tree tree(QStringLiteral("<!DOCTYPE html>\n<!-- c --><html><head><title>t</title></head><body class='x y' id='b'>\n"
                             "<table><tr><td>1</td></tr></table>\n<p>a<br>b</p></body></html>"));
    ASSERT_EQ(tree.root->name, "[Tree Root]");
    EXPECT_EQ(tree.root->elementId, "[[No ID]]");
    ASSERT_EQ(tree.root->children.size(), 2u); // the comment and the html element; gumbo keeps no doctype node
    EXPECT_EQ(tree.root->children[0]->kind(), ElementKind::emptyContent);
    EXPECT_EQ(tree.root->children[1]->name, "html");
    ASSERT_TRUE(tree.body);
    // The body counts four children: line break, table, line break and paragraph. toString leaves
    // out an id just when it is empty, so tbody and tr, which carry the "[[No ID]]" text, print
    // it, while table, td and p print none. Line breaks inside text appear as a backslash and n,
    // so one text node stays on one line.
    EXPECT_EQ(tree.body->toString().toStdString(),
              "[body] 4 C:[x, y]ID: b-\n-\"\\n\"-\n-[table] 1 -\n--[tbody] 1 ID: [[No ID]]-\n---[tr] 1 ID: "
              "[[No ID]]-\n----[td] 1 -\n-----\"1\"-\n-\"\\n\"-\n-[p] 3 -\n--\"a\"-\n--\"\\n\"-\n--\"b\"");
    // The first two breaks are whitespace text around the table, and the third is the br.
    EXPECT_EQ(getElementText(*tree.body), "\n1\na\nb");
    const auto attributes = tree.body->attributes();
    EXPECT_EQ(attributes.value("class"), "x y");
    EXPECT_EQ(attributes.value("id"), "b");
}

// The upper-case STYLE also shows that the inline CSS is found whatever the case of the attribute
// name.
TEST(StyledTree, TextNodeReadsItsParentsAttributes)
{
    Tree tree(QStringLiteral("<body><span STYLE='text-decoration: underline' data-x='1'>t</span></body>"));
    const StyledElement &text = at(*tree.body, {0, 0});
    EXPECT_EQ(text.attributes().value("data-x"), "1");
    EXPECT_EQ(text.style.textDecoration, TextDecoration{DecorationLine::underline});
    // The cast relies on the node being a text node, which the path {0, 0} gives here: the span,
    // then its text.
    EXPECT_EQ(static_cast<const TextContentElement &>(text).text, "t");
}

// Each node holds just its own element's formatting. The div is red, the span inside it has no
// colour, and the text takes after the span, its direct parent.
TEST(StyledTree, NoCascadeFromAncestors)
{
    Tree tree(QStringLiteral("<body><div style='color: red'><span>t</span></div></body>"));
    EXPECT_EQ(at(*tree.body, {0}).style.color, 0xFFFF0000u);
    EXPECT_FALSE(at(*tree.body, {0, 0}).style.color);
    EXPECT_FALSE(at(*tree.body, {0, 0, 0}).style.color);
}

TEST(StyledTree, ExtraTagsAreStyled)
{
    HtmlDocument document(QStringLiteral("<body><custom-tag>x</custom-tag><section>y</section></body>"));
    // The tag is passed twice, once as an extra styled tag and once in the list of known tags.
    auto root = HtmlParser::lexDomTree(document, {"custom-tag"}, htmlTags() + QStringList{"custom-tag"});
    StyledElement *body = getBodyElement(*root);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->children[0]->name, "custom-tag");
    EXPECT_EQ(body->children[0]->kind(), ElementKind::styled);
    // Lexes the same document a second time, so the custom tag's change to empty content comes
    // from the arguments alone.
    auto without = HtmlParser::lexDomTree(document, {}, htmlTags());
    EXPECT_EQ(getBodyElement(*without)->children[0]->kind(), ElementKind::emptyContent);
}

TEST(StyledTree, TagListIsFamiliesInOrder)
{
    const QStringList tags = htmlTags();
    // The sum spells out the sizes of the tag families in list order, 86 in all; "a" sits at index
    // 64, right after the first family of 64.
    EXPECT_EQ(tags.size(), 64 + 1 + 11 + 6 + 2 + 2);
    EXPECT_EQ(tags.first(), "abbr");
    EXPECT_EQ(tags.indexOf("a"), 64);
    EXPECT_EQ(tags.last(), "colgroup");
}

// Each node's name, kind, style and attributes, depth first.
void dumpStyledTree(const StyledElement &node, QStringList &out)
{
    QStringList attributes;
    // Kept in a variable because attributes() returns a new hash on each call, and begin and end
    // must come from the same one.
    const auto all = node.attributes();
    for (auto it = all.begin(); it != all.end(); ++it)
        attributes << it.key() + u'=' + it.value();
    // QHash has no fixed order, so unsorted attributes could make two equal trees give different
    // dumps.
    attributes.sort();
    // Takes the first line of toString alone, which has the name, child count, classes and id; the
    // children add their own lines below. An absent colour prints as 0, the same as a transparent
    // one.
    out << node.toString().section(u'\n', 0, 0) + u' ' + QString::number(int(node.kind())) + u' '
               + QString::number(node.style.color.value_or(0)) + u' ' + attributes.join(u',');
    for (const auto &child : node.children)
        dumpStyledTree(*child, out);
}

enum class TreeRead { documentAlive, documentGone, bodyStreamed };

// The tree read with its document alive, once the document is gone, or with
// the body's children lexed one at a time and put back under it.
QStringList styledTreeDump(const QString &html, TreeRead read)
{
    // Held by pointer so that it can be destroyed while the tree made from it is still in use.
    auto document = std::make_unique<HtmlDocument>(html);
    QStringList out;
    if (read == TreeRead::bodyStreamed) {
        StreamedBodyTree streamed(*document, {}, htmlTags());
        if (streamed.body) {
            // The body has to start without children, or those lexed one by one below would appear
            // twice.
            EXPECT_TRUE(streamed.body->children.empty());
            // Takes the children in index order and appends each to the body, which rebuilds the
            // order of the whole tree.
            for (size_t i = 0; i < streamed.bodyChildCount(); ++i)
                streamed.takeBodyChild(i, streamed.body->children);
        }
        // This path makes no call to applyInlineStyles, yet its dump must match the others, so the
        // streamed tree has to bring its inline styles with it.
        dumpStyledTree(*streamed.root, out);
        return out;
    }
    StyledElementPtr root = HtmlParser::lexDomTree(*document, {}, htmlTags());
    if (read == TreeRead::documentGone)
        document.reset();
    // Runs after the document may be gone, so the CSS has to come from the attributes copied into
    // the tree.
    applyInlineStyles(*root);
    dumpStyledTree(*root, out);
    return out;
}

class OutlivedTree : public testing::TestWithParam<const char *>
{
};

// The tree reads the same attributes and styles once gumbo's document is
// gone, and with its body lexed child by child.
TEST_P(OutlivedTree, KeepsWhatItReadOfTheDocument)
{
    const QString html = QString::fromUtf8(GetParam());
    const QStringList alive = styledTreeDump(html, TreeRead::documentAlive);
    // Guards against a hollow pass, as empty or nearly empty dumps would also be equal to each
    // other.
    EXPECT_GT(alive.size(), 3);
    EXPECT_EQ(styledTreeDump(html, TreeRead::documentGone), alive);
    EXPECT_EQ(styledTreeDump(html, TreeRead::bodyStreamed), alive);
}

// The sources cover shared text attributes, media, tables, nesting past the lexed depth, repeated
// body tags and input without a body tag.
INSTANTIATE_TEST_SUITE_P(
    Sources, OutlivedTree,
    testing::Values(
        "<html lang='zh'><body id='b'><p style='color: red' data-x='1'>a<b>b</b>c</p><p>d</p></body></html>",
        "<body><video src='v.mp4'><source src='w.webm'></video><audio><source src='a.ogg'></audio>"
        "<img src='i.png' alt='x'><a href='https://example.com'>l</a></body>",
        "<body><table><tr><th style='color: blue'>h</th><td colspan='2'>1</td></tr></table></body>",
        // Past the lexed depth the rest is read flat.
        "<body><div><div><div><div><div><div><div><div><div><div><div><div><div><div><div><div>"
        "<div><div><div><div><div><div><div><div><div><div><div><div><div><div><div><div>"
        "<div><div><div><div><div><div><div><div><div><div><div><div><div><div><div><div>"
        "<div><div><div><div><div><div><div><div><div><div><div><div><div><div><div><div>"
        "<span style='color: red' title='t'>deep<img src='d.png'>er</span></body>",
        // Text straight in a styled body, and a second body's attributes, which gumbo merges.
        "<body style='color: green' class='c'>t<p style='color: red'>u</p>v<span>w</span></body>"
        "<body data-y='2'><p>x</p></body>",
        "<p style='color: blue'>no body tag</p>text<h2>h</h2><script>s()</script>"));

} // namespace
} // namespace html_import

namespace html_import {
namespace {

TEST(StyledTree, TextAfterAChildElementGetsItsOwnParentsCss)
{
    Tree tree(QStringLiteral("<body><p style='color: red'>a<b style='color: blue'>x</b>c</p>"
                             "<p style='color: red'>d</p><p>e</p></body>"));
    EXPECT_EQ(at(*tree.body, {0, 0}).style.color, 0xFFFF0000u);
    EXPECT_EQ(at(*tree.body, {0, 1, 0}).style.color, 0xFF0000FFu);
    // The text "c" follows the blue b but belongs to the red p. It would come out blue if the
    // attributes of the last element read were used instead of the parent's.
    EXPECT_EQ(at(*tree.body, {0, 2}).style.color, 0xFFFF0000u);
    EXPECT_EQ(at(*tree.body, {1, 0}).style.color, 0xFFFF0000u);
    EXPECT_FALSE(at(*tree.body, {2, 0}).style.color);
}

// A parse past one block of gumbo's memory, with text runs long enough to
// take buffers of their own, reads back whole, and so do parses made one
// after another while earlier ones are still held.
TEST(StyledTree, LongPagesReadBackWhole)
{
    // Each 长 takes three bytes in UTF-8, so a run is 300,000 bytes: large, but under
    // maxSourceTextBytes, so that limit would not shorten it.
    const QString longRun(100'000, QChar(u'长'));
    QString html = QStringLiteral("<body><p>") + longRun + QStringLiteral("</p>");
    for (int i = 0; i < 40'000; ++i)
        html += QStringLiteral("<p>段<b>%1</b></p>").arg(i);
    html += QStringLiteral("<p>") + longRun + QStringLiteral("x</p></body>");
    const Tree first(html);
    // Parsed while the first tree and its document are still held, and read last to show that
    // neither disturbed the other. Its source has no body tag; the parser supplies the element.
    const Tree second(QStringLiteral("<p>短</p>"));
    // The 40,000 short paragraphs plus the long one at each end.
    ASSERT_EQ(first.body->children.size(), size_t(40'002));
    EXPECT_EQ(getElementText(*first.body->children.front()), longRun);
    // The long paragraph takes index 0, so child 12,345 comes from loop step 12,344.
    EXPECT_EQ(getElementText(*first.body->children[12'345]), QStringLiteral("段12344"));
    EXPECT_EQ(getElementText(*first.body->children.back()), longRun + u'x');
    EXPECT_EQ(getElementText(*second.body), QStringLiteral("短"));
}

} // namespace
} // namespace html_import
