#pragma once

#include "editor/block/zolt_block.h"

#include <QString>

#include <map>

#include <memory>

namespace crdt {
class YMap;
}

namespace editor {

class YsTree;

// The editor block built from one block map of the document; it follows
// the map through the tree's handlers and is never edited directly.
class YsBlock final
{
public:
    YsBlock(YsTree &tree, crdt::YMap *map) : tree(tree), map(map) {}

    void buildBlock();
    void updateBlock();
    // Rebuilds a table block's cells from its map, reusing the cell blocks
    // of cell maps it already showed.
    void applyToTableBlock();
    QString blockType() const;
    bool isText() const;
    static bool isTextYMap(const crdt::YMap &map);

    YsTree &tree;
    // The map holds this record in its attachments, so it outlives it.
    crdt::YMap *map;
    qint64 buildNumber = 0;
    ZoltBlockPtr block;
    std::map<const crdt::YMap *, ZoltBlockPtr> cellCache;
};

using YsBlockPtr = std::shared_ptr<YsBlock>;

} // namespace editor
