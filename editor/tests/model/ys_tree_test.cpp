#include "editor/tests/model/model_fixture.h"

#include "editor/block/text/text_block.h"
#include "editor/crdt/ys_text.h"

namespace editor {
namespace {

using test::blocksJson;
using test::ModelFixture;
using test::para;

TEST(YsTree, EmptyDocumentGetsOneTextBlockThatIsNotUndoable)
{
    ModelFixture f(QStringLiteral("[]"));
    ASSERT_EQ(f.tree.blocks.size(), 1u);
    EXPECT_EQ(f.surface.manager.blocks.size(), 1u);
    EXPECT_TRUE(f.tree.isBlockEmpty(0));
    EXPECT_FALSE(f.tree.canUndo());
}

TEST(YsTree, BlockChangeUpdatesOnlyThatBlockAndInsertReusesTheOthers)
{
    ModelFixture f(blocksJson({para("ab"), para("cd")}));
    const auto first = f.tree.blocks[0];
    const auto second = f.tree.blocks[1];
    f.text(1).insert(2, QStringLiteral("e"));
    EXPECT_EQ(f.tree.blocks[1], second);
    EXPECT_EQ(second->block->element()->getText(), QStringLiteral("cde"));
    EXPECT_GT(second->buildNumber, first->buildNumber);

    f.tree.insertYsBlocks(1, {YsText::createEmptyTextYMap()});
    ASSERT_EQ(f.tree.blocks.size(), 3u);
    EXPECT_EQ(f.tree.blocks[0], first);
    EXPECT_EQ(f.tree.blocks[2], second);
    EXPECT_EQ(f.surface.manager.blocks[2], second->block);

    f.tree.deleteYsBlocks(1);
    EXPECT_EQ(f.tree.blocks.size(), 2u);
    f.tree.replaceYsBlock(0, 0, {YsText::createEmptyTextYMap()});
    EXPECT_EQ(f.tree.blocks.size(), 3u);
    EXPECT_EQ(f.tree.blocks[1], first);
}

TEST(YsTree, UnknownBlockTypeShowsAsEmptyTextAndGainsText)
{
    ModelFixture f(QStringLiteral("[]"));
    auto map = std::make_shared<crdt::YMap>();
    map->set(QStringLiteral("type"), QStringLiteral("split"));
    f.tree.insertYsBlocks(1, {map});
    ASSERT_EQ(f.tree.blocks.size(), 2u);
    EXPECT_NE(dynamic_cast<TextBlock *>(f.tree.blocks[1]->block.get()), nullptr);
    EXPECT_TRUE(f.tree.blockMap(1)->get(QStringLiteral("text")).as<crdt::YText>() != nullptr);
}

TEST(YsTree, IsBlockEmptyByKind)
{
    ModelFixture f(QStringLiteral(
        R"([{"level":0,"type":"code","code":"","language":""},{"level":0,"type":"image","id":"a","width":1,"height":1},)"
        R"({"level":0,"type":"quote","text":""},{"level":0,"type":"text","text":"x"}])"));
    const bool expected[] = {false, false, true, false};
    for (qint64 i = 0; i < 4; ++i)
        EXPECT_EQ(f.tree.isBlockEmpty(i), expected[i]) << i;
}

TEST(YsTree, ReinitKeepsBlocksAndClearsHistory)
{
    ModelFixture f(blocksJson({para("ab")}));
    const auto block = f.tree.blocks[0]->block;
    f.text(0).insert(0, QStringLiteral("x"));
    f.tree.record();
    EXPECT_TRUE(f.tree.canUndo());
    f.tree.init();
    EXPECT_EQ(f.tree.blocks[0]->block, block);
    EXPECT_FALSE(f.tree.canUndo());
}

TEST(YsTree, UndoStepsFollowRecordAndTheCaptureTimeout)
{
    struct Row
    {
        std::vector<qint64> gapsMs; // before each typed character
        bool recordEach;
        int steps;
    };
    const Row rows[] = {
        {{0, 10, 10}, true, 3},
        {{0, 100, 100}, false, 1},
        {{0, 600, 100}, false, 2},
    };
    for (const auto &row : rows) {
        ModelFixture f(blocksJson({para("")}));
        for (qint64 gap : row.gapsMs) {
            f.clock.advanceMs(gap);
            f.text(0).insert(f.text(0).length, QStringLiteral("z"));
            if (row.recordEach)
                f.tree.record();
        }
        int steps = 0;
        while (f.tree.canUndo()) {
            f.tree.undo();
            ++steps;
        }
        EXPECT_EQ(steps, row.steps);
        EXPECT_EQ(f.text(0).toString(), QString());
        EXPECT_TRUE(f.tree.canRedo());
        f.text(0).insert(0, QStringLiteral("n"));
        EXPECT_FALSE(f.tree.canRedo());
    }
}

TEST(YsTree, UndoAndRedoPutTheCaretWhereTheChangeWas)
{
    ModelFixture f(blocksJson({para("first"), para("hello world")}));
    f.text(1).insert(5, QStringLiteral("xyz"));
    f.tree.record();
    f.tree.undo();
    ASSERT_TRUE(f.surface.cursor.cursorPosition());
    EXPECT_EQ(f.surface.cursor.cursorPosition()->blockIndex, 1);
    EXPECT_EQ(f.surface.cursor.cursorPosition()->textPosition->offset, 5);
    f.tree.redo();
    EXPECT_EQ(f.surface.cursor.cursorPosition()->blockIndex, 1);
    EXPECT_EQ(f.surface.cursor.cursorPosition()->textPosition->offset, 8);
    EXPECT_EQ(f.json(), test::normalised(blocksJson({para("first"), para("helloxyz world")})));
}

TEST(YsCursor, ResolvesAcrossEdits)
{
    ModelFixture f(blocksJson({para("aaaaaaa"), para("bbbbbbb"), para("0123456789")}));
    auto &tree = f.tree;

    auto caret = YsCursor::createTextCursor(tree, 2, 5);
    f.doc->transact([&](crdt::Transaction &) {
        tree.insertYsBlocks(0, {YsText::createEmptyTextYMap()});
        f.text(3).insert(0, QStringLiteral("xyz"));
    });
    EXPECT_EQ(caret.getBlockIndex(), 3);
    EXPECT_EQ(caret.getTextOffset(), 8);

    auto mid = YsCursor::createTextCursor(tree, 1, 3);
    f.text(1).remove(2, 3);
    EXPECT_EQ(mid.getTextOffset(), 2);

    auto atEnd = YsCursor::end(tree, 2);
    EXPECT_EQ(atEnd.getTextOffset(), 7);
    f.text(2).insert(7, QStringLiteral("cc"));
    EXPECT_EQ(atEnd.getTextOffset(), 9);
}

TEST(YsCursor, ImageAndLineFormsHoldTheSideInTheAssociation)
{
    ModelFixture f(QStringLiteral(R"([{"level":0,"type":"image","id":"a","width":4,"height":4},{"level":0,"type":"line"},)"
                                  R"({"level":0,"type":"text","text":""}])"));
    auto &tree = f.tree;
    for (qint64 side : {0, 1}) {
        auto image = YsCursor::create(tree, 0, side);
        EXPECT_EQ(image.kind(), YsCursorKind::image);
        EXPECT_EQ(image.getTextOffset(), side);
        auto position = tree.getEditCursorPosition(image);
        ASSERT_TRUE(position);
        EXPECT_EQ(position->textPosition->offset, side);
        EXPECT_EQ(YsCursor::create(tree, 1, side).kind(), YsCursorKind::line);
    }
    EXPECT_EQ(YsCursor::end(tree, 1).getTextOffset(), 1);
    // An empty block answers its start whatever the offset.
    auto position = tree.getEditCursorPosition(YsCursor::createTextCursor(tree, 2, 4));
    EXPECT_EQ(position->textPosition->offset, 0);
    EXPECT_EQ(position->blockIndex, 2);
}

TEST(YsTree, SelectBlockIndexAndCaretApplication)
{
    ModelFixture f(blocksJson({para("ab"), para("cd")}));
    auto &tree = f.tree;
    EXPECT_EQ(tree.getSelectBlockIndex().start, -1);
    EXPECT_EQ(tree.getSelectBlockIndex().end, -1);

    tree.cursor = YsCursor::createTextCursor(tree, 1, 1);
    EXPECT_EQ(tree.getSelectBlockIndex().start, 1);
    tree.applyCursorToEditor();
    ASSERT_TRUE(f.surface.cursor.cursorPosition());
    EXPECT_EQ(f.surface.cursor.cursorPosition()->textPosition->offset, 1);

    // An end that no longer resolves reads as the start.
    tree.selection = YsSelection{YsCursor::createTextCursor(tree, 0, 1), std::nullopt};
    EXPECT_EQ(tree.getSelectBlockIndex().end, 0);

    tree.cursor.reset();
    tree.applyCursorToEditor();
    EXPECT_FALSE(f.surface.cursor.cursorPosition());

    const auto made = tree.createYsCursor(f.surface.manager.blocks[1]->getCursorPosition(TextPosition{2}));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->kind(), YsCursorKind::text);
    EXPECT_EQ(made->getTextOffset(), 2);
}

TEST(YsTree, SelectionMirrorsBothWays)
{
    ModelFixture f(blocksJson({para("abcd"), para("efgh")}));
    auto &tree = f.tree;
    const auto &blocks = f.surface.manager.blocks;
    auto at = [&](int block, qint64 offset) {
        auto position = blocks[block]->getCursorPosition(TextPosition{offset});
        position.blockIndex = block;
        return position;
    };
    // Dragged backwards: the tree holds it in document order.
    f.selection.setStart(at(1, 1));
    f.selection.setEnd(at(0, 2));
    ASSERT_TRUE(tree.hasSelect());
    EXPECT_EQ(tree.selection->start->getBlockIndex(), 0);
    EXPECT_EQ(tree.selection->start->getTextOffset(), 2);
    EXPECT_EQ(tree.selection->end->getTextOffset(), 1);

    f.text(0).insert(0, QStringLiteral("xx"));
    tree.applySelectionToEditor();
    EXPECT_EQ(f.selection.start()->textPosition->offset, 4);
    EXPECT_EQ(f.selection.end()->blockIndex, 1);
    EXPECT_EQ(f.selection.end()->textPosition->offset, 1);

    tree.selection.reset();
    tree.applySelectionToEditor();
    EXPECT_FALSE(f.selection.hasSelect());
    EXPECT_FALSE(tree.selection);
}

} // namespace
} // namespace editor
