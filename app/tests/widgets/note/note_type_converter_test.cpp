/*
 * Pins down how notes convert between rich text, Markdown and mind maps, mostly by comparing whole
 * outputs as text. Small builders turn nodes and elements into the JSON the converters take, and
 * edgesOf flattens a resulting mind map so that a table row can state a tree. The tests run from
 * line parsing, node ids and heading depth over rejected input to round trips that chain the
 * converters. Conversions that return a task are run to their result with wait.
 */
#include "app/widgets/note/note_type_converter.h"
#include "app/widgets/note/note_utils.h"

#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "mindmap/data/mind_document.h"

#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QRegularExpression>
#include <QUuid>

#include <set>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

// The tree of a mind map as "parent>child" lines in stored order, the root
// written as "^".
QStringList edgesOf(const QString &json)
{
    const auto document = mindmap::MindDocument::fromJson(base::Json::parse(json.toStdString()));
    // Filled before any edge is written, so a parent is found even when it is stored after its
    // child. A parent id that no node has comes out as an empty name.
    std::map<QString, QString> contentById;
    for (const auto &node : document.nodes)
        contentById[*node->uuid] = node->content.value_or(QString());
    QStringList edges;
    for (const auto &node : document.nodes) {
        // The primary root is the one node allowed to have no parent, and it adds no line of its
        // own. Another such node fails the calling test, but the walk goes on.
        if (!node->parentId) {
            EXPECT_EQ(node->uuid, document.primaryRootId);
            continue;
        }
        const QString parent = *node->parentId == *document.primaryRootId ? QStringLiteral("^") : contentById[*node->parentId];
        edges << QString(parent + u'>' + node->content.value_or(QString()));
    }
    return edges;
}

// Without a parent the node is a root.
base::Json node(const QString &uuid, const QString &content, std::optional<QString> parent)
{
    mindmap::MindNodeInfo info;
    info.uuid = uuid;
    info.content = content;
    info.parentId = std::move(parent);
    return info.toJson();
}

// The first node is taken as the primary root, so callers list the root first.
QString mindMap(std::vector<base::Json> nodes)
{
    base::Json object;
    object["primaryRootId"] = nodes.empty() ? base::Json() : nodes.front()["uuid"];
    object["nodes"] = nodes;
    return base::fromStd(object.dump());
}

QString richText(const std::vector<editor::PryxElementPtr> &elements)
{
    // Made an array up front, so that an empty element list is written as [] and not as null.
    base::Json maps = base::Json::array();
    for (const auto &element : elements)
        maps.push_back(element->toJson());
    return base::fromStd(maps.dump());
}

// Level 0 is plain text, 1 and up a heading; an item type such as "li" makes it a list item.
editor::PryxElementPtr paragraph(const QString &text, qint64 level = 0, std::optional<QString> item = std::nullopt)
{
    editor::TextElementInit init;
    init.text = text;
    init.level = level;
    init.itemType = std::move(item);
    return editor::PryxTextElement::make(init);
}

// The name serves twice: in the failure message and, cleaned up, in the name of the generated
// test.
struct MindMapCase
{
    const char *name;
    QString markdown;
    QStringList edges;
};

class MarkdownToMindMap : public testing::TestWithParam<MindMapCase>
{
};

TEST_P(MarkdownToMindMap, BuildsTheTreeByLevels)
{
    const auto &row = GetParam();
    const auto json = NoteTypeConverter::_markdownToMindMap(row.markdown, QStringLiteral("标题"));
    ASSERT_TRUE(json);
    EXPECT_EQ(edgesOf(*json), row.edges) << row.name;
}

