#pragma once

#include "editor/block/zolt_block.h"

#include <QString>

#include <map>
#include <set>

#include <memory>

namespace crdt {
class AbstractType;
class YMap;
} // namespace crdt

namespace editor {

class YsTree;

// The editor block built from one block map of the document; it follows
// the map through the tree's handlers and is never edited directly.
class YsBlock final
{
public:
    explicit YsBlock(crdt::YMap *map) : map(map) {}

    // `tree` is the tree whose list holds this record; it is passed rather
    // than kept, since a long document keeps one record per paragraph.
    void buildBlock(YsTree &tree);
    // `changed` holds the types the transaction changed and their
    // ancestors; none means everything may have changed.
    void updateBlock(YsTree &tree, const std::set<const crdt::AbstractType *> *changed = nullptr);
    // Rebuilds a table block's cells from its map, reusing the cell blocks
    // of cell maps it already showed; only changed cells are read again.
    void applyToTableBlock(YsTree &tree, const std::set<const crdt::AbstractType *> *changed = nullptr);
    QString blockType() const;
    bool isText() const;
    static bool isTextYMap(const crdt::YMap &map);

    // The map holds this record in its attachments, so it outlives it.
    crdt::YMap *map;
    qint64 buildNumber = 0;
    ZoltBlockPtr block;
    // A table's cell blocks by cell map; none for the other kinds.
    std::unique_ptr<std::map<const crdt::YMap *, ZoltBlockPtr>> cellCache;
};

using YsBlockPtr = std::shared_ptr<YsBlock>;

} // namespace editor
