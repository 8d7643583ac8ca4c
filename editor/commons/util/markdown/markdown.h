#pragma once

#include "editor/block/element/pryx_element.h"
#include "editor/commons/util/image_source.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

namespace editor {

// Markdown (GFM tables and task lists, `$…$` formulas) as document elements:
// paragraphs with their runs, images, code, tables and lines. A heading is a
// paragraph with a level; every list item is its own paragraph. Images are
// imported as assets: web URLs, absolute paths and paths relative to
// `baseFolder`; only files whose header is an image are kept, and Markdown
// from a tool may name local files only inside its folder. An image that
// cannot be imported is left out, the rest goes on. A tool's code spans keep
// their backticks as text, the editor having no inline code style.
// What one import may build: longer lines are cut, larger tables keep
// their first rows and columns. `cuts` gets a message for each cut and for
// each image left out. The folder import of stored notes keeps to the same
// line length.
struct MarkdownBounds
{
    static constexpr qsizetype maxLineLength = 100'000;
    static constexpr qint64 maxCells = 20'000;
    struct TableSize
    {
        qint64 rows = 0;
        qint64 columns = 0;
    };
    static TableSize keptTable(qint64 rows, qint64 columns);
    // The line numbers (from 1) of the lines that were cut.
    static QString lineCut(const QList<qint64> &lines);
    // Cuts the lines of every text and code in stored element maps; answers
    // the numbers (from 1) of the blocks that had one cut.
    static QList<qint64> cutStoredLines(base::Json &elements);
    static QString blockCut(const QList<qint64> &blocks);
    static QString tableCut(qint64 rows, qint64 columns, TableSize kept);
};

QCoro::Task<std::vector<PryxElementPtr>> parseMarkdown(ZoltAssetsImporter &assets, QString markdown,
                                                       QString baseFolder = {}, HtmlOrigin origin = HtmlOrigin::user(),
                                                       QStringList *cuts = nullptr);
// The same elements handed to `take` a batch at a time, in the text's order,
// each batch from up to `batchBlocks` blocks of the text and with its images
// read: a long text is never held as elements whole. `cuts` is filled at the
// end, as parseMarkdown fills it.
QCoro::Task<void> parseMarkdownInBatches(ZoltAssetsImporter &assets, QString markdown, QString baseFolder,
                                         HtmlOrigin origin, std::size_t batchBlocks,
                                         std::function<QCoro::Task<void>(std::vector<PryxElementPtr>)> take,
                                         QStringList *cuts = nullptr);

} // namespace editor
