#pragma once

#include "crdt/utils/relative_position.h"

#include <optional>
#include <vector>

namespace editor {

class YsTree;

enum class YsCursorKind { text, code, image, line, table };

// A caret held as relative positions, so it stays on the same character
// while content before it is inserted or deleted.
class YsCursor final
{
public:
    static YsCursor createTextCursor(YsTree &tree, qint64 blockIndex, qint64 offset);
    static YsCursor createCodeCursor(YsTree &tree, qint64 blockIndex, qint64 offset);
    static YsCursor createImageCursor(YsTree &tree, qint64 blockIndex, qint64 offset);
    static YsCursor createLineCursor(YsTree &tree, qint64 blockIndex, qint64 offset);
    // A caret in one cell of a table: the offset follows the cell's text, or
    // is 0/1 around an image cell.
    static YsCursor createTableCursor(YsTree &tree, qint64 blockIndex, qint64 row, qint64 col, qint64 offset);
    // The form that fits the block map's "type"; a table takes its flat offset.
    static YsCursor create(YsTree &tree, qint64 blockIndex, qint64 offset);
    static YsCursor start(YsTree &tree, qint64 blockIndex) { return create(tree, blockIndex, 0); }
    static YsCursor end(YsTree &tree, qint64 blockIndex);

    YsCursorKind kind() const { return _kind; }
    std::optional<qint64> getBlockIndex() const;
    // For a table caret: the offset inside its cell.
    std::optional<qint64> getTextOffset() const;
    std::optional<qint64> getRow() const { return _row; }
    std::optional<qint64> getCol() const { return _col; }

private:
    YsCursor(YsTree &tree, YsCursorKind kind) : _tree(&tree), _kind(kind) {}
    static YsCursor withText(YsTree &tree, YsCursorKind kind, const QString &key, qint64 blockIndex, qint64 offset);
    std::optional<crdt::AbsolutePosition> resolve(size_t i) const;

    YsTree *_tree;
    YsCursorKind _kind;
    std::vector<crdt::RelativePosition> _positions;
    std::optional<qint64> _row;
    std::optional<qint64> _col;
    // The offset of a table caret in a cell without text (an image cell).
    std::optional<qint64> _plainOffset;
};

} // namespace editor
