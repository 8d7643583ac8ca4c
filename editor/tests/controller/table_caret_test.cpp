/*
 * Checks that a caret tied to a table cell still names that cell after rows, columns and blocks
 * have been put in before it. The document is built as JSON and edited in transactions of their
 * own. The result is then read both from the document and from the laid-out blocks. One test keeps
 * a YsCursor it made itself, the other uses the tree's current cursor, hands it to the editor and
 * types with it.
 */
#include "editor/tests/controller/controller_fixture.h"

#include "editor/block/table/table_block.h"
#include "editor/crdt/ys_table.h"
#include "editor/crdt/ys_text.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/utils/origin.h"

namespace editor {
namespace {

using test::ControllerFixture;

// 3 × 2 texts "c00" … "c21", with an image in place of "c11".
QString caretTable()
{
    QStringList rows;
    for (int r = 0; r < 3; ++r) {
        QStringList cells;
        for (int c = 0; c < 2; ++c) {
            if (r == 1 && c == 1)
                cells << QStringLiteral(
                    R"({"type":"image","level":0,"id":"img","width":40,"height":20,"showWidth":40,"showHeight":20})");
            else
                cells << QStringLiteral(R"({"type":"text","level":0,"text":"c%1%2"})").arg(r).arg(c);
        }
        rows << QLatin1Char('[') + cells.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return QStringLiteral(R"([{"type":"text","level":0,"text":"前"},{"type":"table","level":0,"rows":[%1]}])")
        .arg(rows.join(QLatin1Char(',')));
}

// The text of the cell a caret names now, read from the document.
QString cellNamedBy(ControllerFixture &f, const YsCursor &caret)
{
    // The optionals are dereferenced unchecked, so the caret must be a table caret that still
    // resolves to a block, a row and a column.
    const auto cell =
        YsTable(f.controller.ysTree(), *caret.getBlockIndex()).getCellMap(*caret.getRow(), *caret.getCol());
    if (!cell)
        return QStringLiteral("<none>");
    if (cell->get(QStringLiteral("type")).toString() == QLatin1String("image"))
        return QStringLiteral("<image>");
    return cell->get(QStringLiteral("text")).as<crdt::YText>()->toString();
}

// What another device's edit does: a transaction of its own, not the editor's.
void peerEdit(ControllerFixture &f, const std::function<void(YsTable &)> &edit)
{
    static const QString peer = QStringLiteral("peer");
    f.doc->transact(
        [&](crdt::Transaction &) {
        // The table is looked up at block 1, its place in caretTable().
        YsTable t(f.controller.ysTree(), 1);
        edit(t);
        },
        crdt::Origin::text(peer));
    f.frame();
}

TEST(TableCaret, AKeptCaretFollowsItsCellWhenRowsAndColumnsAreInsertedBeforeIt)
{
    const struct
    {
        const char *name;
        // The position before the edits. A picture has the offsets 0 and 1, so 1 is behind it.
        qint64 row, col, offset;
        QString cell;
    } carets[] = {{"text cell", 2, 0, 2, QStringLiteral("c20")},
                  {"after an image", 1, 1, 1, QStringLiteral("<image>")}};
    for (const auto &c : carets) {
        SCOPED_TRACE(c.name);
        ControllerFixture f(caretTable());
        const YsCursor kept = YsCursor::createTableCursor(f.controller.ysTree(), 1, c.row, c.col, c.offset);
        ASSERT_EQ(cellNamedBy(f, kept), c.cell);

        // A row above the caret and a column before it, from elsewhere.
        peerEdit(f, [](YsTable &t) { t.addRows(0, 1); });
        peerEdit(f, [](YsTable &t) { t.addCols(0, 1); });
        // A block before the table, too.
        f.doc->transact([&](crdt::Transaction &) {
            // Inserted last, because peerEdit() expects the table at block 1; this moves it to
            // block 2.
            f.controller.ysTree().rootArray().insert(0, {crdt::Any(YsText::createEmptyTextYMap())});
        });
        f.frame();

        EXPECT_EQ(kept.getBlockIndex(), 2);
        // The text cell goes from (2, 0) to (3, 1), while the offset inside the cell is not
        // touched by the insertions.
        EXPECT_EQ(kept.getRow(), c.row + 1);
        EXPECT_EQ(kept.getCol(), c.col + 1);
        EXPECT_EQ(kept.getTextOffset(), c.offset);
        EXPECT_EQ(cellNamedBy(f, kept), c.cell);

        // The editor's caret lands in the same cell of the rebuilt table.
        const auto position = f.controller.ysTree().getEditCursorPosition(kept);
        ASSERT_TRUE(position && position->textPosition);
        auto &shown = *f.controller.blockManager().blocks[2]->asTable();
        const auto *cell = TableBaseCell::of(shown.getCell(c.row + 1, c.col + 1).get());
        ASSERT_TRUE(cell);
        // The cursor counts inside its cell, the editor through the whole table, so the cell's
        // start is added.
        EXPECT_EQ(position->textPosition->offset, cell->offset + c.offset);
    }
}

TEST(TableCaret, TheEditorCaretStaysInItsCellWhenAPeerInsertsARowAbove)
{
    ControllerFixture f(caretTable());
    // Reads the block list at each call, so after the peer's edit the same lambda answers for the
    // changed table.
    const auto offsetOf = [&](qint64 row, qint64 col) {
        return TableBaseCell::of(f.controller.blockManager().blocks[1]->asTable()->getCell(row, col).get())->offset;
    };
    // With separators a three-character cell takes 4 offsets and the picture 2, so (2, 0) starts
    // at 4 + 4 + 4 + 2 = 14 and the caret goes to 16.
    f.caret(1, offsetOf(2, 0) + 2);
    ASSERT_TRUE(f.controller.ysTree().cursor);
    peerEdit(f, [](YsTable &t) { t.addRows(0, 2); });
    EXPECT_EQ(f.controller.ysTree().cursor->getRow(), 4);
    // The tree's cursor has already followed the edit; this call carries it over to the editor's
    // caret, which the next two checks read.
    f.controller.ysTree().applyCursorToEditor();
    EXPECT_EQ(f.caretBlock(), 1);
    EXPECT_EQ(f.caretOffset(), offsetOf(4, 0) + 2);
    // Typing goes into the cell the caret was in.
    f.type(QStringLiteral("x"));
    EXPECT_EQ(cellNamedBy(f, *f.controller.ysTree().cursor), QStringLiteral("c2x0"));
}

} // namespace
} // namespace editor