// Headings and items share one scale of levels. An unindented item is level 1 like "#", so "- x"
// after "# A" hangs under the root. Indent is halved and rounded down: three blanks before d give
// one step, so d hangs under a, and one blank before e gives none, so e is back under the root.
// Just the first marker is cut off, which leaves "--" of "---" and "*粗体**" of the bold line.
INSTANTIATE_TEST_SUITE_P(
    Lines, MarkdownToMindMap,
    testing::Values(
        MindMapCase{"heading levels", "# A\n## B\n### C\n## D", {"^>A", "A>B", "B>C", "A>D"}},
        MindMapCase{"an item pops the heading of its level", "# A\n- x\n  - y", {"^>A", "^>x", "x>y"}},
        MindMapCase{"items of each marker", "- a\n* b\n+ c\n1. d", {"^>a", "^>b", "^>c", "^>d"}},
        MindMapCase{"indent over two is one level", "- a\n  - b\n    - c\n   - d\n - e",
                    {"^>a", "a>b", "b>c", "a>d", "^>e"}},
        MindMapCase{"a tab counts as one blank", "- a\n\t\t- b", {"^>a", "a>b"}},
        MindMapCase{"a paragraph after a heading hangs under the root", "# A\n## B\nplain\n- x",
                    {"^>A", "A>B", "^>plain", "^>x"}},
        MindMapCase{"numbered items lose their number", "1. one\n- 2. two", {"^>one", "^>two"}},
        MindMapCase{"three hyphens are an item of two", "---", {"^>--"}},
        MindMapCase{"bold loses its first asterisk", "**粗体**", {"^>*粗体**"}},
        MindMapCase{"seven hashes are level seven", "# A\n#######深", {"^>A", "A>深"}},
        MindMapCase{"blank and marker-only lines are skipped", "\n   \n#\n- \nx\r\n", {"^>x"}},
        MindMapCase{"no blank after the hashes", "#A\n##B", {"^>A", "A>B"}}),
    [](const auto &info) {
        QString name = QString::fromUtf8(info.param.name);
        // Test names may hold only letters, digits and underscores: "heading levels" becomes
        // heading_levels. Two case names must still differ after this, since gtest rejects
        // duplicates.
        return name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_")).toStdString();
    });

TEST(NoteTypeConverterTest, EmptyMarkdownGivesNoMindMap)
{
    // A title alone does not make a map with just a root.
    EXPECT_FALSE(NoteTypeConverter::_markdownToMindMap(QString(), QStringLiteral("t")));
}

TEST(NoteTypeConverterTest, NewNodesCarryDistinctTimeBasedIds)
{
    const auto json = NoteTypeConverter::_markdownToMindMap(QStringLiteral("# a\n# b\n# c"), QStringLiteral("根"));
    ASSERT_TRUE(json);
    const auto document = mindmap::MindDocument::fromJson(base::Json::parse(json->toStdString()));
    // Three headings and the root made from the title.
    ASSERT_EQ(document.nodes.size(), 4u);
    EXPECT_EQ(document.nodes.front()->content, QStringLiteral("根"));
    std::set<QString> seen;
    for (const auto &n : document.nodes) {
        const QUuid id(*n->uuid);
        EXPECT_EQ(id.version(), QUuid::Time) << n->uuid->toStdString();
        EXPECT_EQ(id.variant(), QUuid::DCE);
        EXPECT_EQ(*n->uuid, n->uuid->toLower());
        seen.insert(*n->uuid);
    }
    // Ids made in quick succession still have to differ, although they are based on time.
    EXPECT_EQ(seen.size(), 4u);
    // Every key of a node is written, unset ones as null.
    const auto stored = base::Json::parse(json->toStdString());
    // Index 1 is the first heading, as the root is stored in front.
    EXPECT_EQ(stored["nodes"][1].size(), size_t(mindmap::kMindNodeKeyCount));
    EXPECT_TRUE(stored["nodes"][1]["fontColor"].is_null());
}

TEST(NoteTypeConverterTest, MindMapHeadingsRepeatEverySixLevels)
{
    std::vector<base::Json> chain;
    for (int depth = 0; depth < 8; ++depth)
        chain.push_back(node(QString::number(depth), QStringLiteral("n%1").arg(depth),
                             depth ? std::optional(QString::number(depth - 1)) : std::nullopt));
    // Markdown has six heading levels, so the number of hashes is depth % 6 + 1: depth 5 gives
    // six, depth 6 starts again with one and depth 7 gives two.
    EXPECT_EQ(NoteTypeConverter::_mindMapToMarkdown(mindMap(chain)),
              QStringLiteral("# n0\n## n1\n### n2\n#### n3\n##### n4\n###### n5\n# n6\n## n7"));

    const QString plan = mindMap({node("p", "Plan", std::nullopt), node("a", "A", QString("p")),
                                  node("a1", "A1", QString("a")), node("b", "B", QString("p"))});
    // The order is depth first: A1 follows its parent A before the sibling B is written.
    EXPECT_EQ(NoteTypeConverter::_mindMapToMarkdown(plan), QStringLiteral("# Plan\n## A\n### A1\n## B"));
}

