#pragma once

#include "editor/block/element/pryx_element.h"
#include "editor/commons/util/image_source.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

namespace editor {

// Markdown (GFM tables and task lists, `$…$` formulas) as document elements:
// paragraphs with their runs, code, tables and lines. A heading is a
// paragraph with a level; every list item is its own paragraph. Images are
// left out: without an asset manager nothing may read the files they name.
std::vector<PryxElementPtr> parseMarkdown(const QString &markdown);

// The same with its images imported as assets: web URLs, absolute paths and
// paths relative to `baseFolder`. Only files whose header is an image are
// kept; Markdown from a tool may name local files only inside its folder.
// An image that cannot be imported is left out, the rest goes on.
QCoro::Task<std::vector<PryxElementPtr>> parseMarkdown(ZoltAssetsImporter &assets, QString markdown,
                                                       QString baseFolder = {},
                                                       HtmlOrigin origin = HtmlOrigin::user());

} // namespace editor
