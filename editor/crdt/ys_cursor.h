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
    // For a table caret: its row and column now, which follow rows and
    // columns inserted or removed before them.
    std::optional<qint64> getRow() const;
    std::optional<qint64> getCol() const;

private:
    YsCursor(YsTree &tree, YsCursorKind kind) : _tree(&tree), _kind(kind) {}
    static YsCursor withText(YsTree &tree, YsCursorKind kind, const QString &key, qint64 blockIndex, qint64 offset);
    std::optional<crdt::AbsolutePosition> resolve(size_t i) const;
    std::optional<qint64> tableTextOffset() const;

    YsTree *_tree;
    YsCursorKind _kind;
    // Outermost first; a table caret holds the block, its row in "rows", its
    // column in that row and the offset in the cell.
    std::vector<crdt::RelativePosition> _positions;
};

} // namespace editor
