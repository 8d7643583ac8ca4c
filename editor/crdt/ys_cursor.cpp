#include "editor/crdt/ys_cursor.h"

#include "editor/crdt/ys_table.h"
#include "editor/crdt/ys_tree.h"

#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"

#include <algorithm>

namespace editor {

namespace {
qint64 textLength(const crdt::YMap &map, const QString &key)
{
    const auto text = map.get(key).as<crdt::YText>();
    return text ? text->length : 0;
}

// The text of a cell that holds text; none for an image cell.
std::shared_ptr<crdt::YText> cellText(const std::shared_ptr<crdt::YMap> &cell)
{
    if (!cell || cell->get(QStringLiteral("type")).toString() == QLatin1String("image"))
        return nullptr;
    return cell->get(QStringLiteral("text")).as<crdt::YText>();
}
} // namespace

YsCursor YsCursor::withText(YsTree &tree, YsCursorKind kind, const QString &key, qint64 blockIndex, qint64 offset)
{
    YsCursor cursor(tree, kind);
    cursor._positions.push_back(crdt::RelativePosition::fromTypeIndex(tree.rootArray(), blockIndex));
    if (auto map = tree.blockMap(blockIndex)) {
        if (auto text = map->get(key).as<crdt::YText>())
            cursor._positions.push_back(
                crdt::RelativePosition::fromTypeIndex(*text, std::clamp<qint64>(offset, 0, text->length)));
    }
    return cursor;
}

YsCursor YsCursor::createTextCursor(YsTree &tree, qint64 blockIndex, qint64 offset)
{
    return withText(tree, YsCursorKind::text, QStringLiteral("text"), blockIndex, offset);
}

YsCursor YsCursor::createCodeCursor(YsTree &tree, qint64 blockIndex, qint64 offset)
{
    return withText(tree, YsCursorKind::code, QStringLiteral("code"), blockIndex, offset);
}

YsCursor YsCursor::createImageCursor(YsTree &tree, qint64 blockIndex, qint64 offset)
{
    YsCursor cursor(tree, YsCursorKind::image);
    cursor._positions.push_back(crdt::RelativePosition::fromTypeIndex(tree.rootArray(), blockIndex, offset));
    return cursor;
}

YsCursor YsCursor::createLineCursor(YsTree &tree, qint64 blockIndex, qint64 offset)
{
    YsCursor cursor = createImageCursor(tree, blockIndex, offset);
    cursor._kind = YsCursorKind::line;
    return cursor;
}

YsCursor YsCursor::createTableCursor(YsTree &tree, qint64 blockIndex, qint64 row, qint64 col, qint64 offset)
{
    YsCursor cursor(tree, YsCursorKind::table);
    cursor._positions.push_back(crdt::RelativePosition::fromTypeIndex(tree.rootArray(), blockIndex));
    const auto map = tree.blockMap(blockIndex);
    const auto rows = map ? map->get(QStringLiteral("rows")).as<crdt::YArray>() : nullptr;
    if (!rows || row < 0 || col < 0)
        return cursor;
    cursor._positions.push_back(crdt::RelativePosition::fromTypeIndex(*rows, row));
    const auto cells = row < rows->length ? rows->get(row).as<crdt::YArray>() : nullptr;
    if (!cells)
        return cursor;
    cursor._positions.push_back(crdt::RelativePosition::fromTypeIndex(*cells, col));
    const auto cell = col < cells->length ? cells->get(col).as<crdt::YMap>() : nullptr;
    if (const auto text = cellText(cell))
        cursor._positions.push_back(
            crdt::RelativePosition::fromTypeIndex(*text, std::clamp<qint64>(offset, 0, text->length)));
    else
        // Beside an image (or a cell without text): the offset rides on the
        // cell itself, 0 before it and 1 after it.
        cursor._positions.push_back(
            crdt::RelativePosition::fromTypeIndex(*cells, col, std::clamp<qint64>(offset, 0, 1)));
    return cursor;
}

YsCursor YsCursor::create(YsTree &tree, qint64 blockIndex, qint64 offset)
{
    const auto map = tree.blockMap(blockIndex);
    const QString type = map ? map->get(QStringLiteral("type")).toString() : QString();
    // A table takes its first cell whatever the offset.
    if (type == QLatin1String("table"))
        return createTableCursor(tree, blockIndex, 0, 0, 0);
    if (type == QLatin1String("image"))
        return createImageCursor(tree, blockIndex, offset);
    if (type == QLatin1String("line"))
        return createLineCursor(tree, blockIndex, offset);
    if (type == QLatin1String("code"))
        return createCodeCursor(tree, blockIndex, offset);
    return createTextCursor(tree, blockIndex, offset);
}

YsCursor YsCursor::end(YsTree &tree, qint64 blockIndex)
{
    const auto map = tree.blockMap(blockIndex);
    const QString type = map ? map->get(QStringLiteral("type")).toString() : QString();
    if (type == QLatin1String("image") || type == QLatin1String("line"))
        return create(tree, blockIndex, 1);
    if (type == QLatin1String("table")) {
        // The end of the last cell of the last row.
        const auto rows = map->get(QStringLiteral("rows")).as<crdt::YArray>();
        const auto last = rows && rows->length > 0 ? rows->get(rows->length - 1).as<crdt::YArray>() : nullptr;
        if (!last || last->length == 0)
            return createTableCursor(tree, blockIndex, 0, 0, 0);
        const auto cell = last->get(last->length - 1).as<crdt::YMap>();
        const qint64 end = !cell ? 0
                           : cell->get(QStringLiteral("type")).toString() == QLatin1String("image")
                               ? 1
                               : textLength(*cell, QStringLiteral("text"));
        return createTableCursor(tree, blockIndex, rows->length - 1, last->length - 1, end);
    }
    if (type == QLatin1String("code"))
        return createCodeCursor(tree, blockIndex, map ? textLength(*map, QStringLiteral("code")) : 0);
    return createTextCursor(tree, blockIndex, map ? textLength(*map, QStringLiteral("text")) : 0);
}

std::optional<crdt::AbsolutePosition> YsCursor::resolve(size_t i) const
{
    if (i >= _positions.size())
        return std::nullopt;
    return crdt::AbsolutePosition::tryCreateFromRelativePosition(_positions[i], _tree->document());
}

std::optional<qint64> YsCursor::getBlockIndex() const
{
    const auto position = resolve(0);
    return position ? std::optional<qint64>(position->index) : std::nullopt;
}

std::optional<qint64> YsCursor::getRow() const
{
    if (_kind != YsCursorKind::table)
        return std::nullopt;
    const auto position = resolve(1);
    return position ? std::optional<qint64>(position->index) : std::nullopt;
}

std::optional<qint64> YsCursor::getCol() const
{
    if (_kind != YsCursorKind::table)
        return std::nullopt;
    const auto position = resolve(2);
    return position ? std::optional<qint64>(position->index) : std::nullopt;
}

std::optional<qint64> YsCursor::tableTextOffset() const
{
    if (_positions.size() < 4)
        return std::nullopt;
    const auto offset = resolve(3);
    const auto block = getBlockIndex();
    const auto row = getRow();
    const auto col = getCol();
    if (!offset || !block || !row || !col)
        return std::nullopt;
    if (cellText(YsTable(*_tree, *block).getCellMap(*row, *col)))
        return offset->index + offset->association;
    return offset->association;
}

std::optional<qint64> YsCursor::getTextOffset() const
{
    if (_kind == YsCursorKind::table)
        return tableTextOffset();
    if (_kind == YsCursorKind::image || _kind == YsCursorKind::line) {
        const auto position = resolve(0);
        return position ? std::optional<qint64>(position->association) : std::nullopt;
    }
    const auto position = resolve(1);
    return position ? std::optional<qint64>(position->index) : std::nullopt;
}

} // namespace editor
