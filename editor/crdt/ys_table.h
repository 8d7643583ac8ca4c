#pragma once

#include "editor/block/zolt_block.h"

#include "crdt/utils/any.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace crdt {
class YArray;
class YMap;
} // namespace crdt

namespace editor {

class YsCursor;
class YsTree;
struct SelectIndex;

// The selected cells of one table: from the selection's start caret (or the
// caret) to its end caret (or the caret).
struct SelectTableIndex
{
    qint64 startRow = 0;
    qint64 startCol = 0;
    qint64 endRow = 0;
    qint64 endCol = 0;
};

// A view of one table block map for the length of one operation; the caret
// it sets is always a new table caret.
class YsTable final
{
public:
    YsTable(YsTree &tree, qint64 blockIndex);

    // rows × columns empty text cells and no "alignments" yet.
    static std::shared_ptr<crdt::YMap> createYsTable(qint64 rows, qint64 columns);
    // A new table at the caret: it replaces an empty text block, else it
    // follows the caret's block.
    static void addTable(YsTree &tree, qint64 rows, qint64 columns);
    // Replaces the block by an empty paragraph, caret at its start.
    static void deleteTable(YsTree &tree, qint64 blockIndex);

    bool isTable() const;
    qint64 rowCount() const;
    qint64 colCount() const;
    std::shared_ptr<crdt::YArray> getRow(qint64 row);
    std::shared_ptr<crdt::YMap> getCellMap(qint64 row, qint64 col) const;

    void addRows(qint64 position, qint64 count);
    void deleteRows(qint64 position, qint64 count);
    void addCols(qint64 position, qint64 count);
    void deleteCols(qint64 position, qint64 count);
    void insertRow(qint64 rowIndex);

    void deleteTableCursor();
    void adjustTable(qint64 rows, qint64 columns);
    void addColOnNext();
    void addColOnPrevious();
    void addRowOnNext();
    void addRowOnPrevious();
    void deleteCol();
    void deleteRow();
    // A none alignment is written as a null value (left).
    void setAlignment(const SelectIndex &range, const std::optional<QString> &alignment);
    std::optional<SelectTableIndex> selectTableIndex() const;
    void visitSelectCell(const SelectIndex &range, const std::function<void(qint64 row, qint64 col)> &visitor);

    // Cell content.
    void insertContent(const std::vector<ZoltBlockPtr> &blocks);
    void deleteCursor(bool toLeft);
    void enter();
    void deleteSingleSelectRange(const YsCursor &endCursor, qint64 endOffset, const YsCursor &startCursor,
                                 qint64 startOffset);
    void setAttribute(const SelectIndex &range, const QString &key, const crdt::Any &value);
    void deleteAttribute(const SelectIndex &range);
    void setItemType(const SelectIndex &range, const QString &itemType);
    void updateCellFormula(qint64 row, qint64 col, qint64 offset, const QString &formula);

    using CellRows = std::vector<std::vector<std::shared_ptr<crdt::YMap>>>;
    static CellRows getTableCellMaps(const ZoltBlock &table);
    static CellRows getContentCellMap(const std::vector<ZoltBlockPtr> &blocks);
    void replaceCursorCells(const CellRows &rows);
    void replaceCursorCell(const std::shared_ptr<crdt::YMap> &cell);
    void insertCursorCellText(const ZoltBlock &textBlock);
    void deleteCellText(qint64 row, qint64 col, qint64 from, qint64 to);
    // The table ends of a selection over several blocks: everything after
    // (or before) the caret's position is emptied; the table stays.
    void deleteFromCursorToEnd(qint64 row, qint64 col, qint64 offset);
    void deleteFromStartToCursor(qint64 row, qint64 col, qint64 offset);
    void clearCell(qint64 row, qint64 col);

private:
    std::shared_ptr<crdt::YArray> rowsArray() const;
    void setCursor(qint64 row, qint64 col, qint64 offset);
    // The caret's row, column and offset when it is in this table.
    struct Caret
    {
        qint64 row = 0;
        qint64 col = 0;
        qint64 offset = 0;
    };
    std::optional<Caret> caret() const;
    void shiftAlignments(qint64 from, qint64 by, qint64 removedUpTo);
    qint64 cellEnd(qint64 row, qint64 col) const;
    void formatCells(const SelectIndex &range, const std::function<void(qint64, qint64, qint64, qint64)> &apply);

    YsTree &_tree;
    qint64 _blockIndex;
    std::shared_ptr<crdt::YMap> _map;
};

} // namespace editor
