/*
 * Checks how BlockManager stacks an EditSurface's blocks and lays out those near the viewport.
 * Setting blocks gives each a top from the heights before it plus a gap of 10. Layout around the
 * scroll position may then change heights, after which the tops of all later blocks must follow.
 * The tests cover lookup by y, the answers of an empty manager, block creation from elements, and
 * the release of layouts far from the view without any change in height or position.
 */
#include "editor/block/block_manager.h"
#include "editor/block/line/line_block.h"
#include "editor/block/text/text_block.h"
#include "editor/tests/blocks/test_host.h"

#include <gtest/gtest.h>

namespace editor {
namespace {

using test::item;
using test::paragraph;

// Three rules of heights 20, 30, 40 stack at 0, 30 and 70.
std::unique_ptr<EditSurface> stackedRules()
{
    // Every block is given a reference to the surface. Holding it on the heap keeps its address
    // unchanged when it is returned to the test.
    auto surface = std::make_unique<EditSurface>();
    std::vector<ZoltBlockPtr> list;
    for (double h : {20.0, 30.0, 40.0}) {
        auto block = std::make_shared<LineBlock>(*surface, std::make_shared<LineElement>());
        // The heights must be in place before setBlocks, which computes the tops from them.
        block->blockHeight = h;
        list.push_back(block);
    }
    surface->manager.setBlocks(list);
    return surface;
}

TEST(BlockManager, StacksWithTenPixelGaps)
{
    auto surface = stackedRules();
    const auto &blocks = surface->manager.blocks;
    EXPECT_EQ(blocks[0]->top, 0);
    EXPECT_EQ(blocks[1]->top, 30);
    EXPECT_EQ(blocks[2]->top, 70);
    // The last block starts at 70 and is 40 high. No gap is added after it, so the total is 110
    // and not 120.
    EXPECT_EQ(surface->manager.height(), 110);
    EXPECT_EQ(surface->manager.textLength(), 3);
    EXPECT_FALSE(surface->manager.lastIsText());
}

TEST(BlockManager, IndexOfBlockSplitsEachGapBetweenItsNeighbours)
{
    auto surface = stackedRules();
    // A gap is divided at its middle. Block 0 ends at 20 and block 1 starts at 30, so 24.9 still
    // belongs to 0 and 25.5 to 1. Block 1 ends at 60 and block 2 starts at 70; the exact middle,
    // 65, goes to the upper block. A y above the first or below the last block gives the nearest
    // one.
    const struct
    {
        double y;
        int index;
    } cases[] = {
        {-50, 0}, {0, 0},  {10, 0}, {24, 0}, {24.9, 0}, {25.5, 1}, {26, 1},  {45, 1},
        {64, 1},  {65, 1}, {66, 2}, {69, 2}, {70, 2},   {109, 2},  {110, 2}, {5000, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(surface->manager.indexOfBlock(c.y), c.index) << "y " << c.y;
}

TEST(BlockManager, EmptyManagerAnswersNeutralValues)
{
    EditSurface surface;
    BlockManager &manager = surface.manager;
    EXPECT_EQ(manager.height(), 0);
    EXPECT_TRUE(manager.isEmpty());
    EXPECT_EQ(manager.textLength(), 0);
    EXPECT_FALSE(manager.lastIsText());
    // The index is 0 even though there is no block 0, so a caller must check for an empty list
    // before using it.
    EXPECT_EQ(manager.indexOfBlock(100), 0);
    EXPECT_EQ(manager.getBlockByOffset(0), nullptr);
    EXPECT_TRUE(manager.layout(QSizeF(500, 500), {}, 0).empty());
    // Nothing to compare: the call has an index out of range and only has to return without
    // touching a block.
    manager.layoutBlockRange(3, 3, QSizeF(500, 500));
}

TEST(BlockManager, IsEmptyTable)
{
    // Each of these differs from a plain paragraph in a single property, so a failing case points
    // to the property that was ignored.
    TextElementInit quote;
    quote.type = QStringLiteral("quote");
    TextElementInit heading;
    heading.level = 1;
    TextElementInit indented;
    indented.indent = 1;
    // Empty means no blocks at all, or exactly one paragraph with no text, item type, quote type,
    // heading level or indent. Two empty paragraphs already count as content.
    const struct
    {
        const char *name;
        std::vector<PryxElementPtr> elements;
        bool empty;
    } cases[] = {
        {"no blocks", {}, true},
        {"one empty paragraph", {paragraph({})}, true},
        {"paragraph with text", {paragraph(QStringLiteral("a"))}, false},
        {"empty check item", {item(QStringLiteral("check"))}, false},
        {"empty list item", {item(QStringLiteral("li"))}, false},
        {"empty numbered item", {item(QStringLiteral("oli"))}, false},
        {"empty quote", {paragraph({}, quote)}, false},
        {"empty heading", {paragraph({}, heading)}, false},
        {"empty indented paragraph", {paragraph({}, indented)}, false},
        {"two empty paragraphs", {paragraph({}), paragraph({})}, false},
    };
    // The case is const, but its elements are shared pointers, so their text can still be cleared.
    // That has to happen before the surface is built from them.
    for (const auto &c : cases) {
        // The list items carry text; empty them so only the kind decides.
        for (const auto &e : c.elements)
            if (auto text = std::dynamic_pointer_cast<PryxTextElement>(e); text && text->itemType)
                text->text = QString();
        auto surface = test::surfaceWith(c.elements);
        EXPECT_EQ(surface->manager.isEmpty(), c.empty) << c.name;
    }
}

TEST(BlockManager, FactoryPicksTheKindAndDropsUnknownElements)
{
    EditSurface surface;
    TextElementInit heading;
    heading.level = 2;
    const auto title = createZoltBlock(surface, paragraph(QStringLiteral("t"), heading));
    EXPECT_NE(dynamic_cast<TitleBlock *>(title.get()), nullptr);
    // Heights come straight from the factory here, with no layout run by the test: 50 for this
    // level 2 heading against 30 for a paragraph.
    EXPECT_EQ(title->height(), 50);
    EXPECT_EQ(createZoltBlock(surface, paragraph(QStringLiteral("p")))->height(), 30);
    // A split element gets no block class of its own; it becomes a text block of length 0.
    const auto split = createZoltBlock(surface, std::make_shared<PryxSplitElement>());
    auto *text = dynamic_cast<TextBlock *>(split.get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->length(), 0);
    // Before stacking every block sits at 0 and same kinds compare equal.
    const auto a = createZoltBlock(surface, paragraph(QStringLiteral("a")));
    const auto b = createZoltBlock(surface, paragraph(QStringLiteral("b")));
    // The two texts differ, so this comparison cannot be used to tell whether two blocks have the
    // same content.
    EXPECT_TRUE(*a == *b);
    EXPECT_FALSE(*a == *title);
}

TEST(BlockManager, LayoutCoversTheViewportAndRestacksTheRest)
{
    std::vector<PryxElementPtr> elements;
    for (int i = 0; i < 200; ++i)
        elements.push_back(paragraph(QStringLiteral("第 %1 段").arg(i)));
    auto surface = test::surfaceWith(elements, 600, 400);
    const auto &visible = surface->manager.visibleBlocks;
    ASSERT_FALSE(visible.empty());
    EXPECT_LT(visible.size(), 200u);
    const auto &blocks = surface->manager.blocks;
    // Goes through all 200 blocks, not just the visible ones: when a laid-out block changes
    // height, every top below it has to move too.
    for (size_t i = 1; i < blocks.size(); ++i)
        ASSERT_DOUBLE_EQ(blocks[i]->top, blocks[i - 1]->top + blocks[i - 1]->height() + 10) << i;
    // Scrolled to the middle, the first visible block is the one there.
    surface->scroll = blocks[100]->top + 20;
    surface->layoutBlocks();
    EXPECT_EQ(surface->manager.visibleBlocks.front().get(), blocks[100].get());
}

// Laying out the blocks below or above one (a scroll, a caret move) keeps
// the stack in step, so the height read from its bottom is the sum.
TEST(BlockManager, LayingOutAroundABlockKeepsTheStackInStep)
{
    std::vector<PryxElementPtr> elements;
    // Repeats the sentence 1, 6, 11 or 16 times, so the paragraphs wrap to different heights and a
    // top that was not updated shows up.
    for (int i = 0; i < 200; ++i)
        elements.push_back(paragraph(QStringLiteral("第 %1 段：折成几行的文字。").arg(i).repeated(i % 4 * 5 + 1)));
    auto surface = test::surfaceWith(elements, 600, 400);
    BlockManager &manager = surface->manager;
    const QSizeF size(560, 400);
    // Recomputes every top from zero and compares. A failed ASSERT leaves just this lambda, so the
    // later steps still run; the label tells which step broke the stack.
    const auto expectStacked = [&](const char *after) {
        double sum = 0;
        for (size_t i = 0; i < manager.blocks.size(); ++i) {
            ASSERT_DOUBLE_EQ(manager.blocks[i]->top, sum) << after << ", block " << i;
            sum += manager.blocks[i]->height() + 10;
        }
        // The loop adds a gap after the last block as well, which the manager's height does not
        // include.
        EXPECT_DOUBLE_EQ(manager.height(), sum - 10) << after;
    };
    manager.layoutNextBlockWithHeight(size, 100, 400);
    expectStacked("below block 100");
    manager.layoutPreviousBlockWithHeight(size, 180, 400);
    expectStacked("above block 180");
    // The same index as first and last lays out that one block, the smallest change that still has
    // to move everything below it.
    manager.layoutBlockRange(150, 150, size);
    expectStacked("block 150");
}

TEST(BlockManager, BlocksFarFromTheViewportGiveTheirLayoutBack)
{
    std::vector<PryxElementPtr> elements;
    for (int i = 0; i < 400; ++i)
        elements.push_back(
            paragraph(QStringLiteral("第 %1 段：放不下一行的文字折成几行。").arg(i).repeated(i % 3 * 4 + 1)));
    auto surface = test::surfaceWith(elements, 600, 400);
    const auto &blocks = surface->manager.blocks;
    // A null painter means the block holds no layout at the moment. Every block here is a
    // paragraph, so asText can be used without a check.
    const auto laidOut = [&](size_t i) { return blocks[i]->asText()->textPainter() != nullptr; };
    ASSERT_TRUE(laidOut(0) && laidOut(3));
    std::vector<double> heights;
    std::vector<QRectF> carets;
    // Records heights and caret rectangles while the view is at the top, to compare after the
    // layouts have been released and built again. Position 30 is past the end of the shortest
    // paragraphs, which have 19 characters.
    for (size_t i = 0; i < 6; ++i) {
        heights.push_back(blocks[i]->height());
        carets.push_back(blocks[i]->getCursorRect(TextPosition{30}));
    }
    // Block 1 repeats its sentence five times and block 0 once. Equal heights would mean the text
    // had not wrapped, and the comparisons below would prove little.
    ASSERT_GT(heights[1], heights[0]);
    // The caret's paragraph keeps its layout wherever the view goes.
    surface->updateCursor(blocks[2]->getCursorPosition(TextPosition{1}));

    surface->scroll = blocks[390]->top;
    surface->layoutBlocks();
    EXPECT_TRUE(laidOut(390));
    EXPECT_FALSE(laidOut(0));
    EXPECT_FALSE(laidOut(5));
    EXPECT_TRUE(laidOut(2));
    // Taken while the view is near the end, and compared once it is back at the top.
    const double lastTop = blocks[399]->top;
    // Blocks 0 and 5 have no layout now but must still report their laid-out height; otherwise
    // everything below them would shift.
    for (size_t i = 0; i < heights.size(); ++i)
        EXPECT_EQ(blocks[i]->height(), heights[i]) << i;

    // Back at the top the paragraphs are laid out again as they were, and
    // the stack below does not move.
    surface->scroll = 0;
    surface->layoutBlocks();
    for (size_t i = 0; i < heights.size(); ++i) {
        EXPECT_TRUE(laidOut(i)) << i;
        EXPECT_EQ(blocks[i]->height(), heights[i]) << i;
        EXPECT_EQ(blocks[i]->getCursorRect(TextPosition{30}), carets[i]) << i;
    }
    // Release works in both directions: the blocks left behind near the end give up their layout
    // too.
    EXPECT_FALSE(laidOut(390));
    EXPECT_EQ(blocks[399]->top, lastTop);
}

} // namespace
} // namespace editor