TEST(NoteTypeConverterTest, AnEmptyNodeDropsItsSubtree)
{
    // 下面 has text of its own but goes with its empty parent. 孤儿 names a parent that is not in the
    // list, so it cannot be reached from the root and is left out as well.
    const QString json = mindMap({node("r", "根", std::nullopt), node("e", "", QString("r")),
                                  node("c", "下面", QString("e")), node("k", "留下", QString("r")),
                                  node("o", "孤儿", QString("missing"))});
    EXPECT_EQ(NoteTypeConverter::_mindMapToMarkdown(json), QStringLiteral("# 根\n## 留下"));

    base::test::TempHome home;
    // With an empty root nothing is left to write, and the result is none, not an empty note.
    const QString emptyRoot = mindMap({node("r", "", std::nullopt), node("c", "子", QString("r"))});
    EXPECT_FALSE(wait(NoteTypeConverter::mindMapToRichText(emptyRoot, QStringLiteral("sp"))));
}

TEST(NoteTypeConverterTest, BadInputGivesNone)
{
    base::test::TempHome home;
    // Three kinds of bad input: nothing, text that is not JSON, and JSON of the wrong shape.
    for (const QString &bad : {QString(), QStringLiteral("not json"), QStringLiteral("[1, 2]")}) {
        EXPECT_FALSE(NoteTypeConverter::_mindMapToMarkdown(bad)) << bad.toStdString();
        EXPECT_FALSE(wait(NoteTypeConverter::mindMapToRichText(bad, QStringLiteral("sp"))));
        EXPECT_FALSE(wait(NoteTypeConverter::richTextToMindMap(bad, QStringLiteral("t"))));
    }
    EXPECT_FALSE(wait(NoteTypeConverter::richTextToMarkdown(QStringLiteral("[1]"))));
    // An object is no list: "" from Markdown, hence no mind map.
    EXPECT_EQ(wait(NoteTypeConverter::richTextToMarkdown(QStringLiteral("{}"))), QString());
    EXPECT_FALSE(wait(NoteTypeConverter::richTextToMindMap(QStringLiteral("{}"), QStringLiteral("t"))));
    // Elements that all write no Markdown.
    const QString blank = richText({std::make_shared<editor::PryxElement>(QStringLiteral("unknown")), paragraph("")});
    EXPECT_FALSE(wait(NoteTypeConverter::richTextToMindMap(blank, QStringLiteral("t"))));
}

TEST(NoteUtilsTest, RichTextToMarkdownPutsABlankLineAfterEveryElement)
{
    const QString json =
        richText({paragraph("标题", 1), paragraph("正文"), std::make_shared<editor::PryxElement>(QStringLiteral("x")),
                  std::make_shared<editor::LineElement>(),
                  std::make_shared<editor::PryxCodeElement>(QStringLiteral("int a;"), QStringLiteral("cpp")),
                  paragraph("项", 0, QStringLiteral("li"))});
    const QString markdown = NoteUtils::richTextToMarkdown(json);
    // The element of unknown type writes no text but keeps its place, so its separator adds to the
    // one before it: four line breaks stand between 正文 and the rule. After the last element
    // nothing follows.
    EXPECT_EQ(markdown, QStringLiteral("# 标题\n\n正文\n\n\n\n---\n\n```cpp\nint a;\n```\n\n- 项"));
    // All three entry points have to give the same text for the same note.
    EXPECT_EQ(wait(NoteTypeConverter::richTextToMarkdown(json)), markdown);
    EXPECT_EQ(wait(NoteUtils::convertNoteToMarkdown(json)), markdown);

    // No note and an empty note both give none; only broken content throws.
    EXPECT_FALSE(wait(NoteUtils::convertNoteToMarkdown(std::nullopt)));
    EXPECT_FALSE(wait(NoteUtils::convertNoteToMarkdown(QString())));
    // The note utilities let a broken note through to their caller.
    EXPECT_THROW(wait(NoteUtils::convertNoteToMarkdown(QStringLiteral("{oops"))), std::exception);
    EXPECT_THROW(NoteUtils::richTextToMarkdown(QStringLiteral("[\"a\"]")), std::exception);
}

