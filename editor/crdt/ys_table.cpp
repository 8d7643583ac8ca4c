#include "editor/crdt/ys_table.h"

#include "crdt/utils/small_pool.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/block/table/table_block.h"
#include "editor/crdt/ys_block.h"
#include "editor/crdt/ys_text.h"
#include "editor/crdt/ys_text_edit.h"
#include "editor/crdt/ys_tree.h"
#include "editor/crdt/ys_tree_ops.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

#include <algorithm>

namespace editor {

namespace {

const QString rowsKey = QStringLiteral("rows");
const QString typeKey = QStringLiteral("type");
const QString textKey = QStringLiteral("text");
const QString alignmentsKey = QStringLiteral("alignments");

QString typeOf(const crdt::YMap &map)
{
    return map.get(typeKey).toString();
}

std::shared_ptr<crdt::YText> textOf(const crdt::YMap &map)
{
    return map.get(textKey).as<crdt::YText>();
}

crdt::AnyList emptyCells(qint64 count)
{
    crdt::AnyList cells;
    for (qint64 i = 0; i < count; ++i)
        cells.push_back(crdt::Any(YsText::createEmptyTextYMap()));
    return cells;
}

std::shared_ptr<crdt::YArray> newRow(crdt::AnyList cells)
{
    auto row = crdt::makePooledShared<crdt::YArray>();
    row->insert(0, cells);
    return row;
}

} // namespace

YsTable::YsTable(YsTree &tree, qint64 blockIndex)
    : _tree(tree), _blockIndex(blockIndex), _map(tree.blockMap(blockIndex))
{
}

std::shared_ptr<crdt::YMap> YsTable::createYsTable(qint64 rows, qint64 columns)
{
    crdt::AnyList rowList;
    for (qint64 r = 0; r < rows; ++r)
        rowList.push_back(crdt::Any(newRow(emptyCells(columns))));
    auto rowArray = crdt::makePooledShared<crdt::YArray>();
    rowArray->insert(0, rowList);
    auto table = YsText::createYMap();
    table->set(typeKey, QStringLiteral("table"));
    table->set(rowsKey, rowArray);
    return table;
}

void YsTable::addTable(YsTree &tree, qint64 rows, qint64 columns)
{
    if (rows <= 0 || columns <= 0 || !tree.cursor)
        return;
    const auto index = tree.cursor->getBlockIndex();
    if (!index)
        return;
    const bool empty = tree.isBlockEmpty(*index);
    const qint64 at = empty ? *index : *index + 1;
    tree.transact([&](crdt::Transaction &) { tree.replaceYsBlock(at, empty ? 1 : 0, {createYsTable(rows, columns)}); });
    tree.cursor = YsCursor::createTableCursor(tree, at, 0, 0, 0);
    tree.applyCursorToEditor();
}

void YsTable::deleteTable(YsTree &tree, qint64 blockIndex)
{
    tree.transact([&](crdt::Transaction &) { tree.replaceYsBlock(blockIndex, 1, {YsText::createEmptyTextYMap()}); });
    tree.cursor = YsCursor::createTextCursor(tree, blockIndex, 0);
}

bool YsTable::isTable() const
{
    return _map && typeOf(*_map) == QLatin1String("table");
}

std::shared_ptr<crdt::YArray> YsTable::rowsArray() const
{
    return _map ? _map->get(rowsKey).as<crdt::YArray>() : nullptr;
}

qint64 YsTable::rowCount() const
{
    const auto rows = rowsArray();
    return rows ? rows->length : 0;
}

qint64 YsTable::colCount() const
{
    const auto rows = rowsArray();
    if (!rows || rows->length == 0)
        return 0;
    const auto first = rows->get(0).as<crdt::YArray>();
    return first ? first->length : 0;
}

std::shared_ptr<crdt::YArray> YsTable::getRow(qint64 row)
{
    auto rows = rowsArray();
    if (!rows && _map) {
        rows = crdt::makePooledShared<crdt::YArray>();
        _map->set(rowsKey, rows);
        rows = rowsArray();
    }
    if (!rows || row < 0 || row >= rows->length)
        return nullptr;
    return rows->get(row).as<crdt::YArray>();
}

std::shared_ptr<crdt::YMap> YsTable::getCellMap(qint64 row, qint64 col) const
{
    const auto rows = rowsArray();
    if (!rows || row < 0 || row >= rows->length)
        return nullptr;
    const auto cells = rows->get(row).as<crdt::YArray>();
    if (!cells || col < 0 || col >= cells->length)
        return nullptr;
    return cells->get(col).as<crdt::YMap>();
}

void YsTable::addRows(qint64 position, qint64 count)
{
    auto rows = rowsArray();
    if (!rows)
        return;
    const qint64 cols = colCount();
    crdt::AnyList list;
    for (qint64 i = 0; i < count; ++i)
        list.push_back(crdt::Any(newRow(emptyCells(cols))));
    rows->insert(position, list);
}

void YsTable::deleteRows(qint64 position, qint64 count)
{
    if (auto rows = rowsArray(); rows && count > 0)
        rows->remove(position, count);
}

void YsTable::addCols(qint64 position, qint64 count)
{
    auto rows = rowsArray();
    if (!rows || count <= 0)
        return;
    for (const auto &value : rows->enumerateList()) {
        if (auto row = value.as<crdt::YArray>())
            row->insert(std::min(position, row->length), emptyCells(count));
    }
}

void YsTable::deleteCols(qint64 position, qint64 count)
{
    auto rows = rowsArray();
    if (!rows || count <= 0)
        return;
    for (const auto &value : rows->enumerateList()) {
        auto row = value.as<crdt::YArray>();
        if (row && position < row->length)
            row->remove(position, std::min(count, row->length - position));
    }
}

void YsTable::insertRow(qint64 rowIndex)
{
    _tree.transact([&](crdt::Transaction &) { addRows(rowIndex, 1); });
}

void YsTable::setCursor(qint64 row, qint64 col, qint64 offset)
{
    _tree.cursor = YsCursor::createTableCursor(_tree, _blockIndex, row, col, offset);
}

std::optional<YsTable::Caret> YsTable::caret() const
{
    const auto &c = _tree.cursor;
    if (!c || c->kind() != YsCursorKind::table || c->getBlockIndex() != _blockIndex || !c->getRow() || !c->getCol()
        || !c->getTextOffset())
        return std::nullopt;
    return Caret{*c->getRow(), *c->getCol(), *c->getTextOffset()};
}

void YsTable::deleteTableCursor()
{
    if (!isTable() || !_tree.cursor || !_tree.cursor->getBlockIndex())
        return;
    deleteTable(_tree, _blockIndex);
}

void YsTable::adjustTable(qint64 rows, qint64 columns)
{
    if (rows == 0 || columns == 0) {
        deleteTable(_tree, _blockIndex);
        return;
    }
    _tree.transact([&](crdt::Transaction &) {
        const qint64 currentRows = rowCount();
        if (rows < currentRows)
            deleteRows(rows, currentRows - rows);
        else if (rows > currentRows)
            addRows(currentRows, rows - currentRows);
        const qint64 currentCols = colCount();
        if (columns < currentCols)
            deleteCols(columns, currentCols - columns);
        else if (columns > currentCols)
            addCols(currentCols, columns - currentCols);
    });
    const auto outside = [&](const std::optional<YsCursor> &c) {
        return c && c->getBlockIndex() == _blockIndex && c->getRow() && c->getCol()
               && (*c->getCol() >= columns || *c->getRow() >= rows);
    };
    if (outside(_tree.cursor)) {
        _tree.cursor.reset();
        _tree.applyCursorToEditor();
    }
    if (_tree.selection && (outside(_tree.selection->start) || outside(_tree.selection->end))) {
        _tree.selection.reset();
        _tree.applySelectionToEditor();
    }
}

void YsTable::shiftAlignments(qint64 from, qint64 by, qint64 removedUpTo)
{
    auto alignments = _map->get(alignmentsKey).as<crdt::YMap>();
    if (!alignments)
        return;
    // Read everything first: moved keys may land on keys not yet read.
    const crdt::AnyMap snapshot = alignments->toJsonMap();
    std::vector<std::pair<qint64, crdt::Any>> moved;
    for (const auto &[key, value] : snapshot) {
        bool ok = false;
        const qint64 column = key.toLongLong(&ok);
        if (!ok || column < from)
            continue;
        alignments->remove(key);
        if (column >= removedUpTo)
            moved.emplace_back(column + by, value);
    }
    for (const auto &[column, value] : moved)
        alignments->set(QString::number(column), value);
}

void YsTable::addColOnNext()
{
    const auto c = caret();
    if (!isTable() || !c)
        return;
    _tree.transact([&](crdt::Transaction &) {
        addCols(c->col + 1, 1);
        shiftAlignments(c->col + 1, 1, c->col + 1);
    });
    setCursor(c->row, c->col, c->offset);
}

void YsTable::addColOnPrevious()
{
    const auto c = caret();
    if (!isTable() || !c)
        return;
    _tree.transact([&](crdt::Transaction &) {
        addCols(c->col, 1);
        shiftAlignments(c->col, 1, c->col);
    });
    setCursor(c->row, c->col, c->offset);
}

void YsTable::addRowOnNext()
{
    const auto c = caret();
    if (!isTable() || !c)
        return;
    _tree.transact([&](crdt::Transaction &) { addRows(c->row + 1, 1); });
    setCursor(c->row, c->col, c->offset);
}

void YsTable::addRowOnPrevious()
{
    const auto c = caret();
    if (!isTable() || !c)
        return;
    _tree.transact([&](crdt::Transaction &) { addRows(c->row, 1); });
    setCursor(c->row, c->col, c->offset);
}

void YsTable::deleteCol()
{
    const auto c = caret();
    const auto range = selectTableIndex();
    if (!isTable() || !c || !range)
        return;
    const qint64 from = std::min(range->startCol, range->endCol);
    const qint64 to = std::max(range->startCol, range->endCol);
    // Removing every column leaves no cell for the caret: the table goes.
    if (colCount() == 1 || (from == 0 && to >= colCount() - 1)) {
        deleteTableCursor();
        return;
    }
    _tree.transact([&](crdt::Transaction &) {
        deleteCols(from, to - from + 1);
        shiftAlignments(from, -(to - from + 1), to + 1);
    });
    setCursor(range->startRow, std::min(from, colCount() - 1), 0);
}

void YsTable::deleteRow()
{
    const auto c = caret();
    if (!isTable() || !c)
        return;
    if (rowCount() == 1) {
        deleteTableCursor();
        return;
    }
    const auto range = selectTableIndex();
    if (!range)
        return;
    if (range->startRow == 0 && range->endRow >= rowCount() - 1) {
        deleteTableCursor();
        return;
    }
    _tree.transact([&](crdt::Transaction &) { deleteRows(range->startRow, range->endRow - range->startRow + 1); });
    setCursor(std::min(c->row, rowCount() - 1), c->col, 0);
}

void YsTable::setAlignment(const SelectIndex &range, const std::optional<QString> &alignment)
{
    qint64 smallest = colCount(), largest = 0;
    bool visited = false;
    visitSelectCell(range, [&](qint64, qint64 col) {
        visited = true;
        smallest = std::min(smallest, col);
        largest = std::max(largest, col);
    });
    if (!visited)
        return;
    _tree.transact([&](crdt::Transaction &) {
        if (!_map->get(alignmentsKey).as<crdt::YMap>())
            _map->set(alignmentsKey, crdt::makePooledShared<crdt::YMap>());
        auto alignments = _map->get(alignmentsKey).as<crdt::YMap>();
        for (qint64 col = smallest; col <= largest; ++col)
            alignments->set(QString::number(col), alignment ? crdt::Any(*alignment) : crdt::Any());
    });
}

std::optional<SelectTableIndex> YsTable::selectTableIndex() const
{
    const auto &selection = _tree.selection;
    const std::optional<YsCursor> &start = selection && selection->start ? selection->start : _tree.cursor;
    const std::optional<YsCursor> &end = selection && selection->end ? selection->end : _tree.cursor;
    if (!start || !end || start->getBlockIndex() != end->getBlockIndex() || !start->getRow() || !start->getCol()
        || !end->getRow() || !end->getCol())
        return std::nullopt;
    return SelectTableIndex{*start->getRow(), *start->getCol(), *end->getRow(), *end->getCol()};
}

void YsTable::visitSelectCell(const SelectIndex &range, const std::function<void(qint64, qint64)> &visitor)
{
    const auto &selection = _tree.selection;
    if (!selection || !selection->start || !selection->end) {
        const auto c = caret();
        if (c)
            visitor(c->row, c->col);
        return;
    }
    const qint64 rows = rowCount(), cols = colCount();
    if (range.start == range.end) {
        const auto s = selectTableIndex();
        if (!s)
            return;
        const qint64 lo = std::min(s->startCol, s->endCol), hi = std::max(s->startCol, s->endCol);
        for (qint64 r = s->startRow; r <= s->endRow; ++r) {
            qint64 from = lo, to = hi;
            if (r == s->startRow && r == s->endRow) {
                from = s->startCol;
                to = s->endCol;
            } else if (r == s->startRow) {
                from = s->startCol;
            } else if (r == s->endRow) {
                to = s->endCol;
            }
            for (qint64 c = from; c <= to; ++c)
                visitor(r, c);
        }
        return;
    }
    if (_blockIndex != range.start && _blockIndex != range.end) {
        for (qint64 r = 0; r < rows; ++r)
            for (qint64 c = 0; c < cols; ++c)
                visitor(r, c);
        return;
    }
    if (_blockIndex == range.start) {
        // Each read of a caret's row or column resolves it in the document.
        const auto sr = selection->start->getRow(), sc = selection->start->getCol();
        if (!sr || !sc)
            return;
        for (qint64 r = *sr; r < rows; ++r)
            for (qint64 c = r == *sr ? *sc : 0; c < cols; ++c)
                visitor(r, c);
        return;
    }
    const auto er = selection->end->getRow(), ec = selection->end->getCol();
    if (!er || !ec)
        return;
    for (qint64 r = 0; r <= *er; ++r)
        for (qint64 c = 0; c <= (r == *er ? *ec : cols - 1); ++c)
            visitor(r, c);
}

qint64 YsTable::cellEnd(qint64 row, qint64 col) const
{
    const auto cell = getCellMap(row, col);
    if (!cell)
        return 0;
    if (typeOf(*cell) == QLatin1String("image"))
        return 1;
    const auto text = textOf(*cell);
    return text ? text->length : 0;
}

void YsTable::formatCells(const SelectIndex &range, const std::function<void(qint64, qint64, qint64, qint64)> &apply)
{
    const auto &selection = _tree.selection;
    // The ends' cells and offsets, resolved once rather than for every cell.
    struct End
    {
        std::optional<qint64> row, col, offset;
    };
    const auto endOf = [&](const std::optional<YsCursor> &c, bool applies) {
        return c && applies ? End{c->getRow(), c->getCol(), c->getTextOffset()} : End{};
    };
    const End start = endOf(selection ? selection->start : std::nullopt, _blockIndex == range.start);
    const End end = endOf(selection ? selection->end : std::nullopt, _blockIndex == range.end);
    visitSelectCell(range, [&](qint64 row, qint64 col) {
        const auto cell = getCellMap(row, col);
        if (!cell)
            return;
        const auto text = textOf(*cell);
        qint64 from = 0, to = text ? text->length : 0;
        if (start.row == row && start.col == col)
            from = start.offset.value_or(0);
        if (end.row == row && end.col == col && end.offset)
            to = *end.offset;
        apply(row, col, from, to);
    });
}

void YsTable::setAttribute(const SelectIndex &range, const QString &key, const crdt::Any &value)
{
    crdt::Attributes attributes;
    attributes.set(key, value);
    formatCells(range, [&](qint64 row, qint64 col, qint64 from, qint64 to) {
        auto text = textOf(*getCellMap(row, col));
        if (text && to > from)
            text->format(from, to - from, attributes);
    });
}

void YsTable::deleteAttribute(const SelectIndex &range)
{
    crdt::Attributes attributes;
    for (const char *key : {"color", "bold", "italic", "fontSize", "underline", "lineThrough", "background"})
        attributes.set(QString::fromLatin1(key), crdt::Any());
    formatCells(range, [&](qint64 row, qint64 col, qint64 from, qint64 to) {
        auto text = textOf(*getCellMap(row, col));
        if (text && to > from)
            text->format(from, to - from, attributes);
    });
}

void YsTable::setItemType(const SelectIndex &range, const QString &itemType)
{
    visitSelectCell(range, [&](qint64 row, qint64 col) {
        const auto cell = getCellMap(row, col);
        if (cell && YsBlock::isTextYMap(*cell))
            cell->set(QStringLiteral("itemType"), itemType);
    });
}

void YsTable::updateCellFormula(qint64 row, qint64 col, qint64 offset, const QString &formula)
{
    const auto cell = getCellMap(row, col);
    const auto text = cell ? textOf(*cell) : nullptr;
    if (!text)
        return;
    _tree.transact([&](crdt::Transaction &) {
        text->remove(offset, 1);
        crdt::AnyMap embed;
        embed.set(typeKey, QStringLiteral("text"));
        embed.set(textKey, formula);
        embed.set(QStringLiteral("itemType"), QStringLiteral("formula"));
        text->insertEmbed(offset, crdt::Any(std::move(embed)));
    });
}

void YsTable::enter()
{
    const auto c = caret();
    if (!c)
        return;
    const auto cell = getCellMap(c->row, c->col);
    const auto text = cell && typeOf(*cell) == QLatin1String("text") ? textOf(*cell) : nullptr;
    if (!text)
        return;
    const qint64 at = std::min(c->offset, text->length);
    _tree.transact([&](crdt::Transaction &) { text->insert(at, QStringLiteral("\n")); });
    setCursor(c->row, c->col, at + 1);
}

void YsTable::deleteCursor(bool toLeft)
{
    const auto c = caret();
    if (!c)
        return;
    const auto cell = getCellMap(c->row, c->col);
    if (!cell)
        return;
    if (typeOf(*cell) == QLatin1String("image")) {
        _tree.transact([&](crdt::Transaction &) {
            auto row = getRow(c->row);
            row->remove(c->col, 1);
            row->insert(c->col, {crdt::Any(YsText::createEmptyTextYMap())});
        });
        setCursor(c->row, c->col, 0);
        return;
    }
    const auto text = textOf(*cell);
    if (!text)
        return;
    const qint64 at = std::min(c->offset, text->length);
    if (toLeft) {
        if (at == 0)
            return;
        _tree.transact([&](crdt::Transaction &) { text->remove(at - 1, 1); });
        setCursor(c->row, c->col, at - 1);
    } else {
        if (at >= text->length)
            return;
        _tree.transact([&](crdt::Transaction &) { text->remove(at, 1); });
        setCursor(c->row, c->col, at);
    }
}

void YsTable::deleteCellText(qint64 row, qint64 col, qint64 from, qint64 to)
{
    const auto cell = getCellMap(row, col);
    if (!cell)
        return;
    if (typeOf(*cell) == QLatin1String("text")) {
        if (auto text = textOf(*cell); text && std::min(to, text->length) > from)
            text->remove(from, std::min(to, text->length) - from);
        return;
    }
    if (from != to)
        clearCell(row, col);
}

namespace {
// Replaces `count` cells from `col` by as many empty text cells.
void emptyCells(crdt::YArray &row, qint64 col, qint64 count)
{
    count = std::min(count, row.length - col);
    if (count <= 0)
        return;
    row.remove(col, count);
    row.insert(col, emptyCells(count));
}
} // namespace

void YsTable::deleteFromCursorToEnd(qint64 row, qint64 col, qint64 offset)
{
    auto cells = getRow(row);
    const auto cell = getCellMap(row, col);
    if (!cells || !cell)
        return;
    if (typeOf(*cell) == QLatin1String("text")) {
        if (auto text = textOf(*cell); text && offset < text->length)
            text->remove(offset, text->length - offset);
    } else if (offset == 0) {
        emptyCells(*cells, col, 1);
    }
    emptyCells(*cells, col + 1, cells->length - col - 1);
    for (qint64 r = row + 1; r < rowCount(); ++r) {
        if (auto later = getRow(r))
            emptyCells(*later, 0, later->length);
    }
}

void YsTable::deleteFromStartToCursor(qint64 row, qint64 col, qint64 offset)
{
    auto cells = getRow(row);
    const auto cell = getCellMap(row, col);
    if (!cells || !cell)
        return;
    if (typeOf(*cell) == QLatin1String("text")) {
        if (auto text = textOf(*cell); text && offset > 0)
            text->remove(0, std::min(offset, text->length));
    } else if (offset == 1) {
        emptyCells(*cells, col, 1);
    }
    emptyCells(*cells, 0, col);
    for (qint64 r = 0; r < row; ++r) {
        if (auto earlier = getRow(r))
            emptyCells(*earlier, 0, earlier->length);
    }
}

void YsTable::clearCell(qint64 row, qint64 col)
{
    auto cells = getRow(row);
    if (!cells || col < 0 || col >= cells->length)
        return;
    const auto cell = cells->get(col).as<crdt::YMap>();
    if (cell && typeOf(*cell) == QLatin1String("text")) {
        const auto text = textOf(*cell);
        if (!text || text->length == 0)
            return;
    }
    cells->remove(col, 1);
    cells->insert(col, {crdt::Any(YsText::createEmptyTextYMap())});
}

void YsTable::deleteSingleSelectRange(const YsCursor &endCursor, qint64 endOffset, const YsCursor &startCursor,
                                      qint64 startOffset)
{
    if (!endCursor.getRow() || !endCursor.getCol() || !startCursor.getRow() || !startCursor.getCol())
        return;
    const qint64 sr = *startCursor.getRow(), sc = *startCursor.getCol();
    const qint64 er = *endCursor.getRow(), ec = *endCursor.getCol();
    _tree.transact([&](crdt::Transaction &) {
        if (sr == er && sc == ec) {
            deleteCellText(sr, sc, startOffset, endOffset);
            return;
        }
        const qint64 lo = std::min(sc, ec), hi = std::max(sc, ec);
        for (qint64 r = sr; r <= er; ++r) {
            qint64 from = lo, to = hi;
            if (r == sr && r == er) {
                from = sc;
                to = ec;
            } else if (r == sr) {
                from = sc;
            } else if (r == er) {
                to = ec;
            }
            for (qint64 c = from; c <= to; ++c) {
                if (r == sr && c == sc)
                    deleteCellText(r, c, startOffset, cellEnd(r, c));
                else if (r == er && c == ec)
                    deleteCellText(r, c, 0, endOffset);
                else
                    clearCell(r, c);
            }
        }
    });
    setCursor(sr, sc, startOffset);
    _tree.applyCursorToEditor();
}

YsTable::CellRows YsTable::getTableCellMaps(const ZoltBlock &block)
{
    CellRows rows;
    const auto *table = TableBlock::of(&block);
    if (!table)
        return rows;
    for (const auto &row : table->cells) {
        std::vector<std::shared_ptr<crdt::YMap>> maps;
        for (const auto &cell : row)
            maps.push_back(cell->element()->getYMap());
        rows.push_back(std::move(maps));
    }
    return rows;
}

YsTable::CellRows YsTable::getContentCellMap(const std::vector<ZoltBlockPtr> &blocks)
{
    CellRows rows;
    for (const auto &block : blocks) {
        if (TableBlock::of(block.get())) {
            for (auto &row : getTableCellMaps(*block))
                rows.push_back(std::move(row));
            continue;
        }
        const auto element = block->element();
        if (std::dynamic_pointer_cast<PryxTextElement>(element)) {
            rows.push_back({element->getYMap()});
        } else if (auto image = std::dynamic_pointer_cast<PryxImageElement>(element)) {
            // A plain copy of the image's keys, not a shared one.
            auto map = crdt::makePooledShared<crdt::YMap>();
            const base::Json json = image->toJson();
            for (auto it = json.begin(); it != json.end(); ++it) {
                const QString key = QString::fromStdString(it.key());
                if (it->is_string())
                    map->set(key, QString::fromStdString(it->get<std::string>()));
                else if (it->is_number_integer())
                    map->set(key, qint64(it->get<long long>()));
                else if (it->is_number())
                    map->set(key, it->get<double>());
                else if (it->is_boolean())
                    map->set(key, it->get<bool>());
            }
            rows.push_back({map});
        } else {
            rows.emplace_back();
        }
    }
    size_t widest = 0;
    for (const auto &row : rows)
        widest = std::max(widest, row.size());
    for (auto &row : rows)
        while (row.size() < widest)
            row.push_back(YsText::createEmptyTextYMap());
    return rows;
}

void YsTable::replaceCursorCells(const CellRows &pasted)
{
    const auto c = caret();
    if (pasted.empty() || pasted.front().empty() || !c)
        return;
    const qint64 width = qint64(pasted.front().size());
    const qint64 col = c->col;
    const qint64 cols = colCount();
    const qint64 formerRows = rowCount();
    const qint64 overlap = std::min(cols - col, width);
    for (size_t j = 0; j < pasted.size(); ++j) {
        crdt::AnyList cells;
        for (const auto &m : pasted[j])
            cells.push_back(crdt::Any(m));
        const qint64 r = c->row + qint64(j);
        if (r < rowCount()) {
            auto row = getRow(r);
            if (overlap > 0)
                row->remove(col, overlap);
            row->insert(col, cells);
        } else {
            crdt::AnyList built = emptyCells(col);
            built.insert(built.end(), cells.begin(), cells.end());
            while (qint64(built.size()) < cols)
                built.push_back(crdt::Any(YsText::createEmptyTextYMap()));
            rowsArray()->insert(rowCount(), {crdt::Any(newRow(built))});
        }
    }
    if (col + width > cols) {
        for (qint64 r = 0; r < formerRows; ++r) {
            auto row = getRow(r);
            if (row && row->length < col + width)
                row->insert(row->length, emptyCells(col + width - row->length));
        }
    }
}

void YsTable::replaceCursorCell(const std::shared_ptr<crdt::YMap> &cell)
{
    const auto c = caret();
    if (!c)
        return;
    auto row = getRow(c->row);
    if (!row || c->col >= row->length)
        return;
    row->remove(c->col, 1);
    row->insert(c->col, {crdt::Any(cell)});
}

void YsTable::insertCursorCellText(const ZoltBlock &textBlock)
{
    const auto c = caret();
    const auto element = std::dynamic_pointer_cast<PryxTextElement>(textBlock.element());
    if (!c || !element)
        return;
    const auto cell = getCellMap(c->row, c->col);
    if (cell && typeOf(*cell) == QLatin1String("text")) {
        auto text = textOf(*cell);
        if (!text) {
            cell->set(textKey, YsText::createYText());
            text = textOf(*cell);
        }
        const qint64 at = std::min(c->offset, text->length);
        const qint64 n = YsTextEdit::insertDelta(*text, at, YsTreeOps::textRuns(*element));
        setCursor(c->row, c->col, at + n);
        return;
    }
    replaceCursorCell(element->getYMap());
    setCursor(c->row, c->col, 1);
}

void YsTable::insertContent(const std::vector<ZoltBlockPtr> &blocks)
{
    const auto c = caret();
    if (blocks.empty() || !c)
        return;
    _tree.transact([&](crdt::Transaction &) {
        if (blocks.size() == 1) {
            const ZoltBlock &block = *blocks.front();
            if (TableBlock::of(&block)) {
                replaceCursorCells(getTableCellMaps(block));
                setCursor(c->row, c->col, 0);
            } else if (std::dynamic_pointer_cast<PryxImageElement>(block.element())) {
                replaceCursorCell(block.element()->getYMap());
                setCursor(c->row, c->col, 1);
            } else if (std::dynamic_pointer_cast<PryxTextElement>(block.element())) {
                insertCursorCellText(block);
            }
            return;
        }
        replaceCursorCells(getContentCellMap(blocks));
        setCursor(c->row, c->col, 0);
    });
}

} // namespace editor
