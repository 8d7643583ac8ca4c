#pragma once

#include "crdt/utils/relative_position.h"

#include <optional>
#include <vector>

namespace editor {

class YsTree;

enum class YsCursorKind { text, code, image, line };

// A caret held as relative positions, so it stays on the same character
// while content before it is inserted or deleted.
class YsCursor final
{
public:
    static YsCursor createTextCursor(YsTree &tree, qint64 blockIndex, qint64 offset);
    static YsCursor createCodeCursor(YsTree &tree, qint64 blockIndex, qint64 offset);
    static YsCursor createImageCursor(YsTree &tree, qint64 blockIndex, qint64 offset);
    static YsCursor createLineCursor(YsTree &tree, qint64 blockIndex, qint64 offset);
    // The form that fits the block map's "type".
    static YsCursor create(YsTree &tree, qint64 blockIndex, qint64 offset);
    static YsCursor start(YsTree &tree, qint64 blockIndex) { return create(tree, blockIndex, 0); }
    static YsCursor end(YsTree &tree, qint64 blockIndex);

    YsCursorKind kind() const { return _kind; }
    std::optional<qint64> getBlockIndex() const;
    std::optional<qint64> getTextOffset() const;

private:
    YsCursor(YsTree &tree, YsCursorKind kind) : _tree(&tree), _kind(kind) {}
    static YsCursor withText(YsTree &tree, YsCursorKind kind, const QString &key, qint64 blockIndex, qint64 offset);
    std::optional<crdt::AbsolutePosition> resolve(size_t i) const;

    YsTree *_tree;
    YsCursorKind _kind;
    std::vector<crdt::RelativePosition> _positions;
};

} // namespace editor
