/*
 * Checks the controller's formatting commands by running them on small documents and comparing the
 * stored result. Most tests are tables: each row builds a fresh ControllerFixture, places a caret
 * or selection, runs one or more commands and reads back text runs, a block key or the whole JSON.
 * The first group covers character attributes, block properties and indent; the second covers
 * editing inside code blocks and converting to and from them. Some commands act differently by
 * block type: addIndent changes a key on a paragraph but the text itself in a code block.
 */
#include "controller_fixture.h"

#include "editor/theme/default_colors.h"

#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

using namespace editor;
using namespace editor::test;

namespace {

// The runs of one block's text, as "text{attributes}|…".
QString runsOf(ControllerFixture &f, qint64 block)
{
    // Bolding all but the first character of 甲一二 reads as 甲|一二{"bold":true}. Comparing this string
    // checks where the runs split as well as their attributes.
    auto text = f.controller.ysTree().blockMap(block)->get(QStringLiteral("text")).as<crdt::YText>();
    QStringList out;
    for (const auto &d : text->toDelta()) {
        QString run = d.insert.isString() ? d.insert.toString() : QStringLiteral("<embed>");
        // An empty attribute map is written like none at all, so a plain run is just its text.
        if (d.attributes && !d.attributes->isEmpty())
            run += crdt::Any(*d.attributes).debugString();
        out << run;
    }
    return out.join(QLatin1Char('|'));
}

crdt::Any key(ControllerFixture &f, qint64 block, const char *name)
{
    // Gives the stored value as it is. A key that the block does not have compares equal to an
    // empty Any, which the alignment rows below rely on.
    return f.controller.ysTree().blockMap(block)->get(QString::fromLatin1(name));
}

QString code(const QString &text)
{
    // The text goes into the JSON unescaped, so a line break must be passed as a backslash and an
    // n, written \\n in an ordinary C++ literal.
    return QStringLiteral(R"({"type":"code","level":0,"code":"%1","language":""})").arg(text);
}

const QString linkPara = QStringLiteral(
    R"({"type":"text","level":0,"children":[{"type":"text","level":0,"text":"链接","url":"http://a","bold":true,"color":4278190080}]})");

struct AttributeRow
{
    const char *name;
    int from[2];
    int to[2];
    std::function<void(YsEditController &)> run;
    std::vector<const char *> runs; // expected runs of blocks 0..2
};

} // namespace

TEST(Formatting, AttributesOverTheSelection)
{
    // Selecting from {0, 1} to {2, 2} touches the end of the first block, the whole of the second
    // and the first two characters of the third. The colours are stored as decimal ARGB:
    // 4294551589 is 0xFFF9A825 and 4278190080 is 0xFF000000.
    const AttributeRow rows[] = {
        {"caret alone changes nothing", {0, 1}, {0, 1}, [](auto &c) { c.setBold(true); },
         {"甲一二", "乙一二", "丙一二"}},
        {"middle of the first to middle of the third", {0, 1}, {2, 2}, [](auto &c) { c.setBold(true); },
         {R"(甲|一二{"bold":true})", R"(乙一二{"bold":true})", R"(丙一{"bold":true}|二)"}},
        {"italic within one block", {1, 0}, {1, 2}, [](auto &c) { c.setItalic(true); },
         {"甲一二", R"(乙一{"italic":true}|二)", "丙一二"}},
        {"first palette colour", {0, 0}, {0, 3}, [](auto &c) { c.setTextColor(0); },
         {R"(甲一二{"color":4294551589})", "乙一二", "丙一二"}},
        {"background over two blocks", {0, 2}, {1, 1}, [](auto &c) { c.setBackgroundColor(8); },
         {R"(甲一|二{"background":4278190080})", R"(乙{"background":4278190080}|一二)", "丙一二"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(docOf({para(QStringLiteral("甲一二")), para(QStringLiteral("乙一二")),
                                   para(QStringLiteral("丙一二"))}));
        // Equal ends mean a caret, which is set by its own call and not as an empty selection.
        if (row.from[0] == row.to[0] && row.from[1] == row.to[1])
            f.caret(row.from[0], row.from[1]);
        else
            f.select(row.from[0], row.from[1], row.to[0], row.to[1]);
        const int before = f.contentChanges;
        row.run(f.controller);
        for (qint64 i = 0; i < 3; ++i)
            EXPECT_EQ(runsOf(f, i), QString::fromUtf8(row.runs[size_t(i)])) << i;
        // Recorded even when nothing changed.
        EXPECT_GE(f.contentChanges, before);
    }
}

TEST(Formatting, ClearStyleKeepsTheLinkAndTheLastPaletteEntryClearsColour)
{
    // The second half of the test clears a colour through index 62, so it stops here if that entry
    // holds a colour.
    ASSERT_FALSE(defaultColors()[62].has_value());
    EXPECT_EQ(defaultColors()[27], std::optional<quint32>(0xFFFFEB3B));
    EXPECT_EQ(defaultColors()[53], std::optional<quint32>(0xFFFFFFFF));
    {
        ControllerFixture f(docOf({linkPara}));
        f.select(0, 0, 0, 2);
        // Bold and colour go but the url stays, because the link is treated as content and not as
        // style.
        f.controller.clearStyle();
        EXPECT_EQ(runsOf(f, 0), QStringLiteral(R"(链接{"url":"http://a"})"));
    }
    {
        ControllerFixture f(docOf({linkPara}));
        f.select(0, 0, 0, 1);
        // Only the first of two characters is selected, so the run splits: the first loses its
        // colour, the second keeps it, and both keep bold and the url.
        f.controller.setTextColor(62);
        EXPECT_EQ(runsOf(f, 0),
                  QStringLiteral(R"(链{"bold":true,"url":"http://a"}|接{"bold":true,"url":"http://a","color":4278190080})"));
    }
}

struct PropertyRow
{
    const char *name;
    QStringList blocks;
    // The steps run in order on one document, so a command listed twice tests its toggle.
    std::vector<std::function<void(YsEditController &)>> steps;
    const char *key;
    std::vector<crdt::Any> expected; // per block after the steps
};

TEST(Formatting, LevelQuoteAndItemTypeToggles)
{
    const QString p = para(QStringLiteral("正文"));
    const QString h2 = QStringLiteral(R"({"type":"text","level":2,"text":"二"})");
    const QString h3 = QStringLiteral(R"({"type":"text","level":3,"text":"三"})");
    const QString quote = QStringLiteral(R"({"type":"quote","level":0,"text":"引"})");
    const QString li = QStringLiteral(R"({"type":"text","level":0,"itemType":"li","text":"项"})");
    const auto level = [](qint64 n) { return [n](YsEditController &c) { c.setTextLevel(n); }; };
    const auto toQuote = [](YsEditController &c) { c.changeTextToQuote(); };
    const auto item = [](const char *t) { return [t](YsEditController &c) { c.setItemType(QString::fromLatin1(t)); }; };
    using A = crdt::Any;
    // A toggle switches off only when every selected block already has the value. Level 2 over
    // levels 2 and 3 gives 2 and 2, while a second level 2 on the same paragraph gives 0.
    // Switching off writes a plain value, 0 or "text", whereas clearing the alignment leaves no
    // value.
    const PropertyRow rows[] = {
        {"level 2 on a paragraph", {p}, {level(2)}, "level", {A(qint64(2))}},
        {"level 2 twice is body text", {p}, {level(2), level(2)}, "level", {A(qint64(0))}},
        {"level 2 over a level 2 and a level 3", {h2, h3}, {level(2)}, "level", {A(qint64(2)), A(qint64(2))}},
        {"quote over a paragraph and a quote", {p, quote}, {toQuote}, "type", {A(QStringLiteral("quote")), A(QStringLiteral("quote"))}},
        {"quote twice is text", {p, quote}, {toQuote, toQuote}, "type", {A(QStringLiteral("text")), A(QStringLiteral("text"))}},
        {"a heading turned quote keeps its level", {h2}, {toQuote}, "level", {A(qint64(2))}},
        {"bullet on a paragraph", {p}, {item("li")}, "itemType", {A(QStringLiteral("li"))}},
        {"bullet twice is text", {p}, {item("li"), item("li")}, "itemType", {A(QStringLiteral("text"))}},
        {"numbered on a bullet", {li}, {item("oli")}, "itemType", {A(QStringLiteral("oli"))}},
        {"mixed range is set, not toggled off", {li, p}, {item("li")}, "itemType", {A(QStringLiteral("li")), A(QStringLiteral("li"))}},
        {"centre then none clears alignment", {p}, {[](auto &c) { c.setAlignment(QStringLiteral("center")); },
                                                  [](auto &c) { c.setAlignment(std::nullopt); }}, "alignment", {A()}},
        {"a code block keeps its alignment", {code(QStringLiteral("x"))}, {[](auto &c) { c.setAlignment(QStringLiteral("right")); }},
         "alignment", {A()}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(docOf(row.blocks));
        if (row.blocks.size() == 1)
            f.caret(0, 0);
        else
            f.select(0, 0, qint64(row.blocks.size()) - 1, 1);
        // A selection over several blocks ends at offset 1 of the last one, so that block has a
        // selected character and is plainly part of the range.
        for (const auto &step : row.steps)
            step(f.controller);
        for (size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_EQ(key(f, qint64(i), row.key).debugString(), row.expected[i].debugString()) << i;
    }
}

TEST(Formatting, IndentStaysWithinZeroToSixAndDoesNotRecord)
{
    struct Row
    {
        const char *name;
        const char *indent; // the block's "indent" key, empty for none
        int adds;
        int removes;
        qint64 expected;
    };
    // The range is held at both ends: seven adds give 6, and two removes at 0 give 0. Removing
    // from a block without the key must write 0, which differs from leaving the key absent.
    const Row rows[] = {
        {"add on a paragraph without indent", "", 1, 0, 1},
        {"seven adds stop at six", "", 7, 0, 6},
        {"add at six stays six", "6,", 1, 0, 6},
        {"remove without indent writes zero", "", 0, 1, 0},
        {"remove at zero stays zero", "0,", 0, 2, 0},
        {"three then one back", "", 3, 1, 2},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The row's value brings its own trailing comma, so "6," becomes "indent":6, in front of
        // the text key. An empty string adds nothing and the JSON stays valid.
        const QString extra = *row.indent ? QStringLiteral(R"("indent":%1)").arg(QString::fromLatin1(row.indent)) : QString();
        ControllerFixture f(docOf({QStringLiteral(R"({"type":"text","level":0,%1"text":"段"})").arg(extra)}));
        f.caret(0, 1);
        const int before = f.contentChanges;
        // Adds run before removes, so three adds and one remove go 1, 2, 3 and back to 2.
        for (int i = 0; i < row.adds; ++i)
            f.controller.addIndent();
        for (int i = 0; i < row.removes; ++i)
            f.controller.removeIndent();
        EXPECT_EQ(key(f, 0, "indent").debugString(), crdt::Any(row.expected).debugString());
        // Indenting must not count as a content change, even when the stored value did change. The
        // count was taken after the caret was placed.
        EXPECT_EQ(f.contentChanges, before);
        EXPECT_EQ(f.caretOffset(), std::optional<qint64>(1));
    }
}

TEST(CodeBlock, TabAndShiftTab)
{
    struct Row
    {
        const char *name;
        const char *code;
        int from; // selection start, or the caret when to < 0
        int to;
        bool outdent;
        const char *after;
        int start; // the caret, or the selection start
        int end;
    };
    // Tab adds four blanks to each line touched. In the second row offsets 1 and 4 lie on the
    // first and second lines, so the start moves by 4 to 5 and the end by 8 to 12. In the last row
    // the lines lose 4 and 2 blanks, so 5 becomes 1 and 10 becomes 4. A caret within the removed
    // blanks stops at the line start.
    const Row rows[] = {
        {"tab at the caret mid-line", "ab", 1, -1, false, "a    b", 5, -1},
        {"tab over two lines", "ab\\ncd\\nef", 1, 4, false, "    ab\\n    cd\\nef", 5, 12},
        {"selection ending at a line start takes that line", "ab\\ncd", 0, 3, false, "    ab\\n    cd", 4, 11},
        {"shift-tab removes at most four blanks", "      ab", 7, -1, true, "  ab", 3, -1},
        {"shift-tab inside the blanks goes to the line start", "    ab", 2, -1, true, "ab", 0, -1},
        {"shift-tab leaves a line without blanks", "ab", 1, -1, true, "ab", 1, -1},
        {"shift-tab over lines", "    ab\\n  cd\\nef", 5, 10, true, "ab\\ncd\\nef", 1, 4},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ControllerFixture f(docOf({code(QString::fromUtf8(row.code))}));
        if (row.to < 0)
            f.caret(0, row.from);
        else
            f.select(0, row.from, 0, row.to);
        row.outdent ? f.controller.removeIndent() : f.controller.addIndent();
        // Comparing the whole document also shows that no indent key was written to the code
        // block.
        EXPECT_EQ(f.json(), docOf({code(QString::fromUtf8(row.after))}));
        auto &tree = f.controller.ysTree();
        if (row.to < 0) {
            ASSERT_TRUE(tree.cursor);
            EXPECT_EQ(tree.cursor->getTextOffset(), std::optional<qint64>(row.start));
        } else {
            // The selection must survive the edit, so that repeated tabs keep acting on the same
            // lines.
            ASSERT_TRUE(tree.hasSelect());
            EXPECT_EQ(tree.selection->start->getTextOffset(), std::optional<qint64>(row.start));
            EXPECT_EQ(tree.selection->end->getTextOffset(), std::optional<qint64>(row.end));
        }
    }
}

TEST(CodeBlock, ToggleCodeBothWays)
{
    const QString bold = QStringLiteral(
        R"({"type":"text","level":2,"children":[{"type":"text","level":0,"text":"标题","bold":true}]})");
    ControllerFixture f(docOf({para(QStringLiteral("前")), bold, para(QString()), para(QStringLiteral("后"))}));
    // The selection starts inside the heading and ends in the empty paragraph, yet both blocks are
    // converted whole. Their texts are joined with a line break, giving the heading's text and an
    // empty last line; the bold and the heading level are dropped.
    f.select(1, 1, 2, 0);
    f.controller.toggleCode();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("前")), code(QStringLiteral("标题\\n")), para(QStringLiteral("后"))}));
    EXPECT_FALSE(f.controller.ysTree().selection);
    EXPECT_EQ(f.caretBlock(), std::optional<int>(1));
    EXPECT_EQ(f.caretOffset(), std::optional<qint64>(0));

    // Back: one plain text block per line, the empty line included.
    f.controller.toggleCode();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("前")), para(QStringLiteral("标题")), para(QString()),
                               para(QStringLiteral("后"))}));
    // A single undo must take back the whole conversion and restore one code block, not just one
    // of the two paragraphs.
    f.controller.undo();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("前")), code(QStringLiteral("标题\\n")), para(QStringLiteral("后"))}));
}

TEST(CodeBlock, AddCodeRuleAndDeleteCode)
{
    ControllerFixture f(docOf({para(QStringLiteral("一"))}));
    f.caret(0, 1);
    f.controller.addCodeBlock();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("一")), code(QString())}));
    EXPECT_EQ(f.caretBlock(), std::optional<int>(1));
    // Deleting the code block leaves an empty paragraph in its place, so the document keeps two
    // blocks.
    f.controller.deleteCode();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("一")), para(QString())}));
    // Back to the first paragraph, so that the rule goes in after it and before the empty one. The
    // caret must then be on the rule itself, block 1.
    f.caret(0, 1);
    f.controller.addLine();
    EXPECT_EQ(f.json(), docOf({para(QStringLiteral("一")), QStringLiteral(R"({"type":"line","level":0})"), para(QString())}));
    EXPECT_EQ(f.caretBlock(), std::optional<int>(1));
}
