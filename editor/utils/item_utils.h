#pragma once

#include "editor/block/zolt_block.h"

namespace editor {

// The numbers of numbered list items ("oli"), computed from the blocks
// before them and kept on the element's listIndex.
struct ItemUtils
{
    static void calcBlockListIndex(const std::vector<ZoltBlockPtr> &blocks, int index);
    // Renumbers the run of items that ends at `index`.
    static void calcDynamicBlockListIndex(const std::vector<ZoltBlockPtr> &blocks, int index);
};

} // namespace editor
