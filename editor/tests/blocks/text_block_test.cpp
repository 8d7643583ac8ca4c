#include "editor/block/block_manager.h"
#include "editor/block/line/line_block.h"
#include "editor/block/text/text_block.h"
#include "editor/tests/blocks/test_host.h"
#include "editor/utils/item_utils.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

using test::item;
using test::paragraph;

TextBlock &textAt(EditSurface &surface, size_t i)
{
    return dynamic_cast<TextBlock &>(*surface.manager.blocks[i]);
}

PryxTextElementPtr quote(const QString &text)
{
    TextElementInit init;
    init.type = QStringLiteral("quote");
    return paragraph(text, init);
}

TEST(TextBlock, ConsecutiveQuotesDropTheirInnerPadding)
{
    auto surface = test::surfaceWith({paragraph(QStringLiteral("p")), quote(QStringLiteral("q1")),
                                      quote(QStringLiteral("q2")), paragraph(QStringLiteral("p"))});
    const struct
    {
        size_t index;
        double top, bottom, bar;
    } cases[] = {{0, 0, 0, 0}, {1, 10, 0, 4}, {2, 0, 10, 4}, {3, 0, 0, 0}};
    for (const auto &c : cases) {
        const TextBlock &block = textAt(*surface, c.index);
        EXPECT_EQ(block.quotePaddingTop(), c.top) << c.index;
        EXPECT_EQ(block.quotePaddingBottom(), c.bottom) << c.index;
        EXPECT_EQ(block.quoteBarWidth(), c.bar) << c.index;
    }
    // The quote text starts after its padding and bar.
    EXPECT_EQ(textAt(*surface, 1).textLeft(), 14);
    EXPECT_EQ(textAt(*surface, 1).textPainterWidth(), 560 - 24);
}

TEST(TextBlock, EmptyParagraphIsOneStrutLineHigh)
{
    auto surface = test::surfaceWith({paragraph({}), quote({})});
    // 16 px × 1.5, scaled by the text scale 1.02.
    EXPECT_NEAR(textAt(*surface, 0).height(), 24 * 1.02, 0.05);
    EXPECT_NEAR(textAt(*surface, 1).height(), 24 * 1.02 + 20, 0.05);
    EXPECT_TRUE(textAt(*surface, 0).isEmpty());
}

TEST(TextBlock, HeadingSizes)
{
    const struct
    {
        qint64 level;
        double fontSize;
        double lineHeight;
    } cases[] = {{1, 32, 38.4}, {2, 28.8, 34.56}, {6, 17.6, 21.12}, {7, 16, 19.2}};
    for (const auto &c : cases) {
        TextElementInit init;
        init.level = c.level;
        auto surface = test::surfaceWith({paragraph(QStringLiteral("标题"), init)});
        const TextBlock &block = textAt(*surface, 0);
        EXPECT_DOUBLE_EQ(block.fontSize(), c.fontSize) << c.level;
        EXPECT_NEAR(block.height(), c.lineHeight * 1.02, 0.05) << c.level;
    }
}

TEST(TextBlock, MarkerWidths)
{
    std::vector<PryxElementPtr> elements;
    for (int i = 0; i < 10; ++i)
        elements.push_back(item(QStringLiteral("oli")));
    elements.push_back(item(QStringLiteral("li")));
    elements.push_back(item(QStringLiteral("check")));
    elements.push_back(paragraph(QStringLiteral("p")));
    auto surface = test::surfaceWith(elements);
    EXPECT_EQ(textAt(*surface, 8).checkItemWidth(), 18); // number 9
    EXPECT_EQ(textAt(*surface, 9).checkItemWidth(), 30); // number 10
    EXPECT_EQ(textAt(*surface, 10).checkItemWidth(), 32);
    EXPECT_EQ(textAt(*surface, 11).checkItemWidth(), 32);
    EXPECT_EQ(textAt(*surface, 12).checkItemWidth(), 0);
    EXPECT_EQ(textAt(*surface, 9).textLeft(), 30);
}

