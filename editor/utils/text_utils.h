#pragma once

#include "editor/block/zolt_block.h"

namespace editor {

// Prepares blocks before they are inserted at the caret: cleans the list
// and takes over the caret block's indent, list kind and quote style.
struct TextUtils
{
    // `caretBlock` is the block at the caret's blockIndex, or null.
    static std::vector<ZoltBlockPtr> dealInsertBlocks(const ZoltBlockPtr &caretBlock, const std::vector<ZoltBlockPtr> &blocks);
    static std::vector<ZoltBlockPtr> preDealInsertBlocks(const std::vector<ZoltBlockPtr> &blocks);
    static void dealInsertIndent(const ZoltBlockPtr &caretBlock, const std::vector<ZoltBlockPtr> &blocks);
    static void dealInsertItemType(const ZoltBlockPtr &caretBlock, const std::vector<ZoltBlockPtr> &blocks);
    static void dealInsertQuoteType(const ZoltBlockPtr &caretBlock, const std::vector<ZoltBlockPtr> &blocks);
};

} // namespace editor
