#pragma once

#include "editor/block/zolt_block.h"

namespace editor {

// The block kind for an element; an element no block shows (the import's
// split marker, a bare element) becomes an empty text block.
ZoltBlockPtr createZoltBlock(BlockHost &host, const PryxElementPtr &element);

} // namespace editor