TEST(ItemUtils, NumberingTable)
{
    const QString oli = QStringLiteral("oli");
    const QString text = QStringLiteral("text");
    const QString quoteType = QStringLiteral("quote");
    struct Row
    {
        QString itemType;
        qint64 indent;
        QString type;
        qint64 level;
        qint64 expected; // 0: not numbered
    };
    const struct
    {
        const char *name;
        std::vector<Row> rows;
    } cases[] = {
        {"three in a row", {{oli, 0, text, 0, 1}, {oli, 0, text, 0, 2}, {oli, 0, text, 0, 3}}},
        {"deeper item restarts and is skipped",
         {{oli, 0, text, 0, 1}, {oli, 0, text, 0, 2}, {oli, 1, text, 0, 1}, {oli, 0, text, 0, 3}}},
        {"paragraph restarts", {{oli, 0, text, 0, 1}, {{}, 0, text, 0, 0}, {oli, 0, text, 0, 1}}},
        {"indented paragraph inside the list is skipped",
         {{oli, 0, text, 0, 1}, {{}, 1, text, 0, 0}, {oli, 0, text, 0, 2}}},
        {"heading restarts", {{oli, 0, text, 0, 1}, {{}, 0, text, 1, 0}, {oli, 0, text, 0, 1}}},
        {"quote and body count apart",
         {{oli, 0, text, 0, 1}, {oli, 0, quoteType, 0, 1}, {oli, 0, text, 0, 2}, {oli, 0, quoteType, 0, 2}}},
        {"first block", {{oli, 0, text, 0, 1}}},
    };
    for (const auto &c : cases) {
        std::vector<PryxElementPtr> elements;
        for (const auto &row : c.rows)
            elements.push_back(item(row.itemType, row.indent, row.type, row.level));
        auto surface = test::surfaceWith(elements);
        const auto &blocks = surface->manager.blocks;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            if (!c.rows[i].expected)
                continue;
            ItemUtils::calcDynamicBlockListIndex(blocks, int(i));
            EXPECT_EQ(blocks[i]->element()->listIndex, c.rows[i].expected) << c.name << " row " << i;
        }
    }
}

TEST(TextBlock, RightAlignedTextShiftsCaretHitAndBoxes)
{
    TextElementInit right;
    right.alignment = QStringLiteral("right");
    auto surface = test::surfaceWith({paragraph(QStringLiteral("abc")), paragraph(QStringLiteral("abc"), right)});
    const TextBlock &left = textAt(*surface, 0);
    const TextBlock &shifted = textAt(*surface, 1);
    const double free = shifted.textPainterWidth() - left.textPainter()->width();
    EXPECT_GT(free, 400);
    const TextPosition end{3};
    EXPECT_NEAR(shifted.getCursorRect(end).left(), left.getCursorRect(end).left() + free, 1);
    const auto boxes = shifted.getBoxesForSelection(0, 3);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NEAR(boxes[0].rect.left(), left.getBoxesForSelection(0, 3)[0].rect.left() + free, 1);
    EXPECT_EQ(shifted.getPositionForOffset(QPointF(free - 20, 5))->offset, 0);
    EXPECT_EQ(shifted.getPositionForOffset(QPointF(shifted.width() - 1, 5))->offset, 3);
}

TEST(TextBlock, EmptyParagraphInSelectionShowsAMarkUnlessItHoldsTheCaret)
{
    auto surface = test::surfaceWith({paragraph({}), paragraph(QStringLiteral("x"))});
    TextBlock &empty = textAt(*surface, 0);
    EXPECT_EQ(empty.getBoxesForSelection(0, 0).size(), 1u);
    surface->cursor.setCursorPosition(empty.startCursorPosition());
    EXPECT_TRUE(empty.getBoxesForSelection(0, 0).empty());
}

