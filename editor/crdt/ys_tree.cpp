/*
 * Keeps a list of YsBlock objects in step with the root array of a shared document, and converts
 * carets and selections between document form and editor form. After init, a change of the array
 * itself leads to buildBlocks, while changes reported from deeper down reach updateChangedBlocks
 * and then updateChangeCursor. The edit methods write to the array and set _blocksStale, so
 * blockMap reads the array until buildBlocks has run again. undo and redo take the caret from
 * changeCursor, which the deep handler fills. init must come before the array is used, as
 * rootArray throws without it.
 */
#include "editor/crdt/ys_tree.h"

#include "editor/block/block_manager.h"
#include "editor/block/code/code_block.h"
#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"
#include "editor/block/text/text_block.h"
#include "editor/crdt/ys_text.h"
#include "editor/state/cursor_state.h"

#include "crdt/structs/item.h"
#include "crdt/types/y_array.h"
#include "crdt/types/y_map.h"
#include "crdt/types/y_text.h"
#include "crdt/utils/undo_manager.h"
#include "crdt/utils/y_doc.h"
#include "crdt/utils/y_event.h"

#include <QDebug>

#include <algorithm>
#include <exception>
#include <set>

namespace editor {

YsTree::YsTree(BlockHost &host, crdt::YDoc &doc, base::Clock *clock) : _host(host), _doc(doc), _clock(clock) {}

// Both handlers capture this, and the array is shared with the document, so it may outlive the
// tree. Left in place, they would call into a destroyed object at the next change.
YsTree::~YsTree()
{
    if (_root) {
        _root->eventHandler() = nullptr;
        _root->deepEventHandler() = nullptr;
    }
}

crdt::YArray &YsTree::rootArray() const
{
    if (!_root)
        throw std::logic_error("block tree used before init");
    return *_root;
}

// Null for an index outside the array. The block list serves as a shortcut only while it has as
// many entries as the array: buildBlocks leaves out values that are not maps, and after that the
// two are indexed differently.
std::shared_ptr<crdt::YMap> YsTree::blockMap(qint64 index) const
{
    if (index < 0 || index >= rootArray().length)
        return nullptr;
    // The block list mirrors the array until a change of the array itself;
    // reading the array walks it from the start.
    if (!_blocksStale && qint64(blocks.size()) == rootArray().length) {
        if (auto own = std::dynamic_pointer_cast<crdt::YMap>(blocks[size_t(index)]->map->shared_from_this()))
            return own;
    }
    return rootArray().get(index).as<crdt::YMap>();
}

void YsTree::init()
{
    _root = _doc.getArray();
    // The first empty block goes in before the undo manager exists, so undo cannot take it away,
    // and before the handlers are set, so it triggers no rebuild of its own.
    if (_root->length == 0)
        _root->insert(0, {crdt::Any(YsText::createEmptyTextYMap())});
    // A new manager also on re-attachment: the history starts afresh.
    _undo = crdt::UndoManager::create(_root.get(), _clock);
    // applyCursorToEditor and applySelectionToEditor do nothing until this is set. It precedes
    // buildBlocks because the onBlocksBuilt callback may already want to place the caret.
    _initialised = true;
    buildBlocks();
    _root->eventHandler() = [this](crdt::AbstractType &, const crdt::YEventArgs &) { buildBlocks(); };
    _root->deepEventHandler() = [this](crdt::AbstractType &, const crdt::YDeepEventArgs &args) {
        // The blocks are refreshed before the caret is worked out, since updateChangeCursor
        // compares their buildNumber values and asks for their types.
        updateChangedBlocks(args.events);
        updateChangeCursor(args.events);
    };
}

void YsTree::updateChangedBlocks(const std::vector<std::shared_ptr<crdt::YEvent>> &events)
{
    // One handler here for every block map: a handler on each map would be
    // an allocation per paragraph. Each map gets the types changed under it
    // and their ancestors; a table reads again only the cells under them.
    const crdt::AbstractType *root = _root.get();
    struct Touched
    {
        crdt::YMap *map;
        std::set<const crdt::AbstractType *> changed;
        // The map's one change when that is of its text.
        crdt::YTextEvent *typed = nullptr;
        // Events seen under this map; typed is handed on only when this is 1.
        int events = 0;
    };
    std::vector<Touched> touched;
    for (const auto &event : events) {
        crdt::AbstractType *top = nullptr;
        crdt::AbstractType *t = event->target;
        // Climbs from the changed type towards the root, leaving in top the last type below it,
        // the block's map. For the text of a table cell the way is text, cell, row, rows, block
        // map. An event on the root itself leaves top null and is skipped here, as buildBlocks
        // deals with it.
        while (t && t != root) {
            top = t;
            t = t->item ? t->item->parent : nullptr;
        }
        auto *map = t ? dynamic_cast<crdt::YMap *>(top) : nullptr;
        if (!map || map->isDeletedNested())
            continue;
        auto entry = std::find_if(touched.begin(), touched.end(), [map](const auto &e) { return e.map == map; });
        if (entry == touched.end()) {
            touched.push_back(Touched{map, {}});
            entry = touched.end() - 1;
        }
        ++entry->events;
        // Set for a text that hangs directly on the block map. The text of a table cell has the
        // cell as its parent and gives null.
        entry->typed = event->target->item && event->target->item->parent == map
                           ? dynamic_cast<crdt::YTextEvent *>(event.get())
                           : nullptr;
        // Stops at the first type already in the set, because its ancestors went in together with
        // it.
        for (const crdt::AbstractType *up = event->target; up; up = up->item ? up->item->parent : nullptr) {
            if (!entry->changed.insert(up).second)
                break;
        }
    }
    for (auto &entry : touched) {
        // Without an attachment this tree has no YsBlock for the map, so there is nothing to
        // refresh.
        const auto *held = entry.map->attachment(this);
        if (!held)
            continue;
        // With two or more events typed is withheld, since it could describe no more than the last
        // of them.
        std::any_cast<const YsBlockPtr &>(*held)->updateBlock(*this, &entry.changed,
                                                              entry.events == 1 ? entry.typed : nullptr);
        if (onBlockUpdated)
            onBlockUpdated();
    }
}

// Reuses the YsBlock attached to a map and builds one just for maps new to this tree, so a block
// keeps its identity when others are inserted or removed around it. The attachment is keyed by
// this, which keeps the blocks of two trees over one document apart.
void YsTree::buildBlocks()
{
    auto &root = rootArray();
    transact([&](crdt::Transaction &) {
        std::vector<YsBlockPtr> list;
        // Grown by doubling, the list of a long paste would keep up to twice its size.
        list.reserve(size_t(root.length));
        // The root's items read in place: a list of its values would hold
        // a 32-byte value per block at the end of a long paste, its peak.
        for (crdt::Item *n = root.start; n; n = n->right) {
            // Deleted items stay linked in the chain and must not turn into blocks. Uncountable
            // ones take up no index in the array either.
            if (n->deleted() || !n->countable())
                continue;
            const auto *held = n->content().as<crdt::ContentType>();
            auto *map = held ? dynamic_cast<crdt::YMap *>(held->type.get()) : nullptr;
            if (!map)
                continue;
            if (const auto *attached = map->attachment(this)) {
                list.push_back(std::any_cast<YsBlockPtr>(*attached));
                continue;
            }
            YsBlockPtr ysBlock(new YsBlock(map));
            ysBlock->buildBlock(*this);
            map->setAttachment(this, ysBlock);
            list.push_back(std::move(ysBlock));
        }
        // Replaced in one go after the walk, so while new blocks are being built the member still
        // holds the former list.
        blocks = std::move(list);
    });
    // The list mirrors the array again. This comes before the host and the callback are told, as
    // they may ask for block maps.
    _blocksStale = false;
    std::vector<ZoltBlockPtr> zolt;
    zolt.reserve(blocks.size());
    for (const auto &b : blocks)
        zolt.push_back(b->block);
    _host.blockManager().setBlocks(std::move(zolt));
    _host.requestRepaint();
    if (onBlocksBuilt)
        onBlocksBuilt();
}

void YsTree::transact(crdt::FunctionRef<void(crdt::Transaction &)> action)
{
    _doc.transact(action);
}

void YsTree::record()
{
    if (_undo)
        _undo->stopCapturing();
}

// False before init too, when there is no manager; undo relies on this test before it uses _undo.
bool YsTree::canUndo() const
{
    return _undo && _undo->canUndo();
}

bool YsTree::canRedo() const
{
    return _undo && _undo->canRedo();
}

void YsTree::undo()
{
    if (!canUndo())
        return;
    // The deep handler runs during this call and leaves the place of the change in changeCursor,
    // which afterUndoRedo then takes as the caret.
    _undo->undo();
    afterUndoRedo();
}

void YsTree::redo()
{
    if (!canRedo())
        return;
    _undo->redo();
    afterUndoRedo();
}

void YsTree::afterUndoRedo()
{
    // The document keeps the change even when the caret cannot follow it.
    try {
        cursor = changeCursor;
        applyCursorToEditor();
    } catch (const std::exception &e) {
        qWarning() << "caret after undo:" << e.what();
    }
}

void YsTree::updateChangeCursor(const std::vector<std::shared_ptr<crdt::YEvent>> &events)
{
    if (blocks.empty())
        return;
    // Build numbers come from a rising counter, so the highest marks the block built most
    // recently. On a tie the earlier block is kept.
    size_t last = 0;
    for (size_t i = 1; i < blocks.size(); ++i) {
        if (blocks[i]->buildNumber > blocks[last]->buildNumber)
            last = i;
    }
    // The root array's own changes count blocks, not characters: they place no caret.
    // When they removed blocks, the text put back into a block is a line joined
    // again (a split undone), and the caret goes to the join, before that text.
    // Counts alone tell how far a change reaches: the full delta of a paste
    // of many blocks would list every inserted map and its id.
    bool joined = false;
    for (const auto &event : events)
        if (event->target == _root.get())
            for (const auto &d : event->changeCounts())
                joined = joined || d.op == crdt::Delta::Op::Delete;
    qint64 offset = 0;
    for (const auto &event : events) {
        if (event->target == _root.get())
            continue;
        if (dynamic_cast<crdt::YText *>(event->target)) {
            // Retain 5 followed by Insert "abc" gives 5 + 3 = 8, the caret behind the new text;
            // with joined set it stays at 5. A Delete does not move it. An embedded object counts
            // as 1, a list by its number of entries.
            for (const auto &d : static_cast<crdt::YTextEvent &>(*event).delta()) {
                if (d.op == crdt::Delta::Op::Retain)
                    offset = d.count;
                else if (d.op == crdt::Delta::Op::Insert && !joined)
                    offset += d.insert.isString()                        ? d.insert.toString().size()
                              : d.insert.kind() == crdt::Any::Kind::List ? qint64(d.insert.list().size())
                                                                         : 1;
            }
            continue;
        }
        for (const auto &d : event->changeCounts()) {
            if (d.op == crdt::Delta::Op::Retain)
                offset = d.count;
            else if (d.op == crdt::Delta::Op::Insert && !joined)
                offset += d.count;
        }
    }
    const qint64 index = qint64(last);
    if (blocks[last]->blockType() == QLatin1String("table")) {
        // The changed cell: the last event whose target is a cell or its text.
        qint64 row = 0, col = 0;
        if (auto rows = blocks[last]->map->get(QStringLiteral("rows")).as<crdt::YArray>()) {
            for (const auto &event : events) {
                for (qint64 j = 0; j < rows->length; ++j) {
                    auto cells = rows->get(j).as<crdt::YArray>();
                    for (qint64 k = 0; cells && k < cells->length; ++k) {
                        auto cell = cells->get(k).as<crdt::YMap>();
                        if (cell
                            && (cell.get() == event->target
                                || cell->get(QStringLiteral("text")).as<crdt::YText>().get() == event->target)) {
                            // The search goes on after a match, so a later event wins. If nothing
                            // matches, row and column stay 0.
                            row = j;
                            col = k;
                        }
                    }
                }
            }
        }
        changeCursor = YsCursor::createTableCursor(*this, index, row, col, offset);
        return;
    }
    if (blocks[last]->isText() || blocks[last]->blockType() == QLatin1String("code")) {
        changeCursor = YsCursor::create(*this, index, offset);
    } else {
        // Other kinds of block have no text to count in, so the offset gathered above is dropped.
        changeCursor = YsCursor::create(*this, index, 0);
    }
}

// Swaps blocks within one transaction, so the removal and the insertion arrive as a single change.
// With index 2, count 3 and one map, blocks 2 to 4 give way to one new block. An empty maps list
// just removes, and count 0 just inserts.
void YsTree::replaceYsBlock(qint64 index, qint64 count, const std::vector<std::shared_ptr<crdt::YMap>> &maps)
{
    auto &root = rootArray();
    // Set before the edit, so that a blockMap call later in the same transaction reads the array
    // and not the former list.
    _blocksStale = true;
    transact([&](crdt::Transaction &) {
        if (count > 0)
            root.remove(index, count);
        insertYsBlocks(index, maps);
    });
}

void YsTree::insertYsBlocks(qint64 index, const std::vector<std::shared_ptr<crdt::YMap>> &maps)
{
    _blocksStale = true;
    crdt::AnyList values;
    for (const auto &m : maps)
        values.push_back(crdt::Any(m));
    if (!values.empty())
        rootArray().insert(index, values);
}

void YsTree::insertYsBlocksAfter(const crdt::YMap &previous, const std::vector<std::shared_ptr<crdt::YMap>> &maps)
{
    _blocksStale = true;
    crdt::AnyList values;
    for (const auto &m : maps)
        values.push_back(crdt::Any(m));
    auto &root = rootArray();
    if (!values.empty() && root.doc)
        root.doc->transact([&](crdt::Transaction &tr) { root.insertGenericsAfter(tr, previous.item, values); });
}

void YsTree::deleteYsBlocks(qint64 index)
{
    _blocksStale = true;
    rootArray().remove(index, 1);
}

bool YsTree::isBlockEmpty(qint64 index) const
{
    // Called for its check alone: it throws before init.
    rootArray();
    if (index < 0 || index >= qint64(blocks.size()) || !blocks[index]->isText())
        return false;
    const auto text = blocks[index]->map->get(QStringLiteral("text")).as<crdt::YText>();
    // A text block that holds no text value counts as empty.
    return !text || text->length == 0;
}

// Looks the block up in the editor's own list, and gives none when the cursor has no block index
// or one outside that list. Stored offsets are clamped, as the text may have become shorter since.
std::optional<CursorPosition> YsTree::getEditCursorPosition(const std::optional<YsCursor> &ysCursor)
{
    if (!ysCursor)
        return std::nullopt;
    const auto index = ysCursor->getBlockIndex();
    const auto &list = _host.blockManager().blocks;
    if (!index || *index < 0 || *index >= qint64(list.size()))
        return std::nullopt;
    const auto &block = list[*index];
    CursorPosition position = block->startCursorPosition();
    if (ysCursor->kind() == YsCursorKind::table) {
        auto *table = TableBlock::of(block.get());
        const auto cell = table ? table->getCell(ysCursor->getRow().value_or(0), ysCursor->getCol().value_or(0))
                                : nullptr;
        if (cell) {
            // The stored offset counts from the start of the cell, the editor's from the start of
            // the table. Offset 7 in a cell of length 4 that begins at 10 is clamped to 4 and
            // gives 14.
            const qint64 local = std::clamp<qint64>(ysCursor->getTextOffset().value_or(0), 0, cell->length());
            position = block->getCursorPosition(TextPosition{TableBaseCell::of(cell.get())->offset + local});
        }
    } else if (!block->isEmpty()) {
        if (const auto offset = ysCursor->getTextOffset())
            position = block->getCursorPosition(TextPosition{std::clamp<qint64>(*offset, 0, block->length())});
    }
    // Set last, because the branches above may have replaced the whole position.
    position.blockIndex = int(*index);
    return position;
}

void YsTree::applyCursorToEditor()
{
    if (!_initialised)
        return;
    if (!cursor) {
        _host.cursorState().setCursorPosition(std::nullopt);
        return;
    }
    // A cursor that cannot be converted leaves the editor's caret where it is, whereas having no
    // cursor clears it.
    if (const auto position = getEditCursorPosition(cursor)) {
        _host.updateCursor(*position);
        _host.focusAfterFrame();
    }
}

void YsTree::applySelectionToEditor()
{
    if (!_initialised || !selectState)
        return;
    if (!selection) {
        selectState->clearSelect();
        return;
    }
    // Both ends are converted before either is set: a setter may lead to onSelectChanged, which
    // overwrites selection.
    const auto start = getEditCursorPosition(selection->start);
    const auto end = getEditCursorPosition(selection->end);
    selectState->setStart(start);
    selectState->setEnd(end);
}

void YsTree::onSelectChanged()
{
    // An end that createYsCursor cannot convert stays empty, and hasSelect then answers false.
    if (selectState && selectState->hasSelect())
        selection = YsSelection{createYsCursor(selectState->realStart()), createYsCursor(selectState->realEnd())};
    else
        selection.reset();
}

// Without a selection the caret's block is both start and end. With no usable block index both
// stay -1, which callers test for. A selection whose end has no index is treated as lying in its
// start block.
SelectIndex YsTree::getSelectBlockIndex() const
{
    SelectIndex result;
    if (!selection) {
        if (cursor) {
            if (const auto i = cursor->getBlockIndex())
                result.start = result.end = *i;
        }
        return result;
    }
    if (selection->start) {
        if (const auto i = selection->start->getBlockIndex())
            result.start = *i;
    }
    result.end = result.start;
    if (selection->end) {
        if (const auto i = selection->end->getBlockIndex())
            result.end = *i;
    }
    return result;
}

std::optional<YsCursor> YsTree::createYsCursor(const std::optional<CursorPosition> &position)
{
    if (!position || !position->textPosition || !position->block)
        return std::nullopt;
    const qint64 index = position->blockIndex.value_or(0);
    const qint64 offset = position->textPosition->offset;
    ZoltBlock *block = position->block.get();
    if (auto *table = TableBlock::of(block)) {
        // The reverse of getEditCursorPosition: an offset into the whole table is split into row,
        // column and offset within the cell. An offset that belongs to no cell falls back to the
        // start of cell 0, 0.
        const auto cell = table->cellAt(offset);
        return YsCursor::createTableCursor(*this, index, cell ? cell->row : 0, cell ? cell->col : 0,
                                           cell ? cell->localOffset : 0);
    }
    if (block->asText())
        return YsCursor::createTextCursor(*this, index, offset);
    if (block->asCode())
        return YsCursor::createCodeCursor(*this, index, offset);
    if (block->asImage())
        return YsCursor::createImageCursor(*this, index, offset);
    return YsCursor::createLineCursor(*this, index, offset);
}

} // namespace editor
