#include "editor/crdt/ys_edit_controller.h"

#include "editor/block/table/table_block.h"
#include "editor/block/table/table_limits.h"
#include "editor/crdt/ys_table.h"

#include "crdt/types/y_map.h"

#include <QDebug>

#include <algorithm>

namespace editor {

void YsEditController::showToast(const QString &text)
{
    // Until a page shows toasts, the message goes to the log.
    if (_toast)
        _toast(text);
    else
        qInfo().noquote() << text;
}

void YsEditController::addTable(qint64 rows, qint64 columns)
{
    if (rows <= 0 || columns <= 0)
        return;
    if (TableLimits::clamp(rows, columns))
        showToast(TableLimits::message());
    YsTable::addTable(*_tree, rows, columns);
    pushSelectionAndCaret();
    record();
}

void YsEditController::deleteTable()
{
    if (_tree->cursor) {
        if (const auto index = _tree->cursor->getBlockIndex())
            YsTable(*_tree, *index).deleteTableCursor();
    }
    // The caret goes to the paragraph that took the table's place.
    _tree->applyCursorToEditor();
    record();
}

void YsEditController::setTableAlignment(ZoltBlock &table, const QString &alignment)
{
    const qint64 index = indexOfBlock(table);
    if (index < 0)
        return;
    const SelectIndex range = _tree->getSelectBlockIndex();
    if (range.start < 0 || range.end < 0)
        return;
    YsTable(*_tree, index).setAlignment(range, alignment);
    record();
}

void YsEditController::adjustTable(ZoltBlock &table, qint64 rows, qint64 columns)
{
    const qint64 index = indexOfBlock(table);
    if (index < 0)
        return;
    // 0 rows or columns deletes the table.
    if (rows > 0 && columns > 0 && TableLimits::clamp(rows, columns))
        showToast(TableLimits::message());
    YsTable(*_tree, index).adjustTable(std::max<qint64>(rows, 0), std::max<qint64>(columns, 0));
    record();
}

bool YsEditController::insertRow(ZoltBlock &table, qint64 rowIndex)
{
    const qint64 index = indexOfBlock(table);
    if (index >= 0)
        YsTable(*_tree, index).insertRow(rowIndex);
    record();
    return true;
}

namespace {
template <class Action>
void atCaretTable(YsTree &tree, Action action)
{
    if (!tree.cursor)
        return;
    if (const auto index = tree.cursor->getBlockIndex()) {
        YsTable table(tree, *index);
        action(table);
    }
}
} // namespace

void YsEditController::deleteTableCol()
{
    atCaretTable(*_tree, [](YsTable &t) { t.deleteCol(); });
    record();
}

void YsEditController::deleteTableRow()
{
    atCaretTable(*_tree, [](YsTable &t) { t.deleteRow(); });
    record();
}

void YsEditController::addTableColOnNext()
{
    atCaretTable(*_tree, [](YsTable &t) { t.addColOnNext(); });
    record();
}

void YsEditController::addTableColOnPrevious()
{
    atCaretTable(*_tree, [](YsTable &t) { t.addColOnPrevious(); });
    record();
}

void YsEditController::addTableRowOnNext()
{
    atCaretTable(*_tree, [](YsTable &t) { t.addRowOnNext(); });
    record();
}

void YsEditController::addTableRowOnPrevious()
{
    atCaretTable(*_tree, [](YsTable &t) { t.addRowOnPrevious(); });
    record();
}

bool YsEditController::changeTableCellChecked(ZoltBlock &block, bool checked)
{
    const auto *cell = TableBaseCell::of(&block);
    if (!cell || !cell->tableBlock)
        return false;
    TableBlock &table = *cell->tableBlock;
    const qint64 index = indexOfBlock(table);
    const auto at = table.cellAt(cell->offset);
    if (index >= 0 && at) {
        if (const auto map = YsTable(*_tree, index).getCellMap(at->row, at->col))
            _tree->transact([&](crdt::Transaction &) { map->set(QStringLiteral("checked"), checked); });
    }
    record();
    if (isEditable())
        requestFocus();
    return true;
}

bool YsEditController::currentIsTable() const
{
    const auto &caret = cursorState().cursorPosition();
    return caret && TableBlock::of(caret->block.get());
}

void YsEditController::nextTable(ZoltBlock &block)
{
    auto *table = TableBlock::of(&block);
    const auto &caret = cursorState().cursorPosition();
    if (!table || !caret || !caret->textPosition)
        return;
    const auto here = table->cellAt(caret->textPosition->offset);
    if (!here)
        return;
    qint64 row = here->row, col = here->col + 1;
    if (col >= table->colCount()) {
        col = 0;
        ++row;
    }
    bool added = false;
    if (row >= table->rowCount()) {
        // The tree rebuilds this block's cells before insertRow returns.
        const auto from = table->cellAt(table->getCursorTextOffset());
        if (!from || from->row < 0 || from->row >= table->rowCount())
            return;
        const qint64 index = indexOfBlock(*table);
        if (index < 0)
            return;
        YsTable(*_tree, index).insertRow(from->row + 1);
        added = true;
    }
    const auto target = table->getCell(row, col);
    if (!target)
        return;
    const qint64 start = TableBaseCell::of(target.get())->offset;
    const qint64 end = start + target->length();
    // The caret record needs the block's index and geometry.
    CursorPosition at = table->getCursorPosition(TextPosition{end});
    at.blockIndex = int(indexOfBlock(*table));
    toPosition(at, true);
    CursorPosition first = table->getCursorPosition(TextPosition{start});
    first.blockIndex = at.blockIndex;
    recordSelectStart(first);
    recordSelectEnd(at);
    refreshCursorPosition();
    if (added)
        record();
}

} // namespace editor
