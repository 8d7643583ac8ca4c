/*
 * Tests table blocks from two sides: the laid-out table answers for offsets, caret rectangles,
 * scrolling and hit tests, and the editing commands are judged by the JSON they leave behind. A
 * typical test builds a document with T(), tableJson() or grid(), places the caret, calls the
 * controller and reads the result with blockJson() and texts(). The cells of a table share one run
 * of offsets with a separator between neighbours, so a position is a cell's start plus a local
 * offset. Further tests cover vertical movement, check boxes, composing input, pasting and undo.
 */
#include "editor/tests/controller/controller_fixture.h"

#include "editor/block/table/table_block.h"
#include "editor/crdt/ys_table.h"

#include "base/json_util.h"

namespace editor {
namespace {

using test::ControllerFixture;

// The argument must be a string literal, because the pieces are joined as adjacent literals. That
// also lets T() stand inside QStringLiteral.
#define T(s) R"({"type":"text","level":0,"text":")" s R"("})"

// A table of texts; "" is an empty cell.
QString tableJson(const std::vector<std::vector<QString>> &rows, const QString &alignments = {})
{
    // The texts go into the JSON unescaped, so a caller who wants a line break passes a backslash
    // and an n.
    QStringList rowTexts;
    for (const auto &row : rows) {
        QStringList cells;
        for (const auto &text : row)
            cells << QStringLiteral(R"({"type":"text","level":0,"text":"%1"})").arg(text);
        rowTexts << QLatin1Char('[') + cells.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    QString out = QStringLiteral(R"({"type":"table","level":0,)");
    // Without alignments the key is left out altogether instead of being written empty.
    if (!alignments.isEmpty())
        out += QStringLiteral(R"("alignments":%1,)").arg(alignments);
    return out + QStringLiteral(R"("rows":[%1]})").arg(rowTexts.join(QLatin1Char(',')));
}

// Names the cells by row and column, as in "c12". With a one-letter prefix and indices below 10 a
// cell has 3 characters and takes 4 offsets with its separator, so cell (r, c) starts at 4 × (r ×
// cols + c). In a 2 × 2 grid (1, 1) starts at 12.
QString grid(int rows, int cols, const QString &prefix = QStringLiteral("c"))
{
    std::vector<std::vector<QString>> list;
    for (int r = 0; r < rows; ++r) {
        list.emplace_back();
        for (int c = 0; c < cols; ++c)
            list.back().push_back(prefix + QString::number(r) + QString::number(c));
    }
    return tableJson(list);
}

// Parses the whole saved document anew, so the result is a snapshot that later edits do not
// change.
base::Json blockJson(ControllerFixture &f, size_t index)
{
    return base::parseJson(f.json())[index];
}

// The cells' texts of a stored table.
std::vector<std::vector<QString>> texts(const base::Json &table)
{
    std::vector<std::vector<QString>> out;
    for (const auto &row : table["rows"]) {
        out.emplace_back();
        // Going through PryxElement reads a cell alike whether its text is stored under "text" or
        // in "children".
        for (const auto &cell : row)
            out.back().push_back(PryxElement::parseJson(cell)->getText());
    }
    return out;
}

// Looks the block up at each call and dereferences it unchecked, so the block at that index must
// be a table.
TableBlock &tableAt(ControllerFixture &f, size_t index)
{
    return *f.controller.blockManager().blocks[index]->asTable();
}

TEST(TableBlock, CellsShareOneRunOfOffsets)
{
    ControllerFixture f(QLatin1Char('[') + tableJson({{"ab", ""}, {"c", "def"}}) + QLatin1Char(']'));
    TableBlock &table = tableAt(f, 0);
    std::vector<qint64> offsets;
    for (const auto &row : table.cells)
        for (const auto &cell : row)
            offsets.push_back(TableBaseCell::of(cell.get())->offset);
    // "ab" takes 0 to 2, the empty cell 3, "c" 4 to 5 and "def" 6 to 9. The length is six
    // characters plus three separators.
    EXPECT_EQ(offsets, (std::vector<qint64>{0, 3, 4, 6}));
    EXPECT_EQ(table.length(), 9);
    struct Case
    {
        // The offsets are chosen at the borders: 2 is still the end of "ab", 3 already the start
        // of the empty cell, and 9, the end of the table, must resolve to a cell as well.
        qint64 offset, row, col, local;
    } cases[] = {{2, 0, 0, 2}, {3, 0, 1, 0}, {4, 1, 0, 0}, {9, 1, 1, 3}};
    for (const auto &c : cases) {
        const auto at = table.cellAt(c.offset);
        ASSERT_TRUE(at) << c.offset;
        EXPECT_EQ((std::vector<qint64>{at->row, at->col, at->localOffset}),
                  (std::vector<qint64>{c.row, c.col, c.local}))
            << c.offset;
    }
    // Each caret rectangle lies in its own cell's column.
    EXPECT_LT(table.getCursorRect(TextPosition{2}).left(), table.colWidths[0]);
    EXPECT_GT(table.getCursorRect(TextPosition{9}).left(), table.colWidths[0]);
    EXPECT_GT(table.getCursorRect(TextPosition{9}).top(), table.getRowTop(1));
}

TEST(TableBlock, ShortRowsArePaddedAndFarCellsAreNotPainted)
{
    ControllerFixture f(QStringLiteral(
        R"([{"type":"table","level":0,"rows":[[)" T("a") "," T("b") "," T("c") R"(],[)" T("d") R"(]]}])"));
    TableBlock &table = tableAt(f, 0);
    // The second row came with one cell and is filled up to the three of the first row.
    ASSERT_EQ(table.cells[1].size(), 3u);
    EXPECT_TRUE(table.cells[1][2]->isEmpty());
    // Four one-character cells and two empty ones, each with its separator.
    EXPECT_EQ(table.length(), 4 * 2 + 2 * 1 - 1);
    // The band is twice the viewport (600 × 800), centred on it.
    EXPECT_TRUE(table.isCellVision(QPointF(-250, 0), QSizeF(100, 30)));
    // In numbers the band runs from -300 to 900 across and from -400 to 1200 down. A cell from
    // -420 to -320 ends before it, and one that starts at 1200 just misses it.
    EXPECT_FALSE(table.isCellVision(QPointF(-420, 0), QSizeF(100, 30)));
    EXPECT_FALSE(table.isCellVision(QPointF(0, 1200), QSizeF(100, 30)));
    EXPECT_TRUE(table.isCellVision(QPointF(0, 1150), QSizeF(100, 30)));
}

// A frame asking nothing new of the table lays out nothing; a typed key, a
// moved caret and a narrower view each reach the cells.
TEST(TableBlock, UnchangedFramesKeepTheCellLayoutsAndChangesReachThem)
{
    ControllerFixture f(QLatin1Char('[') + tableJson({{"ab", "c"}, {"d", "ef"}}) + QLatin1Char(']'));
    // Fetched anew at each use, as an edit may replace what a cell holds. The painter's revision()
    // shows whether the text was laid out again.
    const auto painterOf = [&](size_t row, size_t col) {
        return tableAt(f, 0).cells[row][col]->asText()->textPainter();
    };
    f.frame();
    ASSERT_TRUE(painterOf(0, 0) && painterOf(1, 1));
    // The first frame has laid out the cells, so their revisions can serve as the baseline for the
    // frames that follow.
    const quint64 first = painterOf(0, 0)->revision();
    const quint64 last = painterOf(1, 1)->revision();
    f.frame();
    EXPECT_EQ(painterOf(0, 0)->revision(), first);
    EXPECT_EQ(painterOf(1, 1)->revision(), last);

    // "ef" starts at 7, after "ab", "c" and "d" with their separators, so the caret goes to 9,
    // behind the "f".
    f.caret(0, TableBaseCell::of(tableAt(f, 0).cells[1][1].get())->offset + 2);
    f.type(QStringLiteral("g"));
    f.frame();
    EXPECT_EQ(texts(blockJson(f, 0))[1][1], "efg");
    ASSERT_TRUE(painterOf(1, 1));
    EXPECT_EQ(painterOf(1, 1)->plainText(), "efg");
    // The table's last offset must fall at the end of the longer text, which shows that the run of
    // offsets has grown along with the cell.
    EXPECT_EQ(tableAt(f, 0).cellAt(tableAt(f, 0).length())->localOffset, 3);

    const double wide = tableAt(f, 0).blockWidth;
    f.surface.resize(400, 800);
    f.frame();
    EXPECT_LT(tableAt(f, 0).blockWidth, wide);
    // The narrower view reaches a cell that nobody typed in, because its available width has
    // changed.
    EXPECT_NE(painterOf(0, 0)->revision(), first);
}

TEST(TableBlock, EmptyTableAnswersNothing)
{
    ControllerFixture f(QStringLiteral(R"([{"type":"table","level":0,"rows":[]}])"));
    TableBlock &table = tableAt(f, 0);
    EXPECT_EQ(table.length(), 0);
    EXPECT_TRUE(table.isEmpty());
    // A position still comes back, at offset 0, so it can be dereferenced even for a table without
    // cells. Asking for a cell gives null instead.
    EXPECT_EQ(table.getPositionForOffset(QPointF(10, 10))->offset, 0);
    EXPECT_TRUE(table.getBoxesForSelection(0, 3).empty());
    EXPECT_FALSE(table.getCell(0, 0));
}

TEST(TableBlock, NarrowTableFillsTheBlockAndHitsTheCellUnderThePoint)
{
    ControllerFixture f(QLatin1Char('[') + tableJson({{"ab", ""}, {"c", "def"}}) + QLatin1Char(']'));
    TableBlock &table = tableAt(f, 0);
    // The columns are widened until they fill the block, so nothing is left to scroll. With texts
    // this short both end up equally wide.
    EXPECT_DOUBLE_EQ(table.tableRealWidth(), table.blockWidth);
    EXPECT_DOUBLE_EQ(table.maxScrollExtent(), 0);
    EXPECT_DOUBLE_EQ(table.colWidths[0], table.colWidths[1]);
    EXPECT_DOUBLE_EQ(table.blockHeight, table.rowHeights[0] + table.rowHeights[1] + 12 + 20);
    // Right of "def" in the second row's second cell: its end, offset 9.
    const QPointF point(table.colWidths[0] + table.colWidths[1] - 5, table.getRowTop(1) + table.rowHeights[1] / 2);
    EXPECT_EQ(table.getPositionForOffset(point)->offset, 9);
    // Above the grid falls in row 0, below it in the last row.
    EXPECT_EQ(table.cellAt(table.getPositionForOffset(QPointF(5, -50))->offset)->row, 0);
    EXPECT_EQ(table.cellAt(table.getPositionForOffset(QPointF(5, 5000))->offset)->row, 1);
}

TEST(TableBlock, WideTableScrollsToKeepTheCaretColumnInView)
{
    const QString wide = QStringLiteral("很长的单元格内容需要更宽的列");
    ControllerFixture f(QLatin1Char('[') + tableJson({{wide, wide, wide, wide, wide}}) + QLatin1Char(']'));
    TableBlock &table = tableAt(f, 0);
    ASSERT_GT(table.tableRealWidth(), table.blockWidth);
    // The scroll offset is clamped at both ends: an overshoot stops at 0 or at the part of the
    // table's width that does not fit into the block.
    table.scrollHorizontal(-100);
    EXPECT_DOUBLE_EQ(table.horizontalOffset(), 0);
    table.scrollHorizontal(1e6);
    EXPECT_DOUBLE_EQ(table.horizontalOffset(), table.tableRealWidth() - table.blockWidth);
    // Returns to the left end, so that showing the third column has to scroll to the right.
    table.scrollHorizontal(-1e6);
    const qint64 third = TableBaseCell::of(table.cells[0][2].get())->offset;
    table.scrollToShowCellPosition(third);
    // The right edge of the column as seen in the block: its place in the full table less what is
    // scrolled away. Scrolling stops when that edge is 8 px inside the block.
    const double right = table.getColLeft(2) + table.colWidths[2] - table.horizontalOffset();
    EXPECT_NEAR(right, table.blockWidth - 8, 0.01);
    // Back to the first column: its left edge 8 px inside, clamped at 0.
    table.scrollToShowCellPosition(0);
    EXPECT_DOUBLE_EQ(table.horizontalOffset(), 0);
    // A caret moved into a hidden column brings it into view.
    f.caret(0, TableBaseCell::of(table.cells[0][4].get())->offset + 1);
    f.controller.scrollToCursorPositionHorizontal();
    // The fifth column is the last one, so showing it takes the largest scroll offset.
    EXPECT_DOUBLE_EQ(table.horizontalOffset(), table.maxScrollExtent());
    // The scroll-bar strip belongs to the table only while it can scroll.
    EXPECT_TRUE(table.isOnScrollBar(QPointF(10, table.blockHeight - 5)));
    // The strip is a narrow one at the bottom: 5 px above the lower edge is on it, 20 px above is
    // not.
    EXPECT_FALSE(table.isOnScrollBar(QPointF(10, table.blockHeight - 20)));
}

TEST(TableEditing, AddTableReplacesAnEmptyParagraphOrFollowsAFullOne)
{
    // The caret is at the start of the paragraph in both rounds. Whether the paragraph holds text
    // decides if the table takes its place or goes below it.
    for (const bool empty : {true, false}) {
        ControllerFixture f(empty ? QStringLiteral("[" T("") "]") : QStringLiteral("[" T("前文") "]"));
        f.caret(0, 0);
        f.controller.addTable(4, 3);
        const size_t index = empty ? 0 : 1;
        ASSERT_EQ(base::parseJson(f.json()).size(), empty ? 1u : 2u);
        // Four rows of three null strings, which compare equal to the empty texts of the new
        // cells.
        EXPECT_EQ(texts(blockJson(f, index)), std::vector<std::vector<QString>>(4, std::vector<QString>(3)));
        if (!empty)
            EXPECT_EQ(PryxElement::parseJson(blockJson(f, 0))->getText(), QStringLiteral("前文"));
        EXPECT_EQ(f.caretBlock(), int(index));
        EXPECT_EQ(f.caretOffset(), 0);
        // Typing lands in the first cell.
        f.type(QStringLiteral("表"));
        EXPECT_EQ(texts(blockJson(f, index))[0][0], "表");
    }
}

TEST(TableEditing, SizesBeyondTheBoundsAreCutWithAMessage)
{
    ControllerFixture f(QStringLiteral("[" T("") "]"));
    QStringList messages;
    // Collects the messages, so that their number can be checked as well as their wording.
    f.controller.setToastSink([&](const QString &m) { messages << m; });
    f.caret(0, 0);
    f.controller.addTable(1, 2000);
    // 2000 columns are cut to 200, while the single row is within the bounds and stays as asked.
    EXPECT_EQ(texts(blockJson(f, 0))[0].size(), 200u);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], QStringLiteral("表格最多 1000 行、200 列，已按上限调整"));
    // Resizing obeys the same limits as inserting: 9999 rows become 1000, and a second message is
    // sent.
    f.controller.adjustTable(tableAt(f, 0), 9999, 1);
    EXPECT_EQ(texts(blockJson(f, 0)).size(), 1000u);
    EXPECT_EQ(texts(blockJson(f, 0))[0].size(), 1u);
    EXPECT_EQ(messages.size(), 2);
    // A size within the bounds is applied without a message, so the count stays at two.
    f.controller.adjustTable(tableAt(f, 0), 2, 2);
    EXPECT_EQ(messages.size(), 2);
}

TEST(TableEditing, RowAndColumnEditsMoveTheAlignments)
{
    // The alignments are keyed by the column index as a string. A column without a key has no
    // alignment.
    const QString aligned = QStringLiteral(R"({"0":"left","1":"center","2":"right"})");
    struct Case
    {
        const char *name;
        // The commands take no position; they work on the cell that holds the caret, here row 0,
        // column 1.
        std::function<void(YsEditController &)> edit;
        // The keys have to move with their columns. Deleting column 1 drops "center" and turns key
        // 2 into 1. A column inserted at 1 turns key 1 into 2 and 2 into 3 and gets no key itself.
        // Row edits leave the map as it was.
        const char *alignments;
        std::vector<std::vector<QString>> cells;
    } cases[] = {
        {"delete column 1",
         [](YsEditController &c) { c.deleteTableCol(); },
         R"({"0":"left","1":"right"})",
         {{"c00", "c02"}, {"c10", "c12"}}},
        {"column left of 1",
         [](YsEditController &c) { c.addTableColOnPrevious(); },
         R"({"0":"left","2":"center","3":"right"})",
         {{"c00", "", "c01", "c02"}, {"c10", "", "c11", "c12"}}},
        {"column right of 1",
         [](YsEditController &c) { c.addTableColOnNext(); },
         R"({"0":"left","1":"center","3":"right"})",
         {{"c00", "c01", "", "c02"}, {"c10", "c11", "", "c12"}}},
        {"row below",
         [](YsEditController &c) { c.addTableRowOnNext(); },
         R"({"0":"left","1":"center","2":"right"})",
         {{"c00", "c01", "c02"}, {"", "", ""}, {"c10", "c11", "c12"}}},
        {"row above",
         [](YsEditController &c) { c.addTableRowOnPrevious(); },
         R"({"0":"left","1":"center","2":"right"})",
         {{"", "", ""}, {"c00", "c01", "c02"}, {"c10", "c11", "c12"}}},
        {"delete row",
         [](YsEditController &c) { c.deleteTableRow(); },
         R"({"0":"left","1":"center","2":"right"})",
         {{"c10", "c11", "c12"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<QString>> rows{{"c00", "c01", "c02"}, {"c10", "c11", "c12"}};
        ControllerFixture f(QLatin1Char('[') + tableJson(rows, aligned) + QLatin1Char(']'));
        // The caret in row 0, column 1.
        f.caret(0, TableBaseCell::of(tableAt(f, 0).cells[0][1].get())->offset + 1);
        c.edit(f.controller);
        const base::Json table = blockJson(f, 0);
        // Compared as text, so a key that was left behind shows up as well as one that is missing.
        EXPECT_EQ(table["alignments"].dump(), c.alignments);
        EXPECT_EQ(texts(table), c.cells);
        // A command reports a single change, even when it touches both the cells and the
        // alignments.
        EXPECT_EQ(f.contentChanges, 1);
    }
}

TEST(TableEditing, TheCaretStaysInItsCellOrMovesIntoTheNewOne)
{
    ControllerFixture f(QLatin1Char('[') + grid(4, 2) + QLatin1Char(']'));
    f.caret(0, TableBaseCell::of(tableAt(f, 0).cells[3][0].get())->offset + 2);
    // The new column goes to the right of the caret, so the caret keeps its row, its column and
    // its cell.
    f.controller.addTableColOnNext();
    EXPECT_EQ(texts(blockJson(f, 0))[0], (std::vector<QString>{"c00", "", "c01"}));
    auto &cursor = *f.controller.ysTree().cursor;
    EXPECT_EQ(cursor.getRow(), 3);
    EXPECT_EQ(cursor.getCol(), 0);
    f.controller.addTableRowOnPrevious();
    // The row with "c30" is now row 4. The caret's row number is still 3, because it has moved
    // into the new, empty row.
    EXPECT_EQ(f.controller.ysTree().cursor->getRow(), 3);
    EXPECT_EQ(texts(blockJson(f, 0))[3], (std::vector<QString>{"", "", ""}));
}

TEST(TableEditing, DeletingTheOnlyRowOrColumnRemovesTheTable)
{
    for (const bool row : {true, false}) {
        // One row of three cells or one column of three, so that a single deletion would leave a
        // table without cells.
        ControllerFixture f(QLatin1Char('[') + (row ? grid(1, 3) : grid(3, 1)) + QLatin1Char(']'));
        f.caret(0, 1);
        row ? f.controller.deleteTableRow() : f.controller.deleteTableCol();
        EXPECT_EQ(blockJson(f, 0)["type"], "text");
        // The caret has to change its kind, as a table caret would name a cell that no longer
        // exists.
        EXPECT_EQ(f.controller.ysTree().cursor->kind(), YsCursorKind::text);
    }
}

TEST(TableEditing, ShrinkingAwayTheCaretCellLeavesNoCaret)
{
    ControllerFixture f(QLatin1Char('[') + grid(3, 3) + QLatin1Char(']'));
    // The bottom right cell, which shrinking to 2 × 2 cuts off.
    f.caret(0, TableBaseCell::of(tableAt(f, 0).cells[2][2].get())->offset);
    f.controller.adjustTable(tableAt(f, 0), 2, 2);
    EXPECT_EQ(texts(blockJson(f, 0)), (std::vector<std::vector<QString>>{{"c00", "c01"}, {"c10", "c11"}}));
    // No other cell is chosen in place of the lost one.
    EXPECT_FALSE(f.controller.cursorState().cursorPosition());
    // A size of zero rows removes the table, and a text block stands in its place.
    f.controller.adjustTable(tableAt(f, 0), 0, 2);
    EXPECT_EQ(blockJson(f, 0)["type"], "text");
}

// Turns a position inside a cell into an offset of block 0, so the table has to be the first
// block. In a 3 × 3 grid local offset 2 of (2, 0) gives 24 + 2 = 26. The indices are not checked,
// so the cell must exist.
qint64 offsetOf(ControllerFixture &f, qint64 row, qint64 col, qint64 local)
{
    return TableBaseCell::of(tableAt(f, 0).cells[size_t(row)][size_t(col)].get())->offset + local;
}

TEST(TableEditing, SelectionFromTopRightToBottomLeftVisitsTheRowsBetweenWhole)
{
    ControllerFixture f(QLatin1Char('[') + grid(3, 3) + QLatin1Char(']'));
    // Starts behind the "c" of "c02" and ends behind the "c2" of "c20". The column goes down from
    // 2 to 0, yet the start comes first, since the selection follows reading order.
    f.select(0, offsetOf(f, 0, 2, 1), 0, offsetOf(f, 2, 0, 2));
    std::vector<std::pair<qint64, qint64>> visited;
    YsTable(f.controller.ysTree(), 0)
        .visitSelectCell(f.controller.ysTree().getSelectBlockIndex(),
                         [&](qint64 r, qint64 c) { visited.emplace_back(r, c); });
    // A rectangle between columns 0 and 2 would take in all nine cells. Reading order leaves out
    // (0, 0) and (0, 1) before the start and (2, 1) and (2, 2) behind the end.
    EXPECT_EQ(visited, (std::vector<std::pair<qint64, qint64>>{{0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}}));
    // Deleting it clears the middle row and cuts both end cells.
    f.controller.deleteSelectRange();
    // The end cells keep what lies outside the selection: the "c" of "c02" and the "0" of "c20".
    // No row is removed, not even the one that was emptied.
    EXPECT_EQ(texts(blockJson(f, 0)),
              (std::vector<std::vector<QString>>{{"c00", "c01", "c"}, {"", "", ""}, {"0", "c21", "c22"}}));
    // The caret is left where the selection began, not in its last cell.
    EXPECT_EQ(f.controller.ysTree().cursor->getRow(), 0);
    EXPECT_EQ(f.controller.ysTree().cursor->getCol(), 2);
}

TEST(TableEditing, ASelectionOverSeveralBlocksEmptiesCellsAndKeepsTheTables)
{
    {
        ControllerFixture f(QLatin1Char('[') + grid(3, 2) + QStringLiteral("," T("后文段落") "]"));
        // From behind the "c" of "c10" to behind "后文" in the paragraph.
        f.select(0, offsetOf(f, 1, 0, 1), 1, 2);
        f.controller.deleteSelectRange();
        const auto json = base::parseJson(f.json());
        // The blocks stay apart: what remains of the paragraph is not pulled into the table's last
        // cell.
        ASSERT_EQ(json.size(), 2u);
        EXPECT_EQ(texts(json[0]), (std::vector<std::vector<QString>>{{"c00", "c01"}, {"c", ""}, {"", ""}}));
        EXPECT_EQ(PryxElement::parseJson(json[1])->getText(), QStringLiteral("段落"));
    }
    // Table to table: the paragraph between goes, both tables stay.
    ControllerFixture f(QLatin1Char('[') + grid(3, 2) + QStringLiteral("," T("中间") ",") + grid(2, 2, "d")
                        + QLatin1Char(']'));
    // The second table's cells are "d00", "d01", "d10", "d11": (1, 1) starts at 12.
    f.select(0, offsetOf(f, 1, 0, 1), 2, 12 + 1);
    f.controller.deleteSelectRange();
    const auto json = base::parseJson(f.json());
    // Three blocks become two, because the paragraph lay wholly inside the selection.
    ASSERT_EQ(json.size(), 2u);
    EXPECT_EQ(texts(json[0]), (std::vector<std::vector<QString>>{{"c00", "c01"}, {"c", ""}, {"", ""}}));
    // Just the first character of "d11" was selected, so "11" stays, while the cells before it are
    // emptied.
    EXPECT_EQ(texts(json[1]), (std::vector<std::vector<QString>>{{"", ""}, {"", "11"}}));
}

TEST(TableEditing, AlignmentCoversTheSelectedColumns)
{
    ControllerFixture f(QLatin1Char('[') + grid(3, 4) + QLatin1Char(']'));
    f.caret(0, offsetOf(f, 1, 2, 0));
    // With the caret alone, the column of its cell is meant, here column 2.
    f.controller.setTableAlignment(tableAt(f, 0), QStringLiteral("center"));
    EXPECT_EQ(blockJson(f, 0)["alignments"].dump(), R"({"2":"center"})");
    f.select(0, offsetOf(f, 0, 1, 0), 0, offsetOf(f, 2, 3, 1));
    f.controller.setTableAlignment(tableAt(f, 0), QStringLiteral("right"));
    // The selection spans columns 1 to 3, so the "center" of column 2 is overwritten, and column 0
    // stays without a key.
    EXPECT_EQ(blockJson(f, 0)["alignments"].dump(), R"({"1":"right","2":"right","3":"right"})");
    // The cells follow their column's alignment when laid out.
    f.frame();
    auto *cell = TextTableCell::of(tableAt(f, 0).cells[0][3].get());
    EXPECT_EQ(cell->textElement->alignment, QStringLiteral("right"));
}

// Makes loose blocks like those a paste hands over. They are created for the host but do not enter
// its document until insertContent() is called.
std::vector<ZoltBlockPtr> blocksOf(BlockHost &host, const QString &json)
{
    std::vector<ZoltBlockPtr> out;
    for (const auto &item : base::parseJson(json))
        out.push_back(createZoltBlock(host, PryxElement::parseJson(item)));
    return out;
}

TEST(TableEditing, PastingTwoParagraphsGrowsTheTableDownwards)
{
    ControllerFixture f(QLatin1Char('[') + grid(3, 3) + QLatin1Char(']'));
    f.caret(0, offsetOf(f, 2, 1, 0));
    // Several paragraphs go down the column, one to a cell, beginning at the caret. "甲" takes the
    // place of "c21", and "乙" needs a row 3, which is added with empty cells beside it.
    f.controller.insertContent(blocksOf(f.controller, QStringLiteral("[" T("甲") "," T("乙") "]")), {});
    EXPECT_EQ(texts(blockJson(f, 0)),
              (std::vector<std::vector<QString>>{
                  {"c00", "c01", "c02"}, {"c10", "c11", "c12"}, {"c20", "甲", "c22"}, {"", "乙", ""}}));
    EXPECT_EQ(f.controller.ysTree().cursor->getRow(), 2);
    EXPECT_EQ(f.controller.ysTree().cursor->getCol(), 1);
    // The caret stays in the first cell that was filled, at its start.
    EXPECT_EQ(f.controller.ysTree().cursor->getTextOffset(), 0);
}

TEST(TableEditing, PastingAWiderTableGrowsTheTableToTheRight)
{
    ControllerFixture f(QLatin1Char('[') + grid(3, 3) + QLatin1Char(']'));
    f.caret(0, offsetOf(f, 1, 1, 0));
    // From (1, 1) the 2 × 4 table reaches to row 2 and column 4. Two columns have to be added and
    // no row, and the old texts it covers are replaced.
    f.controller.insertContent(
        blocksOf(f.controller, QLatin1Char('[') + grid(2, 4, QStringLiteral("p")) + QLatin1Char(']')), {});
    EXPECT_EQ(texts(blockJson(f, 0)), (std::vector<std::vector<QString>>{{"c00", "c01", "c02", "", ""},
                                                                         {"c10", "p00", "p01", "p02", "p03"},
                                                                         {"c20", "p10", "p11", "p12", "p13"}}));
}

TEST(TableEditing, PastingOneParagraphInsertsItsTextAtTheCaret)
{
    ControllerFixture f(QLatin1Char('[') + grid(1, 2) + QLatin1Char(']'));
    f.caret(0, offsetOf(f, 0, 1, 1));
    // A single paragraph goes in as running text between the cell's own characters, where several
    // paragraphs would replace whole cells.
    f.controller.insertContent(blocksOf(f.controller, QStringLiteral("[" T("XY") "]")), {});
    EXPECT_EQ(texts(blockJson(f, 0))[0], (std::vector<QString>{"c00", "cXY01"}));
    // The old local offset 1 plus the two pasted characters.
    EXPECT_EQ(f.caretOffset(), offsetOf(f, 0, 1, 3));
}

TEST(TableEditing, EnterAndDeletionStayInsideTheCell)
{
    ControllerFixture f(QLatin1Char('[') + grid(2, 2) + QLatin1Char(']'));
    f.caret(0, offsetOf(f, 1, 0, 0));
    // The argument true deletes backwards, false forwards. At the start of a cell the backward
    // deletion must not reach into the cell before it.
    f.controller.deleteInput(true);
    EXPECT_EQ(texts(blockJson(f, 0))[0][1], "c01");
    f.caret(0, offsetOf(f, 1, 0, 3));
    // At the end of the cell the forward deletion stops at the border in the same way.
    f.controller.deleteInput(false);
    EXPECT_EQ(texts(blockJson(f, 0))[1][0], "c10");
    f.controller.deleteInput(true);
    EXPECT_EQ(texts(blockJson(f, 0))[1][0], "c1");
    // Enter puts a line break into the cell's text instead of splitting a block, and the caret
    // goes behind it, to local offset 3.
    f.controller.enter();
    EXPECT_EQ(texts(blockJson(f, 0))[1][0], "c1\n");
    EXPECT_EQ(f.caretOffset(), offsetOf(f, 1, 0, 3));
    // The shown cell follows its map; the others keep their blocks.
    const ZoltBlock *kept = tableAt(f, 0).cells[0][0].get();
    f.type(QStringLiteral("x"));
    EXPECT_EQ(tableAt(f, 0).cells[1][0]->element()->getText(), QStringLiteral("c1\nx"));
    // Compared by address, so a block that was rebuilt for a cell nobody edited would fail here.
    EXPECT_EQ(tableAt(f, 0).cells[0][0].get(), kept);
    // The texts have 3, 3, 4 and 3 characters, with a separator after all but the last.
    EXPECT_EQ(tableAt(f, 0).length(), 3 + 1 + 3 + 1 + 4 + 1 + 3);
    // Undo brings the cell back.
    f.clock.advanceMs(1000);
    // Takes back the typed "x" alone; the line break entered before it stays.
    f.controller.undo();
    EXPECT_EQ(texts(blockJson(f, 0))[1][0], "c1\n");
}

TEST(TableEditing, BackspaceAfterATableGoesToTheEndOfItsLastCell)
{
    ControllerFixture f(QLatin1Char('[') + grid(1, 2) + QStringLiteral("," T("后文") "]"));
    f.caret(1, 0);
    // Backspace in front of the paragraph moves the caret into the table and removes no block.
    f.controller.deleteInput(true);
    EXPECT_EQ(f.caretBlock(), 0);
    EXPECT_EQ(f.caretOffset(), offsetOf(f, 0, 1, 3));
    EXPECT_EQ(base::parseJson(f.json()).size(), 2u);
}

// A picture as a string literal, to be joined with T() and the raw strings around it. It names no
// shown size, so that is left to the block.
#define IMG R"({"type":"image","level":0,"id":"a","width":40,"height":20})"

// Each block answers its own kind: a table, a text cell, an image cell, a
// paragraph; a missing block answers none.
TEST(TableBlock, BlocksAnswerTheirKindWithoutACast)
{
    ControllerFixture f(
        QStringLiteral(R"([)" T("p") R"(,{"type":"table","level":0,"rows":[[)" T("a") "," IMG R"(]]}])"));
    ZoltBlock *paragraph = f.controller.blockManager().blocks[0].get();
    ZoltBlock *table = f.controller.blockManager().blocks[1].get();
    ZoltBlock *text = tableAt(f, 1).cells[0][0].get();
    ZoltBlock *image = tableAt(f, 1).cells[0][1].get();
    struct Case
    {
        const char *name;
        ZoltBlock *block;
        // The expected answers of the four lookups. Both kinds of cell answer as TableBaseCell and
        // as their own type, but not as a table.
        bool table, cell, textCell, imageCell;
    } cases[] = {
        {"paragraph", paragraph, false, false, false, false}, {"table", table, true, false, false, false},
        {"text cell", text, false, true, true, false},        {"image cell", image, false, true, false, true},
        {"no block", nullptr, false, false, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TableBlock::of(c.block) != nullptr, c.table) << c.name;
        EXPECT_EQ(TableBaseCell::of(c.block) != nullptr, c.cell) << c.name;
        EXPECT_EQ(TextTableCell::of(c.block) != nullptr, c.textCell) << c.name;
        EXPECT_EQ(ImageTableCell::of(c.block) != nullptr, c.imageCell) << c.name;
        // The lookup through a const pointer gets the same blocks, null included.
        EXPECT_EQ(TableBlock::of(static_cast<const ZoltBlock *>(c.block)) != nullptr, c.table) << c.name;
    }
    EXPECT_EQ(TextTableCell::of(text), text);
    // A cell also leads back to the table that holds it.
    EXPECT_EQ(TableBaseCell::of(image)->tableBlock, TableBlock::of(table));
}

TEST(TableEditing, ImageCellsFollowTheColumnAndBecomeTextWhenDeleted)
{
    ControllerFixture f(
        QStringLiteral(R"([{"type":"table","level":0,"alignments":{"1":"right"},"rows":[[)" T("a") "," IMG R"(]]}])"));
    auto *image = ImageTableCell::of(tableAt(f, 0).cells[0][1].get());
    ASSERT_TRUE(image);
    // "a" and its separator take 2 offsets, and the picture counts as a single position.
    EXPECT_EQ(tableAt(f, 0).length(), 2 + 1);
    // Right-aligned inside its cell.
    EXPECT_NEAR(image->imageOrigin().x() + image->showWidth + 2 * ImageBlock::imagePadding, image->width(), 0.5);
    // Its toolbar shows only while the caret is on it.
    f.caret(0, 1);
    EXPECT_FALSE(image->toolbarRect());
    // Offset 1 was the end of "a". The picture's cell has 2, before it, and 3, behind it.
    f.caret(0, 3);
    EXPECT_TRUE(image->toolbarRect());
    f.controller.deleteInput(true);
    // Deleting the picture keeps its cell: it becomes a text cell, and the caret returns to its
    // start, offset 2.
    const base::Json cell = blockJson(f, 0)["rows"][0][1];
    EXPECT_EQ(cell["type"], "text");
    EXPECT_EQ(f.caretOffset(), 2);
    // Pasting an image into a text cell replaces it, the caret after it.
    f.caret(0, 0);
    f.controller.insertContent(blocksOf(f.controller, QStringLiteral("[" IMG "]")), {});
    EXPECT_EQ(blockJson(f, 0)["rows"][0][0]["type"], "image");
    // The picture has taken the place of "a", and 1 is the position behind it.
    EXPECT_EQ(f.caretOffset(), 1);
}

TEST(TableEditing, ACheckItemInACellIsSavedWithTheDocument)
{
    ControllerFixture f(QStringLiteral(
        R"([{"type":"table","level":0,"rows":[[{"type":"text","level":0,"itemType":"check","text":"待办"},)" T(
            "b") "]]}]"));
    auto *cell = TextTableCell::of(tableAt(f, 0).cells[0][0].get());
    // The box must exist before it is toggled; the toggle is called on the cell itself, without a
    // click.
    ASSERT_TRUE(cell && cell->checkBoxRect());
    cell->toggleChecked();
    // Read from the saved document, with false for a missing key, so a tick that lived just in the
    // view would fail.
    EXPECT_TRUE(blockJson(f, 0)["rows"][0][0].value("checked", false));
    EXPECT_EQ(f.contentChanges, 1);
}

TEST(TableEditing, PastedMarkdownTableBecomesATableBlock)
{
    ControllerFixture f(QStringLiteral("[" T("") "]"));
    f.caret(0, 0);
    // The second line is Markdown's delimiter row and must not turn up as a row of cells.
    f.clipboard.textValue = QStringLiteral("| 名称 | 数量 |\n| --- | --- |\n| 苹果 | 3 |\n");
    ZoltEditController::PasteOptions options;
    options.pasteMarkdown = true;
    f.paste(options);
    const auto json = base::parseJson(f.json());
    size_t tables = 0;
    for (const auto &block : json) {
        // Other blocks are passed over, so the test does not depend on whether a paragraph remains
        // beside the table.
        if (block["type"] != "table")
            continue;
        ++tables;
        EXPECT_EQ(texts(block), (std::vector<std::vector<QString>>{{"名称", "数量"}, {"苹果", "3"}}));
    }
    EXPECT_EQ(tables, 1u) << f.json().toStdString();
    // The editor's own list of blocks must hold a table as well, not just the saved JSON.
    EXPECT_TRUE(std::any_of(f.controller.blockManager().blocks.begin(), f.controller.blockManager().blocks.end(),
                            [](const ZoltBlockPtr &b) { return TableBlock::of(b.get()); }));
}

TEST(TableEditing, ComposingTextShowsUnderlinedInItsCell)
{
    ControllerFixture f(QLatin1Char('[') + grid(1, 2) + QLatin1Char(']'));
    f.caret(0, offsetOf(f, 0, 1, 1));
    // The five letters are all marked as composing, which means that the input method may still
    // replace them.
    f.controller.onInputComposing(TextEditingValue{QStringLiteral("zhong"), {}, TextRange{0, 5}});
    auto *cell = TextTableCell::of(tableAt(f, 0).cells[0][1].get());
    EXPECT_EQ(cell->textElement->getText(), QStringLiteral("czhong01"));
    // "c00" with its separator takes 4 offsets and "czhong01" takes 8, so composing letters count
    // like ordinary text.
    EXPECT_EQ(tableAt(f, 0).length(), 4 + 8);
    // The caret goes behind the composing letters: local offset 1 plus 5.
    EXPECT_EQ(f.caretOffset(), offsetOf(f, 0, 1, 6));
    bool underlined = false;
    // Looks for a run that holds exactly the composing text. The underline is an optional value,
    // and one that is not set counts as false.
    for (const auto &run : cell->textElement->getElements())
        underlined = underlined || (run->text == QStringLiteral("zhong") && run->underline.value_or(false));
    EXPECT_TRUE(underlined);
    // The committed text replaces the composing run in the document.
    f.controller.onInputText(TextEditingValue{QStringLiteral("中"), {}, std::nullopt});
    EXPECT_EQ(texts(blockJson(f, 0))[0][1], QStringLiteral("c中01"));
}

TEST(TableEditing, BoldWithTheCaretAloneFormatsItsWholeCell)
{
    ControllerFixture f(QLatin1Char('[') + grid(1, 2) + QLatin1Char(']'));
    f.caret(0, offsetOf(f, 0, 1, 1));
    // With nothing selected, the format goes to the whole text of the cell, whatever the caret's
    // place in it.
    f.controller.setBold(true);
    const base::Json row = blockJson(f, 0)["rows"][0];
    // The neighbour must lack the key altogether, not merely hold false.
    EXPECT_FALSE(row[0]["children"][0].contains("bold"));
    EXPECT_TRUE(row[1]["children"][0].value("bold", false)) << row.dump();
}

TEST(TableEditing, TabSelectsTheNextCellAndAddsARowAfterTheLast)
{
    ControllerFixture f(QLatin1Char('[') + grid(2, 2) + QLatin1Char(']'));
    f.caret(0, offsetOf(f, 0, 1, 1));
    // In a table the indent command goes to the next cell instead of indenting. From the last cell
    // of row 0 it wraps to (1, 0).
    f.controller.addIndent();
    EXPECT_EQ(f.caretOffset(), offsetOf(f, 1, 0, 3));
    ASSERT_TRUE(f.controller.selection().hasSelect());
    // The selection begins at the start of the cell and the caret is at its end, so all of "c10"
    // is selected and typing would replace it.
    EXPECT_EQ(f.controller.selection().realStart()->textPosition->offset, offsetOf(f, 1, 0, 0));
    f.caret(0, offsetOf(f, 1, 1, 0));
    // No cell follows (1, 1), so a row is added and the caret goes to its first cell.
    f.controller.addIndent();
    EXPECT_EQ(texts(blockJson(f, 0)).size(), 3u);
    EXPECT_EQ(f.caretOffset(), offsetOf(f, 2, 0, 0));
    EXPECT_FALSE(blockJson(f, 0)["rows"][0][0].contains("indent"));
}

TEST(TableEditing, UpAndDownMoveByRowsAndLeaveAtTheEdges)
{
    ControllerFixture f(QStringLiteral("[" T("上方段落") ",") + grid(3, 2) + QStringLiteral("," T("下方段落") "]"));
    // offsetOf() looks in block 0, but here a paragraph comes first and the table is block 1.
    const auto tableOffset = [&](qint64 row, qint64 col, qint64 local) {
        return TableBaseCell::of(dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[1])
                                     .cells[size_t(row)][size_t(col)]
                                     .get())
                   ->offset
               + local;
    };
    const auto go = [&](qint64 row, qint64 col) {
        f.caret(1, tableOffset(row, col, 1));
        f.controller.cursorRecord().updateCursorWindowPosition(*f.controller.cursorState().cursorPosition(),
                                                               f.controller.scrollOffset());
    };
    go(1, 1);
    f.controller.toUp();
    EXPECT_EQ(f.caretBlock(), 1);
    EXPECT_EQ(dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[1]).cellAt(*f.caretOffset())->row, 0);
    EXPECT_EQ(dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[1]).cellAt(*f.caretOffset())->col, 1);
    // The first step kept column 1. From the first row the next step leaves the table for the
    // paragraph above.
    f.controller.toUp();
    EXPECT_EQ(f.caretBlock(), 0);
    go(1, 0);
    f.controller.toDown();
    EXPECT_EQ(dynamic_cast<TableBlock &>(*f.controller.blockManager().blocks[1]).cellAt(*f.caretOffset())->row, 2);
    f.controller.toDown();
    EXPECT_EQ(f.caretBlock(), 2);
}

// One vertical move: the document, the starting position and the place where the caret may end.
// The end is a range, since the exact offset in the new line depends on the widths of the
// characters.
struct VerticalMoveCase
{
    const char *name;
    // Index into the documents of the test: 0 has paragraphs around the table, 1 is a table alone.
    int doc;
    bool up;
    qint64 row, col, local;
    // The block the caret ends in; in the table also its cell and the
    // range its cell-local offset lies in.
    int block;
    // When the caret ends outside the table just maxLocal is checked, against the offset in that
    // block.
    qint64 toRow, toCol, minLocal, maxLocal;
};

TEST(TableEditing, UpAndDownFollowLinesCellsAndTheBlocksAround)
{
    const QString image = QStringLiteral(R"({"type":"image","level":0,"id":"a","width":160,"height":90})");
    // The doubled backslash reaches the JSON as an escaped line break, so some cells have two
    // lines. In the one with "甲" and "乙" the offsets 0 and 1 are on the first line, 2 and 3 on the
    // second.
    const QString docs[] = {
        QStringLiteral("[" T("上方段落") ",")
            + tableJson({{"a0", "b0"}, {QStringLiteral("甲\\n乙"), "b1"}, {"a2", QStringLiteral("末行\\n第二")}})
            + QStringLiteral("," T("下方段落") "]"),
        QStringLiteral(R"([{"type":"table","level":0,"rows":[[)") + image + QStringLiteral(",") + T("x")
            + QStringLiteral("],[") + T("y") + QStringLiteral(",") + T("z") + QStringLiteral("]]}]"),
    };
    // The first case starts at local offset 3, the end of the second line, and may land at 0 or 1
    // on the first. The last four use the table without neighbours: upwards there is nowhere to
    // go, downwards a paragraph is made as block 1, and from a picture the caret does not move.
    const VerticalMoveCase cases[] = {
        {"up from a cell's second line stays in the cell", 0, true, 1, 0, 3, 1, 1, 0, 0, 1},
        {"down from a cell's first line stays in the cell", 0, false, 1, 0, 0, 1, 1, 0, 2, 3},
        {"down from a cell's last line goes to the row below", 0, false, 1, 0, 3, 1, 2, 0, 0, 2},
        {"up from a cell's first line goes to the row above", 0, true, 1, 0, 0, 1, 0, 0, 0, 2},
        {"up in the first row leaves for the block above", 0, true, 0, 1, 1, 0, 0, 0, 0, 4},
        {"down in the last row leaves even from an upper line", 0, false, 2, 1, 0, 2, 0, 0, 0, 4},
        {"up in the first row of the first block stays", 1, true, 0, 1, 1, 0, 0, 1, 1, 1},
        {"down in the last row of the last block opens a paragraph below", 1, false, 1, 0, 1, 1, 0, 0, 0, 0},
        {"up on an image cell does nothing", 1, true, 0, 0, 1, 0, 0, 0, 1, 1},
        {"down on an image cell does nothing", 1, false, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f(docs[c.doc]);
        // The table follows a paragraph in the first document and is the first block of the
        // second.
        const size_t tableIndex = c.doc == 0 ? 1 : 0;
        const auto cellOffset = [&](qint64 row, qint64 col) {
            return TableBaseCell::of(tableAt(f, tableIndex).cells[size_t(row)][size_t(col)].get())->offset;
        };
        f.caret(qint64(tableIndex), cellOffset(c.row, c.col) + c.local);
        f.controller.cursorRecord().updateCursorWindowPosition(*f.controller.cursorState().cursorPosition(),
                                                               f.controller.scrollOffset());
        c.up ? f.controller.toUp() : f.controller.toDown();
        ASSERT_EQ(f.caretBlock(), c.block);
        // In a paragraph there is no cell to compare, so its offset is checked against the upper
        // limit, such as 4 for the four characters of "上方段落".
        if (size_t(c.block) != tableIndex) {
            EXPECT_LE(*f.caretOffset(), c.maxLocal);
            continue;
        }
        const auto at = tableAt(f, tableIndex).cellAt(*f.caretOffset());
        ASSERT_TRUE(at);
        EXPECT_EQ(at->row, c.toRow);
        EXPECT_EQ(at->col, c.toCol);
        EXPECT_GE(at->localOffset, c.minLocal);
        EXPECT_LE(at->localOffset, c.maxLocal);
    }
}

TEST(TableBlock, AnImageCellsCaretStandsBesideItsAlignedImage)
{
    const QString image = QStringLiteral(R"({"type":"image","level":0,"id":"a","width":80,"height":45})");
    // Three equal pictures, so the columns differ in their alignment alone: none, centre and
    // right.
    const QString row = QStringLiteral("[") + image + "," + image + "," + image + "]";
    ControllerFixture f(QStringLiteral(R"([{"type":"table","level":0,"alignments":{"1":"center","2":"right"},"rows":[)")
                        + row + "]}]");
    TableBlock &table = tableAt(f, 0);
    for (qint64 col = 0; col < 3; ++col) {
        const auto *cell = ImageTableCell::of(table.cells[0][size_t(col)].get());
        ASSERT_TRUE(cell);
        ASSERT_GT(cell->width(), cell->showWidth + 20) << "the image must leave room to align in";
        // The width that the picture leaves free lies to its right, on both sides or to its left.
        // With 60 px to spare the three columns would start at 0, 30 and 60.
        const double room = cell->width() - cell->showWidth;
        const double boxLeft = col == 0 ? 0 : col == 1 ? room / 2 : room;
        // 0 is the caret before the picture, 1 the one behind it, further right by the shown
        // width.
        for (const qint64 offset : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "column " << col << " offset " << offset);
            // The cell takes a local offset and answers in its own coordinates. The table takes
            // the offset in the block and answers relative to its own top, which is why that top
            // is subtracted from the cell's origin below.
            const QRectF caret = cell->getCursorRect(TextPosition{offset});
            EXPECT_DOUBLE_EQ(caret.left(), boxLeft + 3 + (offset ? cell->showWidth : 0));
            EXPECT_DOUBLE_EQ(caret.top(), 4);
            EXPECT_DOUBLE_EQ(caret.width(), 1);
            EXPECT_DOUBLE_EQ(caret.height(), cell->showHeight);
            // The table places the cell's caret at the cell's origin.
            EXPECT_EQ(table.getCursorRect(TextPosition{cell->offset + offset}),
                      caret.translated(table.cellContentOrigin(0, col) - QPointF(0, table.top)));
        }
    }
}

// Where the check box is, in a paragraph or in a cell, and whether the document may be edited.
struct CheckClickCase
{
    const char *name;
    bool inCell;
    bool editable;
};

TEST(TableEditing, ClickingACheckBoxTogglesItOnceAndUndoes)
{
    const QString check = QStringLiteral(R"({"type":"text","level":0,"itemType":"check","text":"待办"})");
    const CheckClickCase cases[] = {
        {"paragraph", false, true},
        {"cell", true, true},
        {"read-only paragraph", false, false},
        {"read-only cell", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f(QStringLiteral("[" T("段落") ",") + check
                            + QStringLiteral(R"(,{"type":"table","level":0,"rows":[[)") + check
                            + QStringLiteral("," T("b") "]]}]"));
        // A document that cannot be edited can still be ticked: the checks of the plain click are
        // the same for both.
        f.controller.setEditable(c.editable);
        f.caret(0, 1);
        const auto checked = [&] {
            const base::Json doc = base::parseJson(f.json());
            // Block 1 is the paragraph with a box, block 2 the table with one in its first cell.
            // An item that was not ticked yet may lack the key, which reads as false.
            return (c.inCell ? doc[2]["rows"][0][0] : doc[1]).value("checked", false);
        };
        TableBlock &table = tableAt(f, 2);
        const auto *box = c.inCell ? dynamic_cast<TextBlock *>(table.cells[0][0].get())
                                   : dynamic_cast<TextBlock *>(f.controller.blockManager().blocks[1].get());
        ASSERT_TRUE(box && box->checkBoxRect());
        // The box's rectangle is local to its block. cellContentOrigin() already includes the
        // table's top, while a paragraph has to add its own.
        const QPointF origin = c.inCell ? table.cellContentOrigin(0, 0)
                                        : QPointF(0, f.controller.blockManager().blocks[1]->top);
        const QPointF at = origin + box->checkBoxRect()->center() + QPointF(20, 20 - f.controller.scrollOffset());
        // Press and release can be at different points. The move between them still has the button
        // down, the release has none.
        const auto click = [&](QPointF down, QPointF up) {
            f.controller.onMouseEvent(PointerEvent{PointerKind::press, down, 1});
            f.controller.onMouseEvent(PointerEvent{PointerKind::move, up, 1});
            f.controller.onMouseEvent(PointerEvent{PointerKind::release, up, 0});
            f.frame();
        };
        // Released away from the box: nothing, as with any button.
        click(at, at + QPointF(0, 60));
        EXPECT_FALSE(checked());
        click(at, at);
        EXPECT_TRUE(checked());
        // The box takes the click: the caret and selection stay.
        EXPECT_EQ(f.caretBlock(), 0);
        // Still the position set before the clicks, in the first paragraph, which is not the block
        // that was clicked.
        EXPECT_EQ(f.caretOffset(), 1);
        EXPECT_FALSE(f.controller.selection().hasSelect());
        // Undo and the long press are tried in the editable cases.
        if (!c.editable)
            continue;
        f.clock.advanceMs(1000);
        f.controller.undo();
        EXPECT_FALSE(checked());
        // Holding the box long selects no word; the release still ticks it.
        f.controller.onMouseEvent(PointerEvent{PointerKind::press, at, 1});
        // Comes between press and release, while the button is down.
        f.controller.onLongPress();
        f.controller.onMouseEvent(PointerEvent{PointerKind::release, at, 0});
        EXPECT_TRUE(checked());
        EXPECT_FALSE(f.controller.selection().hasSelect());
    }
}

TEST(TableEditing, SelectAllTakesTheCellThenTheDocument)
{
    ControllerFixture f(QStringLiteral("[" T("段落") ",") + grid(2, 2) + QStringLiteral("]"));
    f.caret(1, 4);
    // Offset 4 is the start of "c01", so the first call selects the 3 characters of that cell.
    f.controller.selectAll();
    ASSERT_TRUE(f.controller.selection().hasSelect());
    EXPECT_EQ(f.controller.selection().selectLength(), 3);
    EXPECT_EQ(f.controller.selection().realStart()->textPosition->offset, 4);
    // With the cell already selected, the second call widens the selection to the document, which
    // begins at block 0.
    f.controller.selectAll();
    EXPECT_EQ(f.controller.selection().realStart()->blockIndex, 0);
}

TEST(TableEditing, UndoAndRedoOfAnInsertedTable)
{
    ControllerFixture f(QStringLiteral("[" T("") "]"));
    f.caret(0, 0);
    f.controller.addTable(2, 2);
    f.clock.advanceMs(1000);
    f.controller.undo();
    // The undo has to bring back the empty paragraph whose place the table had taken.
    EXPECT_EQ(f.json(), test::docOf({T("")}));
    f.controller.redo();
    EXPECT_EQ(texts(blockJson(f, 0)).size(), 2u);
}

TEST(TableEditing, TheBlockReadsAlignmentsAndCopiesARectangle)
{
    const QString table = tableJson({{"a", "b"}, {"c", ""}}, QStringLiteral(R"({"1":"center"})"));
    ControllerFixture f(QLatin1Char('[') + table + QLatin1Char(']'));
    EXPECT_EQ(tableAt(f, 0).getColAlignment(1), QStringLiteral("center"));
    // A column without a key answers with no value rather than with a default such as "left".
    EXPECT_FALSE(tableAt(f, 0).getColAlignment(0));
    // Copying a rectangle of cells gives a table of just those cells.
    const auto copy = std::dynamic_pointer_cast<PryxTableElement>(
        tableAt(f, 0).copyElement(TextPosition{offsetOf(f, 0, 1, 0)}, TextPosition{offsetOf(f, 1, 1, 0)}));
    // The copy is column 1 of both rows: "b" and an empty text, joined by a line break. "c" at (1,
    // 0) comes between the two in reading order but lies outside the rectangle, so it is left out.
    ASSERT_TRUE(copy && copy->rows);
    EXPECT_EQ(copy->getText(), QStringLiteral("b\n"));
}

} // namespace
} // namespace editor