TEST(TextBlock, ComposingTextIsUnderlinedAndMovesTheCaret)
{
    auto surface = test::surfaceWith({paragraph(QStringLiteral("ab"))});
    TextBlock &block = textAt(*surface, 0);
    block.inputText(QStringLiteral("中")); // no caret yet: ignored
    EXPECT_EQ(block.length(), 2);
    surface->cursor.setCursorPosition(block.getCursorPosition(TextPosition{1}));
    block.inputText(QStringLiteral("中文"));
    EXPECT_EQ(block.textElement->getText(), QStringLiteral("a中文b"));
    EXPECT_EQ(surface->cursor.cursorPosition()->textPosition->offset, 3);
    bool underlined = false;
    block.visitElement(TextPosition{1}, TextPosition{3}, [&](ZoltBlock &, PryxElement &e) {
        if (auto *t = dynamic_cast<PryxTextElement *>(&e); t && t->underline.value_or(false))
            underlined = true;
    });
    EXPECT_TRUE(underlined);
}

TEST(LineBlock, DeletedRuleIsEmptyAndCopiesAsText)
{
    auto surface = test::surfaceWith({std::make_shared<LineElement>(), paragraph(QStringLiteral("x"))});
    auto &rule = dynamic_cast<LineBlock &>(*surface->manager.blocks[0]);
    EXPECT_EQ(rule.getPositionForOffset(QPointF(400, 5))->offset, 1);
    EXPECT_EQ(rule.getPositionForOffset(QPointF(100, 5))->offset, 0);
    EXPECT_EQ(rule.getBoxesForSelection(0, 1).size(), 1u);
    EXPECT_TRUE(rule.getBoxesForSelection(0, 0).empty());
    EXPECT_NE(dynamic_cast<LineElement *>(rule.copyElement({0}, {1}).get()), nullptr);
    rule.deleteRange({0}, {1});
    EXPECT_EQ(rule.length(), 0);
    EXPECT_TRUE(rule.isEmpty());
    EXPECT_NE(dynamic_cast<PryxTextElement *>(rule.copyElement({0}, {1}).get()), nullptr);
}

TEST(EditTheme, BuiltInThemesAndCopies)
{
    EXPECT_EQ(EditTheme::light().textColor.rgba(), 0xFF000000u);
    EXPECT_EQ(EditTheme::dark().quoteBgColor.rgba(), 0xFF333333u);
    EXPECT_EQ(EditTheme::dark().ruleColor.rgba(), 0x22FFFFFFu);
    EXPECT_EQ(EditTheme::light().caretColor, EditTheme::dark().caretColor);
    EXPECT_EQ(EditTheme::light().selectionColor.rgba(), 0x66FA5902u);
    EXPECT_EQ(&EditTheme::of(nullptr, true), &EditTheme::dark());
    const EditTheme own = EditTheme::light().copyWith({.caretColor = QColor(Qt::blue)});
    EXPECT_EQ(&EditTheme::of(&own, true), &own);
    EXPECT_EQ(own.selectionColor.alpha(), 102);
    EXPECT_EQ(own.selectionColor.blue(), 255);
    EXPECT_EQ(own.codeBgColor(), EditTheme::light().codeBackground);
    EXPECT_EQ(systemColor(true, QStringLiteral("missing")), QColor(Qt::black));
    EXPECT_EQ(systemColor(false, QStringLiteral("missing")), QColor(Qt::white));
    EXPECT_EQ(systemColor(false, QStringLiteral("hintColor")).rgba(), 0x99000000u);
}

} // namespace
} // namespace editor

namespace editor {
namespace {

TEST(EditSurface, BuiltInThemeFollowsTheAmbientBrightness)
{
    EditSurface surface;
    QPalette dark = surface.palette();
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    surface.setPalette(dark);
    EXPECT_EQ(&surface.editTheme(), &EditTheme::dark());
    QPalette light = surface.palette();
    light.setColor(QPalette::Window, Qt::white);
    surface.setPalette(light);
    EXPECT_EQ(&surface.editTheme(), &EditTheme::light());
    surface.ownTheme = EditTheme::dark().copyWith({.fontSize = 20});
    EXPECT_EQ(surface.editTheme().fontSize, 20);
}

TEST(TextBlock, FormulaPlaceholdersAreMeasuredOncePerText)
{
    auto element = test::paragraph(QStringLiteral("式"));
    TextElementInit good;
    good.text = QStringLiteral("\\frac{a}{b}");
    good.itemType = QStringLiteral("formula");
    TextElementInit bad;
    bad.text = QStringLiteral("\\frac{");
    bad.itemType = QStringLiteral("formula");
    element->insertElement(element->calcLength(), PryxTextElement(good));
    element->insertElement(element->calcLength(), PryxTextElement(bad));
    auto surface = test::surfaceWith({element});
    auto &block = dynamic_cast<TextBlock &>(*surface->manager.blocks[0]);
    ASSERT_EQ(block.formulaSizes().size(), 2);
    EXPECT_EQ(block.formulaSizes().value(QStringLiteral("\\frac{")), QSizeF(30, 20));
    const QSizeF fraction = block.formulaSizes().value(QStringLiteral("\\frac{a}{b}"));
    EXPECT_GT(fraction.height(), 20);
    EXPECT_LE(fraction.width(), 1000);
    EXPECT_EQ(block.placeholderSpans().size(), 2u);
    EXPECT_EQ(block.length(), 3);
}

} // namespace
} // namespace editor

