#pragma once

#include "editor/block/zolt_block.h"
#include "editor/crdt/ys_tree.h"

#include "crdt/utils/any.h"

#include <functional>
#include <vector>

namespace editor {

// Block-list insertion at the caret and the block properties the typing
// shortcuts change. Each is one transaction; the caller records.
struct YsTreeOps
{
    // Deletes the selection, then puts the blocks' maps in at the caret.
    static void insertContent(YsTree &tree, const std::vector<ZoltBlockPtr> &blocks);
    // Heading level of the selected text blocks; 0 when all had it.
    static void changeTextLevel(YsTree &tree, qint64 level);
    // Quote on for the selected text blocks, off when all were quotes.
    static void changeTextToQuote(YsTree &tree);
    // List kind of the selected text blocks; "text" when all had it.
    static void setItemType(YsTree &tree, const QString &itemType);
    // Whether every text block of the range passes the test on its key.
    static bool allPropertyIsValue(YsTree &tree, const SelectIndex &range, const QString &key,
                                   const std::function<bool(const crdt::Any &)> &test);
};

} // namespace editor