TEST(NoteUtilsTest, MarkdownBecomesElementsOfTheSpace)
{
    base::test::TempHome home;
    EXPECT_FALSE(wait(NoteUtils::convertMarkdownToNote(QString(), QStringLiteral("sp"))));
    const auto json = wait(NoteUtils::convertMarkdownToNote(QStringLiteral("## 二级\n\n- 项目\n\n正文"), QStringLiteral("sp")));
    ASSERT_TRUE(json);
    const auto maps = base::Json::parse(json->toStdString());
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps[0]["level"], 2);
    // Writing the elements back gives the input again, which covers the item and the paragraph
    // without looking at their fields.
    EXPECT_EQ(NoteUtils::richTextToMarkdown(*json), QStringLiteral("## 二级\n\n- 项目\n\n正文"));
}

// Rich text → Markdown → mind map → Markdown keeps every text in order, and
// a second round changes nothing more than the new root.
TEST(NoteTypeConverterTest, RoundTripsKeepTheOutline)
{
    base::test::TempHome home;
    struct Fixture
    {
        std::vector<editor::PryxElementPtr> elements;
        // Expected after rich text has become a mind map and the map Markdown.
        QString markdown;
    };
    // In the first fixture both items count as level 1 and so end up beside 计划, not below 目标. 风险
    // is level 2 and hangs under the item before it, 第二步. In the third, A is level 3 with nothing
    // above it, so it goes straight under the root and gets two hashes.
    const std::vector<Fixture> fixtures{
        {{paragraph("计划", 1), paragraph("目标", 2), paragraph("第一步", 0, QStringLiteral("li")),
          paragraph("第二步", 0, QStringLiteral("li")), paragraph("风险", 2), paragraph("备注")},
         QStringLiteral("# 笔记\n## 计划\n### 目标\n## 第一步\n## 第二步\n### 风险\n## 备注")},
        {{paragraph("只有一段")}, QStringLiteral("# 笔记\n## 只有一段")},
        {{paragraph("A", 3), paragraph("B", 1), paragraph("段落")}, QStringLiteral("# 笔记\n## A\n## B\n## 段落")},
    };
    for (const auto &fixture : fixtures) {
        const auto map = wait(NoteTypeConverter::richTextToMindMap(richText(fixture.elements), QStringLiteral("笔记")));
        ASSERT_TRUE(map);
        const auto markdown = NoteTypeConverter::_mindMapToMarkdown(*map);
        EXPECT_EQ(markdown, fixture.markdown);

        // Mind map → rich text makes one heading per node; back to a mind map
        // under the same title, the old root becomes the one child of the new.
        const auto rich = wait(NoteTypeConverter::mindMapToRichText(*map, QStringLiteral("sp")));
        ASSERT_TRUE(rich);
        const auto again = wait(NoteTypeConverter::richTextToMindMap(*rich, QStringLiteral("笔记")));
        ASSERT_TRUE(again);
        QString shifted = *markdown;
        // Adds a hash to each line but the first, which gets its own from the prefix below: "#
        // 笔记\n## A" is expected back as "# 笔记\n## 笔记\n### A". This holds only while the first
        // outline has at most five levels, because the count starts over after six.
        shifted.replace(QStringLiteral("\n#"), QStringLiteral("\n##"));
        EXPECT_EQ(NoteTypeConverter::_mindMapToMarkdown(*again), QStringLiteral("# 笔记\n#") + shifted);
    }
}

} // namespace
