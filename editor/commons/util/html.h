#pragma once

#include "editor/block/zolt_block.h"
#include "editor/commons/service/copy_service.h"
#include "editor/commons/util/image_source.h"
#include "editor/commons/util/pasted_paragraph.h"
#include "html_import/html_parser.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace editor {

class ZoltAssetsImporter;

// The run style in force while walking pasted HTML; null fields are unset.
struct PryxElementStyle
{
    std::optional<QString> type;
    std::optional<qint64> level;
    std::optional<qint64> color;
    std::optional<qint64> background;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<QString> url;
    std::optional<bool> lineThrough;
    std::optional<bool> underline;
    std::optional<qint64> indent;
    std::optional<QString> itemType;
    // Where the walk of a paste that keeps lists and tables is: the item kind
    // of the innermost list, how many lists hold the node, and whether a
    // table cell does.
    std::optional<QString> listItemType;
    qint64 listDepth = 0;
    bool inCell = false;
};

// Pasted HTML parsed once: the styled tree with inline CSS applied, the
// tree's body (none without one) and what the source's bounds left out.
// gumbo's document is gone once the tree is made, so the two are never
// alive beside the walk's elements.
struct ParsedHtml
{
    // With `streamBody`, a page without images keeps gumbo's parse and
    // lexes the body's children only as the walk reaches them, so the whole
    // styled tree never stands beside the parse.
    explicit ParsedHtml(const QString &html, const html_import::Style &rootStyle = {}, bool streamBody = false);
    html_import::SourceCuts cuts;
    html_import::StyledElementPtr root;
    html_import::StyledElement *body = nullptr;
    // Only while the body is streamed; the lexer goes before the parse.
    std::unique_ptr<html_import::HtmlDocument> document;
    std::unique_ptr<html_import::StreamedBodyTree> streamed;
};

// Our own copy recognised by the body's copy id: fresh copies of the copied
// elements; none for foreign HTML or an id neither in memory nor in the
// cache file.
QCoro::Task<std::optional<PryxElements>> parseCopyIdElement(CopyService &service, QString html);

// Foreign HTML walked into runs, titles, images and code, in document order.
QCoro::Task<PryxElements> parseHtmlToBlockElement(QString html, ZoltAssetsImporter &assets,
                                                  HtmlOrigin origin = HtmlOrigin::user());

// Bounds on pasted HTML past which the rest is left out and said so.
struct HtmlPasteBounds
{
    // Characters of one paragraph, as for pasted Markdown lines.
    static constexpr qsizetype maxParagraphLength = 100'000;
    static QString paragraphCut(qint64 paragraphs);
    static QString nestingCut();
};

// The element of each block a paste inserts: our own copy's elements as
// they are, or foreign HTML's runs gathered into paragraphs. With `cuts`,
// the messages for what the bounds left out.
QCoro::Task<PryxElements> parseHtmlBlockElements(CopyService &service, ZoltAssetsImporter &assets, QString html,
                                                 HtmlOrigin origin = HtmlOrigin::user(), QStringList *cuts = nullptr);

// The blocks a paste inserts, as parseHtmlBlockElements reads them, with
// foreign HTML's plain paragraphs kept compact until they are inserted.
QCoro::Task<PastedBlocks> parseHtmlPasteBlocks(CopyService &service, ZoltAssetsImporter &assets, QString html,
                                               HtmlOrigin origin = HtmlOrigin::user(), QStringList *cuts = nullptr);

// The block of each pasted block, owned by `host`, as pastedElementBlocks
// makes them; a compact paragraph's text block builds its element only
// when it is read. `pasted` is emptied as its blocks are made.
std::vector<ZoltBlockPtr> pastedBlocks(BlockHost &host, PastedBlocks &pasted);

// The block of each pasted element, owned by `host`: titles as title blocks
// of height 50, runs as text blocks, images and code as theirs.
std::vector<ZoltBlockPtr> pastedElementBlocks(BlockHost &host, const PryxElements &elements);

// The blocks of parseHtmlBlockElements, owned by `host`.
QCoro::Task<std::vector<ZoltBlockPtr>> parseHtmlBlock(BlockHost &host, CopyService &service, ZoltAssetsImporter &assets,
                                                      QString html, HtmlOrigin origin = HtmlOrigin::user());

// Text escaped for our own clipboard HTML.
QString htmlSerializeEscape(const QString &text);

} // namespace editor
