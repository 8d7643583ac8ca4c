#pragma once

#include <QtGlobal>

#include <utility>
#include <vector>

namespace editor {

class ZoltBlock;

// Search highlights text blocks ask for. The editor has no search yet, so
// no block has any.
class SearchState final
{
public:
    // [start, end) text offsets to highlight in the block.
    std::vector<std::pair<qint64, qint64>> highlightsIn(const ZoltBlock &) const { return {}; }
};

} // namespace editor