namespace editor {
namespace {

TEST(TextBlock, VisitsTheRunsARangeTouches)
{
    // "ab" own text, then runs "cd" (offset 2) and "ef" (offset 4).
    auto element = test::paragraph(QStringLiteral("ab"));
    TextElementInit cd;
    cd.text = QStringLiteral("cd");
    cd.url = QStringLiteral("https://example.com");
    TextElementInit ef;
    ef.text = QStringLiteral("ef");
    ef.bold = true;
    element->insertElement(2, PryxTextElement(cd));
    element->insertElement(4, PryxTextElement(ef));
    auto surface = test::surfaceWith({element});
    auto &block = dynamic_cast<TextBlock &>(*surface->manager.blocks[0]);
    ASSERT_EQ(block.length(), 6);
    const struct
    {
        qint64 s, e;
        QStringList visited;
    } cases[] = {
        {0, 1, {QStringLiteral("ab")}},
        {1, 3, {QStringLiteral("ab"), QStringLiteral("cd")}},
        {2, 4, {QStringLiteral("cd")}},
        {3, 5, {QStringLiteral("cd"), QStringLiteral("ef")}},
        {0, 6, {QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef")}},
    };
    for (const auto &c : cases) {
        QStringList visited;
        block.visitElement({c.s}, {c.e}, [&](ZoltBlock &, PryxElement &e) {
            visited << dynamic_cast<PryxTextElement &>(e).text.value_or(QString());
        });
        EXPECT_EQ(visited, c.visited) << c.s << "-" << c.e;
    }
    const auto link = block.getLink(TextPosition{3});
    ASSERT_TRUE(link);
    EXPECT_EQ(link->offset, 2);
    EXPECT_EQ(link->run->url, QStringLiteral("https://example.com"));
    EXPECT_FALSE(block.getLink(TextPosition{5}));
}

TEST(TextBlock, ReusesItsLayoutUntilContentWidthOrThemeChange)
{
    auto surface = test::surfaceWith({test::paragraph(QStringLiteral("正文"))});
    auto &block = dynamic_cast<TextBlock &>(*surface->manager.blocks[0]);
    const auto revision = [&] { return block.textPainter()->revision(); };
    const quint64 first = revision();
    block.layout(QSizeF(560, 100));
    EXPECT_EQ(revision(), first);
    block.layout(QSizeF(300, 100));
    const quint64 narrower = revision();
    EXPECT_NE(narrower, first);
    surface->ownTheme = EditTheme::dark();
    block.layout(QSizeF(300, 100));
    EXPECT_NE(revision(), narrower);
    const quint64 dark = revision();
    block.needLayout = true;
    block.layout(QSizeF(300, 100));
    EXPECT_EQ(revision(), dark) << "the same content lays out nothing again";
    block.textElement->insertElement(2, PryxTextElement({.text = QStringLiteral("段")}));
    block.needLayout = true;
    block.layout(QSizeF(300, 100));
    EXPECT_NE(revision(), dark);
    EXPECT_EQ(block.textPainter()->plainText(), QStringLiteral("正文段"));
    block.layout(QSizeF(0, 100)); // no width: the last layout stands
    EXPECT_EQ(block.width(), 300);
}

} // namespace
} // namespace editor
