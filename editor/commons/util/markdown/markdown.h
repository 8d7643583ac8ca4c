#pragma once

#include "editor/block/element/pryx_element.h"

#include <QString>

#include <vector>

namespace editor {

// Markdown (GFM tables and task lists, `$…$` formulas) as document elements:
// paragraphs with their runs, code, tables and lines. A heading is a
// paragraph with a level; every list item is its own paragraph. Images are
// left out: without an asset manager nothing may read the files they name.
std::vector<PryxElementPtr> parseMarkdown(const QString &markdown);

} // namespace editor
