#pragma once

#include "crdt/utils/small_pool.h"
#include "editor/block/zolt_block.h"

#include <QString>

#include <map>
#include <set>

#include <memory>
#include <utility>

namespace crdt {
class AbstractType;
class YMap;
class YTextEvent;
} // namespace crdt

namespace editor {

class YsTree;

// The editor block built from one block map of the document; it follows
// the map through the tree's handlers and is never edited directly.
class YsBlock final : public crdt::SmallPoolRecord
{
public:
    explicit YsBlock(crdt::YMap *map) : map(map) {}

    // `tree` is the tree whose list holds this record; it is passed rather
    // than kept, since a long document keeps one record per paragraph.
    void buildBlock(YsTree &tree);
    // `changed` holds the types the transaction changed and their
    // ancestors; none means everything may have changed.
    // `typed` is the transaction's only change under the map when that is a
    // change of its paragraph's text: the runs then take just that change.
    void updateBlock(YsTree &tree, const std::set<const crdt::AbstractType *> *changed = nullptr,
                     crdt::YTextEvent *typed = nullptr);
    // Rebuilds a table block's cells from its map, reusing the cell blocks
    // of cell maps it already showed; only changed cells are read again.
    void applyToTableBlock(YsTree &tree, const std::set<const crdt::AbstractType *> *changed = nullptr);
    QString blockType() const;
    bool isText() const;
    static bool isTextYMap(const crdt::YMap &map);

    // The map holds this record in its attachments, so it outlives it.
    crdt::YMap *map;
    ZoltBlockPtr block;
    // A table's cell blocks by cell map; none for the other kinds.
    std::unique_ptr<std::map<const crdt::YMap *, ZoltBlockPtr>> cellCache;
    // The low 32 bits of the tree's build count, beside the reference
    // count, so the record is a 40-byte pool chunk: only the order of
    // builds matters, and four billion of them are far past a session.
    quint32 buildNumber = 0;

private:
    friend class YsBlockPtr;
    int _refs = 0;
};

// A document keeps one record per block.
static_assert(sizeof(YsBlock) <= 40, "a block record stays within a 40-byte pool chunk");

// A counted reference to a block record, one pointer wide: the map's
// attachment holds it in place, where a shared pointer took a heap chunk
// of its own for every paragraph. Used on the editor's thread only.
class YsBlockPtr
{
public:
    YsBlockPtr() = default;
    // Takes a new record made with new.
    explicit YsBlockPtr(YsBlock *block) : _block(block) { retain(); }
    YsBlockPtr(const YsBlockPtr &other) : _block(other._block) { retain(); }
    YsBlockPtr(YsBlockPtr &&other) noexcept : _block(std::exchange(other._block, nullptr)) {}
    YsBlockPtr &operator=(YsBlockPtr other) noexcept
    {
        std::swap(_block, other._block);
        return *this;
    }
    ~YsBlockPtr()
    {
        if (_block && --_block->_refs == 0)
            delete _block;
    }

    YsBlock *get() const { return _block; }
    YsBlock *operator->() const { return _block; }
    YsBlock &operator*() const { return *_block; }
    explicit operator bool() const { return _block != nullptr; }
    bool operator==(const YsBlockPtr &other) const { return _block == other._block; }
    bool operator!=(const YsBlockPtr &other) const { return _block != other._block; }

private:
    void retain()
    {
        if (_block)
            ++_block->_refs;
    }

    YsBlock *_block = nullptr;
};

} // namespace editor
