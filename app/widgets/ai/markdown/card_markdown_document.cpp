/*
 * Parses GitHub-flavoured Markdown into a cmark tree and walks it with a Writer, which turns nodes
 * into formatted blocks, lists and tables through one text cursor. A caller either fills a
 * document in one go with build, or keeps a CardMarkdownDocument and calls update with each new
 * text. An update compares the source bytes of top-level nodes with those kept from the previous
 * pass, then rewrites from the first difference, possibly inside a last code block, list or table.
 * Recorded positions mark the end of what was written earlier, so cutting there leaves the
 * document ready for appending. Tree nodes live for one pass; copied bytes outlast them.
 */
#include "app/widgets/ai/markdown/card_markdown_document.h"

#include "app/widgets/ai/markdown/card_markdown_style.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <memory>
#include <vector>

namespace tavrio {

namespace {

// Freeing the root frees every node below it, so raw node pointers taken from a tree die with its
// owner.
struct NodeDeleter
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
struct ParserDeleter
{
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};

// The GitHub extensions get their node types at run time, so these cannot be case labels in a
// switch. Tables, task items and strikethrough are therefore told apart by name.
QString typeName(cmark_node *node)
{
    const char *name = cmark_node_get_type_string(node);
    return name ? QString::fromLatin1(name) : QString();
}

// Container nodes have no literal and cmark returns null for them, which becomes an empty string
// here.
QString literalOf(cmark_node *node)
{
    const char *text = cmark_node_get_literal(node);
    return text ? QString::fromUtf8(text) : QString();
}

// Indexed by heading level minus one: level 1 gives 20, level 3 gives 17, levels 4 to 6 share 15.
// The six entries match the clamp in block().
constexpr int kHeadingPx[] = {20, 18, 17, 15, 15, 15};

// Goes through the whole font, so the family, weight and slant already in the format survive the
// change of size.
void setPixelSize(QTextCharFormat &format, int px)
{
    QFont font = format.font();
    font.setPixelSize(px);
    format.setFont(font);
}

// Walks a cmark tree and writes it at _cursor. Nesting is held in members (_lists, _quoteDepth,
// _itemIndent) that a container changes before its children and restores after them, so openBlock
// can work out margins without being told where it is.
class Writer
{
public:
    // Fresh: the document is empty and takes the defaults; else the writer appends at its end.
    Writer(QTextDocument &document, const CardMarkdownStyle &style, bool fresh,
           const CardMarkdownDocument::Joins &joins = {})
        : _doc(document), _style(style), _joins(joins), _cursor(&document), _first(fresh)
    {
        if (fresh) {
            _doc.setDefaultFont(style.bodyFont);
            _doc.setIndentWidth(CardMarkdownStyle::kListIndent);
            _doc.setDocumentMargin(0);
        } else {
            // Appending leaves the document-wide font, indent width and margin as the fresh writer
            // set them.
            _cursor.movePosition(QTextCursor::End);
        }
        _base.setForeground(style.textColor);
        _base.setFont(style.bodyFont);
    }

    void blocks(cmark_node *parent)
    {
        for (cmark_node *node = cmark_node_first_child(parent); node; node = cmark_node_next(node))
            block(node);
    }

    // Where the next top-level block begins: the end of the document so far.
    int position() const { return _first ? 0 : _cursor.position(); }

    // The text's first and last top-level blocks, which the joins apply to.
    void setEnds(cmark_node *first, cmark_node *last)
    {
        _firstNode = first;
        _lastNode = last;
    }

    // Writes a top-level block, noting where each of its lines or items
    // begins and which table or list holds them, so that it can grow later.
    void topLevel(cmark_node *node, std::vector<int> *partPositions, QPointer<QTextObject> *object)
    {
        // Nested nodes go through the same methods, so parts are noted just where the node equals
        // _partsOf. A code block inside a quote, for instance, notes nothing.
        _partsOf = node;
        _partPositions = partPositions;
        _partObject = object;
        block(node);
        // The vector and pointer belong to an entry of the caller's block list, which may move
        // when the next entry is added, so they are dropped after each block.
        _partsOf = nullptr;
        _partPositions = nullptr;
        _partObject = nullptr;
    }

    // Goes on with a top-level code block from line `from`; the document ends
    // where line `from - 1` ends.
    void resumeCode(cmark_node *node, int from, std::vector<int> *partPositions)
    {
        _partsOf = node;
        _partPositions = partPositions;
        codeBlock(node, from);
        _partsOf = nullptr;
        _partPositions = nullptr;
    }

    // Goes on with a top-level list from item `from`, in the list that holds its earlier items.
    void resumeList(cmark_node *node, int from, QTextList *list, std::vector<int> *partPositions)
    {
        _partsOf = node;
        _partPositions = partPositions;
        ListState state;
        // The existing list is put on the stack already filled in, so openBlock adds the new items
        // to it rather than creating a second list with its own numbering.
        state.format = topListFormat(node);
        state.list = list;
        _lists.push_back(state);
        int index = 0;
        for (cmark_node *item = cmark_node_first_child(node); item; item = cmark_node_next(item), ++index) {
            if (index < from)
                continue;
            notePart();
            listItem(item);
        }
        _lists.pop_back();
        _partsOf = nullptr;
        _partPositions = nullptr;
    }

    // Brings a table that had `oldRows` rows to the node's rows, writing them from row `from` on.
    void extendTable(QTextTable *table, cmark_node *node, int from, int oldRows)
    {
        // Row r of the node is row r of the table here, which holds because update() does not
        // extend a table whose head is hidden. Example with from 2, oldRows 3 and 5 new rows: row
        // 2 is emptied, two rows are appended, then rows 2 to 4 are written.
        std::vector<cmark_node *> rows;
        for (cmark_node *row = cmark_node_first_child(node); row; row = cmark_node_next(row))
            rows.push_back(row);
        const int newRows = int(rows.size());
        const int columns = table->columns();
        if (newRows < oldRows)
            table->removeRows(newRows, oldRows - newRows);
        for (int r = from; r < std::min(oldRows, newRows); ++r) {
            for (int c = 0; c < columns; ++c) {
                // Removes the text but keeps the cell, since tableRow inserts and does not
                // replace. Without this the old and new text would stand side by side.
                const QTextTableCell cell = table->cellAt(r, c);
                QTextCursor clear = cell.firstCursorPosition();
                clear.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
                clear.removeSelectedText();
            }
        }
        if (newRows > oldRows)
            table->appendRows(newRows - oldRows);
        const uint8_t *aligns = cmark_gfm_extensions_get_table_alignments(node);
        for (int r = from; r < newRows; ++r)
            tableRow(table, rows[size_t(r)], r, aligns, r == 0);
        _first = false;
        _cursor = table->lastCursorPosition();
        // Steps out of the last cell into the block after the table; otherwise the next block
        // would be inserted inside that cell.
        _cursor.movePosition(QTextCursor::NextBlock);
    }

private:
    // One level of list nesting. The list stays null until the first item opens a block, because
    // Qt creates a list from an existing block.
    struct ListState
    {
        QTextListFormat format;
        QTextList *list = nullptr;
    };

    // Must run before the part's block is opened: the position is then the end of the previous
    // part, and cutting there removes the separator along with the part.
    void notePart()
    {
        if (_partPositions)
            _partPositions->push_back(position());
    }

    // Bullets alternate with depth: disc at depth 0, circle at 1, disc again at 2. A numbered list
    // starting at 5 gets no marker style and carries 5 in ListStart; one starting at 1 is numbered
    // by Qt. The depth is read from _lists, so call this before pushing the new list.
    QTextListFormat topListFormat(cmark_node *node) const
    {
        QTextListFormat format;
        const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        format.setStyle(ordered ? QTextListFormat::ListDecimal
                                : (_lists.size() % 2 ? QTextListFormat::ListCircle : QTextListFormat::ListDisc));
        format.setIndent(int(_lists.size()) + 1 + _itemIndent / CardMarkdownStyle::kListIndent);
        // "5. 第五步", or a long list going on in the next part, counts on from its own first number.
        if (const int start = cmark_node_get_list_start(node); ordered && start != 1) {
            format.setStyle(QTextListFormat::ListStyleUndefined);
            format.setProperty(CardMarkdownDocument::ListStart, start);
        }
        return format;
    }

    QTextCharFormat baseFormat() const
    {
        QTextCharFormat format = _base;
        if (_quoteDepth > 0)
            format.setForeground(_style.quoteTextColor);
        return format;
    }

    // Opens the next block (the document's first one is already there).
    void openBlock(QTextBlockFormat format, const QTextCharFormat &chars)
    {
        const int quoteInset = _quoteDepth * (CardMarkdownStyle::kQuoteBar + CardMarkdownStyle::kQuotePadding);
        format.setLeftMargin(format.leftMargin() + quoteInset + _itemIndent);
        if (_quoteDepth > 0) {
            format.setProperty(CardMarkdownDocument::QuoteDepth, _quoteDepth);
            format.setProperty(CardMarkdownDocument::QuoteBase, _itemIndent);
        }
        // A new document already holds one empty block, so the first write formats that one
        // instead of inserting another and leaving a blank line on top. Its spacing is taken off
        // again: a paragraph's top margin of kBlockSpacing becomes 0, unless another part stands
        // above.
        if (_first) {
            if (!_joins.afterAnother)
                format.setTopMargin(format.topMargin() - CardMarkdownStyle::kBlockSpacing);
            _cursor.setBlockFormat(format);
            _cursor.setBlockCharFormat(chars);
            _cursor.setCharFormat(chars);
            _first = false;
        } else {
            _cursor.insertBlock(format, chars);
        }
        // The first block opened after an item starts becomes its bullet or number; clearing the
        // flag keeps the item's later blocks out of the list. In "- - a" the block goes to the
        // inner list, and the outer one never gets a list object.
        if (_pendingItem && !_lists.empty()) {
            ListState &state = _lists.back();
            if (!state.list)
                state.list = _cursor.createList(state.format);
            else
                state.list->add(_cursor.block());
            _pendingItem = false;
        }
    }

    // Qt takes a proportional height in percent, so a lineHeight of 1.28 is stored as 128.
    QTextBlockFormat textBlockFormat(double lineHeight) const
    {
        QTextBlockFormat format;
        format.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        format.setTopMargin(CardMarkdownStyle::kBlockSpacing);
        return format;
    }

    // Writes one block node and, through blocks() and listItem(), everything below it. Containers
    // write no block of their own; leaves call openBlock first and then insert their text.
    void block(cmark_node *node)
    {
        const cmark_node_type type = cmark_node_get_type(node);
        switch (type) {
        case CMARK_NODE_PARAGRAPH:
            openBlock(textBlockFormat(_style.lineHeight), baseFormat());
            inlines(node, baseFormat());
            break;
        case CMARK_NODE_HEADING: {
            // Keeps the index into kHeadingPx within 0 to 5.
            const int level = std::clamp(cmark_node_get_heading_level(node), 1, 6);
            QTextCharFormat chars = baseFormat();
            setPixelSize(chars, kHeadingPx[level - 1]);
            chars.setFontWeight(QFont::Bold);
            QTextBlockFormat format = textBlockFormat(1.28);
            format.setHeadingLevel(level);
            openBlock(format, chars);
            inlines(node, chars);
            break;
        }
        case CMARK_NODE_BLOCK_QUOTE:
            // Only the depth changes here; openBlock turns it into an inset and a property on each
            // block written meanwhile.
            ++_quoteDepth;
            blocks(node);
            --_quoteDepth;
            break;
        case CMARK_NODE_LIST: {
            ListState state;
            state.format = topListFormat(node);
            _lists.push_back(state);
            const int savedIndent = _itemIndent;
            _itemIndent = 0;
            const bool noted = node == _partsOf;
            for (cmark_node *item = cmark_node_first_child(node); item; item = cmark_node_next(item)) {
                if (noted)
                    notePart();
                listItem(item);
            }
            // Read before the pop, while the state still holds the list. It can be null when no
            // item put a block straight into this list, and update() then writes the block anew
            // instead of resuming it.
            if (noted && _partObject)
                *_partObject = _lists.back().list;
            _itemIndent = savedIndent;
            _lists.pop_back();
            break;
        }
        case CMARK_NODE_CODE_BLOCK: codeBlock(node); break;
        case CMARK_NODE_THEMATIC_BREAK: {
            QTextBlockFormat format = textBlockFormat(1.0);
            format.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                               QTextLength(QTextLength::PercentageLength, 100));
            openBlock(format, baseFormat());
            break;
        }
        case CMARK_NODE_HTML_BLOCK:
            openBlock(textBlockFormat(_style.lineHeight), baseFormat());
            // The HTML is shown as literal text, not interpreted. insertText turns each line feed
            // into a new block, so HTML of three lines makes three blocks.
            _cursor.insertText(literalOf(node).trimmed(), baseFormat());
            break;
        default:
            if (typeName(node) == QLatin1String("table"))
                table(node);
            else
                blocks(node);
            break;
        }
    }

    void listItem(cmark_node *item)
    {
        // Says that the item still needs its marker. The next openBlock takes it, however deep in
        // the item that happens.
        _pendingItem = true;
        bool firstChild = true;
        for (cmark_node *child = cmark_node_first_child(item); child; child = cmark_node_next(child)) {
            if (!firstChild && !_pendingItem) {
                // Later paragraphs of an item sit under its text, not on a new bullet.
                const int saved = _itemIndent;
                _itemIndent = (int(_lists.size())) * CardMarkdownStyle::kListIndent;
                block(child);
                _itemIndent = saved;
            } else {
                const bool isParagraph = cmark_node_get_type(child) == CMARK_NODE_PARAGRAPH;
                if (isParagraph && typeName(item) == QLatin1String("tasklist")) {
                    openBlock(textBlockFormat(_style.lineHeight), baseFormat());
                    const bool checked = cmark_gfm_extensions_get_tasklist_item_checked(item);
                    // The box is ordinary text at the head of the item's first paragraph, so the
                    // paragraph is opened here by hand and not through block(), which would leave
                    // no place to insert it.
                    _cursor.insertText(checked ? QStringLiteral("☑ ") : QStringLiteral("☐ "), baseFormat());
                    inlines(child, baseFormat());
                } else {
                    block(child);
                }
            }
            firstChild = false;
        }
        // An item with no content has opened nothing, so an empty block is made to carry its
        // marker.
        if (_pendingItem) {
            openBlock(textBlockFormat(_style.lineHeight), baseFormat());
        }
    }

    // Each code line becomes a block of its own, which is what lets a growing block be cut and
    // resumed at a line. Lines before `from` are taken to be in the document already.
    void codeBlock(cmark_node *node, int from = 0)
    {
        QString code = literalOf(node);
        // The literal ends with a line feed that closes its last line: "a\nb\n" gives the two
        // lines a and b, not a third empty one. Empty code still gives one empty line. partsOf()
        // splits the same way, and the two must agree for line indexes to match.
        if (code.endsWith(QLatin1Char('\n')))
            code.chop(1);
        const QStringList lines = code.split(QLatin1Char('\n'));
        QTextCharFormat chars = baseFormat();
        QFont mono = _style.monoFont;
        mono.setPixelSize(CardMarkdownStyle::kCodeBlockPx);
        chars.setFont(mono);
        // Compared by node, so the joins touch the text's own first or last top-level block and
        // not a code block nested in it.
        const bool fromBefore = node == _firstNode && _joins.codeFromBefore;
        const bool goesOn = node == _lastNode && _joins.codeGoesOn;
        for (int i = from; i < lines.size(); ++i) {
            if (node == _partsOf)
                notePart();
            QTextBlockFormat format;
            format.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
            format.setProperty(CardMarkdownDocument::CodeBlock, true);
            format.setLeftMargin(CardMarkdownStyle::kCodePaddingX);
            format.setRightMargin(CardMarkdownStyle::kCodePaddingX);
            format.setNonBreakableLines(false);
            // The first line carries the spacing and the padding above the frame; the last carries
            // the padding below, and a single line carries both. Lines between have no vertical
            // margins, so the frame has no gaps.
            if (i == 0 && !fromBefore) {
                format.setTopMargin(CardMarkdownStyle::kBlockSpacing + CardMarkdownStyle::kCodePaddingY);
                format.setProperty(CardMarkdownDocument::CodeFrameTop,
                                   _first && !_joins.afterAnother ? 0 : CardMarkdownStyle::kBlockSpacing);
            }
            if (i == lines.size() - 1 && !goesOn)
                format.setBottomMargin(CardMarkdownStyle::kCodePaddingY);
            openBlock(format, chars);
            _cursor.insertText(lines[i], chars);
        }
    }

    void table(cmark_node *node)
    {
        std::vector<cmark_node *> rows;
        for (cmark_node *row = cmark_node_first_child(node); row; row = cmark_node_next(row))
            rows.push_back(row);
        // A head carried over from the part before is there to be parsed, not shown.
        const bool headless = node == _firstNode && _joins.tableHeadFromBefore && !rows.empty();
        if (headless)
            rows.erase(rows.begin());
        // Nothing is written for a table without rows to show, for instance a hidden head with no
        // rows after it, and its object then stays null.
        const int columns = int(cmark_gfm_extensions_get_table_columns(node));
        if (rows.empty() || columns <= 0)
            return;
        // A table going on from the part before, or into the next, meets it
        // with no room between: the empty lines around it take none.
        QTextBlockFormat none;
        none.setLineHeight(0, QTextBlockFormat::FixedHeight);
        openBlock(headless ? none : textBlockFormat(1.0), baseFormat());
        QTextTableFormat format;
        format.setBorder(0.8);
        format.setBorderBrush(_style.tableBorderColor);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(false);
        format.setCellSpacing(0);
        format.setCellPadding(4);
        format.setLeftMargin(_quoteDepth * (CardMarkdownStyle::kQuoteBar + CardMarkdownStyle::kQuotePadding));
        format.setTopMargin(headless ? 0 : CardMarkdownStyle::kBlockSpacing);
        QTextTable *table = _cursor.insertTable(int(rows.size()), columns, format);
        const uint8_t *aligns = cmark_gfm_extensions_get_table_alignments(node);
        for (int r = 0; r < int(rows.size()); ++r)
            tableRow(table, rows[size_t(r)], r, aligns, r == 0 && !headless);
        if (node == _partsOf && _partObject)
            *_partObject = table;
        // As in extendTable, writing goes on in the block after the table, not in its last cell.
        _cursor = table->lastCursorPosition();
        _cursor.movePosition(QTextCursor::NextBlock);
        if (node == _lastNode && _joins.tableGoesOn)
            _cursor.setBlockFormat(none);
    }

    // Formats and fills row r. Cells missing from the Markdown row still get their padding and
    // alignment, just no text.
    void tableRow(QTextTable *table, cmark_node *row, int r, const uint8_t *aligns, bool head)
    {
        const int columns = table->columns();
        cmark_node *cell = cmark_node_first_child(row);
        for (int c = 0; c < columns; ++c) {
            QTextTableCell tableCell = table->cellAt(r, c);
            QTextTableCellFormat cellFormat = tableCell.format().toTableCellFormat();
            cellFormat.setLeftPadding(6);
            cellFormat.setRightPadding(6);
            cellFormat.setTopPadding(4);
            cellFormat.setBottomPadding(4);
            tableCell.setFormat(cellFormat);
            QTextCursor cellCursor = tableCell.firstCursorPosition();
            QTextBlockFormat blockFormat;
            blockFormat.setLineHeight(130, QTextBlockFormat::ProportionalHeight);
            // cmark gives one letter per column; a column with no alignment, or no array at all,
            // falls back to left.
            const char align = aligns ? char(aligns[c]) : 0;
            blockFormat.setAlignment(align == 'c' ? Qt::AlignHCenter : align == 'r' ? Qt::AlignRight : Qt::AlignLeft);
            cellCursor.setBlockFormat(blockFormat);
            if (!cell)
                continue;
            QTextCharFormat chars = baseFormat();
            if (head)
                chars.setFontWeight(QFont::Bold);
            // inlines() writes at _cursor, so the cell's cursor takes its place for the call and
            // the main one is put back afterwards.
            std::swap(_cursor, cellCursor);
            inlines(cell, chars);
            std::swap(_cursor, cellCursor);
            cell = cmark_node_next(cell);
        }
    }

    void inlines(cmark_node *parent, const QTextCharFormat &format)
    {
        for (cmark_node *node = cmark_node_first_child(parent); node; node = cmark_node_next(node))
            inlineNode(node, format);
    }

    // The format is passed down by value of its nesting: each case changes a copy for its
    // children, so in "**a *b* c**" b is bold italic and c is plain bold again.
    void inlineNode(cmark_node *node, const QTextCharFormat &format)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT: _cursor.insertText(literalOf(node), format); break;
        // A single line feed breaks the line, as the read-only viewer shows it:
        // a scheduled task's two heading lines, a model's short lines.
        case CMARK_NODE_SOFTBREAK:
        // A line separator breaks the line inside the block, where a plain line feed would start a
        // new block with its own top margin.
        case CMARK_NODE_LINEBREAK: _cursor.insertText(QString(QChar::LineSeparator), format); break;
        case CMARK_NODE_CODE: {
            // Setting the mono font replaces the surrounding font, so code in a heading or in bold
            // text has its own size and weight. Other properties, such as a link's target, stay.
            QTextCharFormat code = format;
            code.setFont(_style.monoFont);
            setPixelSize(code, CardMarkdownStyle::kInlineCodePx);
            code.setForeground(_style.textColor);
            code.setBackground(_style.inlineCodeBackground);
            _cursor.insertText(literalOf(node), code);
            break;
        }
        case CMARK_NODE_HTML_INLINE: _cursor.insertText(literalOf(node), format); break;
        case CMARK_NODE_EMPH: {
            QTextCharFormat emph = format;
            emph.setFontItalic(true);
            inlines(node, emph);
            break;
        }
        case CMARK_NODE_STRONG: {
            QTextCharFormat strong = format;
            strong.setFontWeight(QFont::Bold);
            inlines(node, strong);
            break;
        }
        case CMARK_NODE_LINK: {
            QTextCharFormat link = format;
            link.setAnchor(true);
            link.setAnchorHref(QString::fromUtf8(cmark_node_get_url(node)));
            link.setForeground(_style.linkColor);
            link.setFontUnderline(true);
            link.setUnderlineColor(_style.linkUnderlineColor);
            inlines(node, link);
            break;
        }
        case CMARK_NODE_IMAGE: {
            // No picture is loaded; the alternative text stands in for it, or a fixed placeholder
            // when there is none.
            QString alt;
            for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child))
                alt += literalOf(child);
            _cursor.insertText(alt.isEmpty() ? QStringLiteral("[图片]") : alt, format);
            break;
        }
        default:
            if (typeName(node) == QLatin1String("strikethrough")) {
                QTextCharFormat strike = format;
                strike.setFontStrikeOut(true);
                inlines(node, strike);
            } else {
                // An inline type without a case of its own still has its children written, so
                // their text is not lost.
                inlines(node, format);
            }
            break;
        }
    }

    QTextDocument &_doc;
    // Held by reference, so the style must outlive the writer.
    const CardMarkdownStyle &_style;
    // A copy, because the constructor's default argument is a temporary that is gone once the
    // constructor returns.
    const CardMarkdownDocument::Joins _joins;
    cmark_node *_firstNode = nullptr;
    cmark_node *_lastNode = nullptr;
    QTextCursor _cursor;
    QTextCharFormat _base;
    std::vector<ListState> _lists;
    int _quoteDepth = 0;
    int _itemIndent = 0;
    bool _pendingItem = false;
    // True while nothing has been written; position() then reports 0 and openBlock reuses the
    // document's initial block.
    bool _first;
    // The top-level block whose lines or items are noted, and where.
    cmark_node *_partsOf = nullptr;
    std::vector<int> *_partPositions = nullptr;
    QPointer<QTextObject> *_partObject = nullptr;
};

// Owns everything one pass reads. Members are destroyed in reverse order, so the tree goes before
// its parser. Keep the object alive while node pointers from it are in use.
struct ParsedMarkdown
{
    std::unique_ptr<cmark_parser, ParserDeleter> parser;
    std::unique_ptr<cmark_node, NodeDeleter> root;
    QByteArray utf8;
};

ParsedMarkdown parse(const QString &markdown)
{
    // Registration has to come before the lookups below, and attaching before the feed; an
    // extension that is not attached leaves its syntax as plain text.
    cmark_gfm_core_extensions_ensure_registered();
    ParsedMarkdown parsed;
    parsed.parser.reset(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char *name : {"table", "strikethrough", "autolink", "tasklist"}) {
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parsed.parser.get(), extension);
    }
    parsed.utf8 = markdown.toUtf8();
    // The length is counted in UTF-8 bytes, not in the string's characters.
    cmark_parser_feed(parsed.parser.get(), parsed.utf8.constData(), size_t(parsed.utf8.size()));
    parsed.root.reset(cmark_parser_finish(parsed.parser.get()));
    return parsed;
}

// Byte offsets of line starts, for cutting a node's source out of the text.
std::vector<qsizetype> lineStarts(const QByteArray &utf8)
{
    // For "a\nb\n" the result is 0, 2, 4. The last entry equals the size of the text, as an empty
    // line follows the final line feed.
    std::vector<qsizetype> starts{0};
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) == '\n')
            starts.push_back(i + 1);
    }
    return starts;
}

QByteArray sourceOf(cmark_node *node, const QByteArray &utf8, const std::vector<qsizetype> &starts)
{
    const auto line = [&](int n) { return starts[size_t(std::clamp(n, 0, int(starts.size()) - 1))]; };
    const qsizetype from = line(cmark_node_get_start_line(node) - 1);
    const int endLine = cmark_node_get_end_line(node);
    const qsizetype to = endLine < int(starts.size()) ? line(endLine) : utf8.size();
    return utf8.mid(from, std::max<qsizetype>(0, to - from));
}

// What a block that can grow in place is made of: its kind and the settings
// its parts share (`shape`), and each line, row or item's source.
struct BlockParts
{
    QByteArray shape;
    std::vector<QByteArray> parts;
};

// Two versions of a block can share their rendering when their shapes are equal, and then part by
// part. A block of another kind leaves the shape empty, which update() reads as not resumable.
BlockParts partsOf(cmark_node *node, const QByteArray &utf8, const std::vector<qsizetype> &starts)
{
    BlockParts out;
    const cmark_node_type type = cmark_node_get_type(node);
    if (type == CMARK_NODE_CODE_BLOCK) {
        QByteArray code(cmark_node_get_literal(node) ? cmark_node_get_literal(node) : "");
        if (code.endsWith('\n'))
            code.chop(1);
        out.shape = "code";
        for (const QByteArray &line : code.split('\n'))
            out.parts.push_back(line);
    } else if (type == CMARK_NODE_LIST) {
        // The start number, delimiter and kind belong to the shape because the QTextList's format
        // is set once, when it is created; an item appended later could not change it.
        out.shape = "list " + QByteArray::number(int(cmark_node_get_list_type(node))) + ' '
                    + QByteArray::number(int(cmark_node_get_list_delim(node))) + ' '
                    + QByteArray::number(cmark_node_get_list_start(node));
        for (cmark_node *item = cmark_node_first_child(node); item; item = cmark_node_next(item))
            out.parts.push_back(sourceOf(item, utf8, starts));
    } else if (typeName(node) == QLatin1String("table")) {
        const int columns = int(cmark_gfm_extensions_get_table_columns(node));
        const uint8_t *aligns = cmark_gfm_extensions_get_table_alignments(node);
        // For two columns, centred and right, the shape is "table 2 cr". The letters are copied,
        // so they remain after the tree is freed. Equal column counts are also what lets
        // extendTable keep the table's columns.
        out.shape = "table " + QByteArray::number(columns) + ' '
                    + (aligns ? QByteArray(reinterpret_cast<const char *>(aligns), columns) : QByteArray());
        for (cmark_node *row = cmark_node_first_child(node); row; row = cmark_node_next(row))
            out.parts.push_back(sourceOf(row, utf8, starts));
    }
    return out;
}

} // namespace

void CardMarkdownDocument::build(QTextDocument &document, const QString &markdown, const CardMarkdownStyle &style)
{
    // Works on any document and records nothing, so each call starts over.
    document.clear();
    const ParsedMarkdown parsed = parse(markdown);
    QTextCursor batch(&document);
    // One layout pass for the whole text instead of one per insertion.
    batch.beginEditBlock();
    Writer writer(document, style, true);
    writer.blocks(parsed.root.get());
    batch.endEditBlock();
}

CardMarkdownDocument::CardMarkdownDocument()
{
    // Text replaced by updates is then not kept on an undo stack.
    _document.setUndoRedoEnabled(false);
}

CardMarkdownDocument::~CardMarkdownDocument() = default;

void CardMarkdownDocument::setJoins(const Joins &joins)
{
    if (joins == _joins)
        return;
    _joins = joins;
    // Clearing the flag defeats both the unchanged-text shortcut and the reuse of blocks in
    // update(), since margins and hidden heads written under the old joins no longer fit.
    _built = false;
}

void CardMarkdownDocument::cutFrom(int position)
{
    QTextCursor cut(&_document);
    cut.setPosition(position);
    // Removing the separator after the kept block merges the next block
    // into it, which would hand it that block's format and list.
    const QTextBlockFormat keptFormat = cut.blockFormat();
    const QTextCharFormat keptChars = cut.blockCharFormat();
    QTextList *keptList = cut.block().textList();
    cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
    // Example: the kept block is a paragraph and the removed text ended in a list item. After the
    // merge the paragraph may sit in that list, so it is taken out; a kept item that lost its list
    // is put back.
    if (QTextList *list = cut.block().textList(); list != keptList) {
        if (list)
            list->remove(cut.block());
        if (keptList)
            keptList->add(cut.block());
    }
    cut.setBlockFormat(keptFormat);
    cut.setBlockCharFormat(keptChars);
}

bool CardMarkdownDocument::update(const QString &markdown, const CardMarkdownStyle &style,
                                  const std::function<void(int position)> &beforeChange)
{
    if (_built && markdown == _markdown && style == _style)
        return false;
    // Must stay in scope to the end: the nodes gathered below point into its tree.
    const ParsedMarkdown parsed = parse(markdown);
    const auto starts = lineStarts(parsed.utf8);
    std::vector<cmark_node *> nodes;
    for (cmark_node *node = cmark_node_first_child(parsed.root.get()); node; node = cmark_node_next(node))
        nodes.push_back(node);
    std::vector<QByteArray> sources;
    sources.reserve(nodes.size());
    for (cmark_node *node : nodes)
        sources.push_back(sourceOf(node, parsed.utf8, starts));

    // Blocks before the last one of the previous text keep their rendering
    // while their source is unchanged; a streamed reply only grows at its end.
    const bool sameStyle = _built && style == _style;
    size_t keep = 0;
    if (sameStyle) {
        // The previous last block is not counted as stable even if its source is unchanged,
        // because its ending can depend on being last, as with the padding under a code block.
        // With 4 old blocks at most 3 are kept.
        const size_t stable = _blocks.empty() ? 0 : _blocks.size() - 1;
        while (keep < stable && keep < sources.size() && _blocks[keep].source == sources[keep])
            ++keep;
    }
    // The previous last block grown: a code block, table or list of the same
    // kind whose parts before the last one are unchanged goes on from there.
    // A part is written again from the first one that changed, and always
    // from the last old one, which may have grown or lost its closing place.
    BlockParts grown;
    int resumeAt = 0;
    // A first table without its head counts its rows apart from the parsed ones: it is written whole.
    const bool headless = keep == 0 && _joins.tableHeadFromBefore;
    // Resuming needs everything before the previous last block to be unchanged and a node to stand
    // in that block's place.
    if (sameStyle && !headless && !_blocks.empty() && keep == _blocks.size() - 1 && keep < nodes.size()
        && !_blocks.back().shape.isEmpty()) {
        grown = partsOf(nodes[keep], parsed.utf8, starts);
        const Block &last = _blocks.back();
        // Code needs no object, since its lines are plain blocks. A list or table must still have
        // its Qt object, and the QPointer turns null if the document has deleted it.
        if (grown.shape == last.shape && (last.object || last.shape == "code")) {
            const size_t limit = std::min(last.parts.size(), grown.parts.size());
            size_t same = 0;
            while (same + 1 < limit && last.parts[same] == grown.parts[same])
                ++same;
            resumeAt = int(same);
        }
    }
    // Has to come before the clear and the cuts below, as the positions and table rows it reads
    // describe the previous text.
    if (beforeChange) {
        int from = 0;
        if (resumeAt > 0) {
            const Block &last = _blocks.back();
            if (last.shape == "code" || last.shape.startsWith("list"))
                from = last.partPositions[size_t(resumeAt)];
            else if (auto *table = qobject_cast<QTextTable *>(last.object); table && resumeAt < table->rows())
                from = table->cellAt(resumeAt, 0).firstPosition();
            else
                from = last.position;
        } else if (keep > 0) {
            from = _blocks[keep].position;
        }
        beforeChange(from);
    }
    // Stored after sameStyle was worked out from the old values; moving these lines up would make
    // a change of style go unnoticed.
    _markdown = markdown;
    _style = style;
    _built = true;
    // Also taken when the style or joins changed, since keep and resumeAt are then still 0. A sole
    // first block that can be resumed goes through the branch below instead.
    if (keep == 0 && resumeAt == 0) {
        _document.clear();
        _blocks.clear();
        ++_fullBuilds;
    }
    QTextCursor batch(&_document);
    // One layout pass for the whole change instead of one per insertion.
    batch.beginEditBlock();
    if (resumeAt > 0) {
        Block &last = _blocks.back();
        const int oldParts = int(last.parts.size());
        if (last.shape == "code" || last.shape.startsWith("list")) {
            // The position is the end of the last kept part. Dropping the later positions lets the
            // writer append the new ones at matching indexes. A table is not cut: extendTable
            // changes its rows in place.
            cutFrom(last.partPositions[size_t(resumeAt)]);
            last.partPositions.resize(size_t(resumeAt));
        }
        Writer writer(_document, style, false, _joins);
        // The ends are those of the whole text, not of the rewritten tail, so a resumed code block
        // that is no longer last gets its closing padding.
        writer.setEnds(nodes.front(), nodes.back());
        if (last.shape == "code")
            writer.resumeCode(nodes[keep], resumeAt, &last.partPositions);
        else if (last.shape.startsWith("list"))
            writer.resumeList(nodes[keep], resumeAt, qobject_cast<QTextList *>(last.object), &last.partPositions);
        else
            writer.extendTable(qobject_cast<QTextTable *>(last.object), nodes[keep], resumeAt, oldParts);
        // Refreshed so that the next update compares with the text now shown.
        last.source = sources[keep];
        last.parts = std::move(grown.parts);
        ++keep;
        ++_extendedBuilds;
    } else if (keep > 0) {
        // The index is valid because keep stops below the number of old blocks. The block at keep
        // and everything after it are dropped.
        cutFrom(_blocks[keep].position);
        _blocks.resize(keep);
        ++_partialBuilds;
    }
    // A second writer starts at the document's new end. It is fresh just when no block was kept,
    // which is after the clear above.
    Writer writer(_document, style, _blocks.empty(), _joins);
    if (!nodes.empty())
        writer.setEnds(nodes.front(), nodes.back());
    for (size_t i = keep; i < nodes.size(); ++i) {
        BlockParts parts = partsOf(nodes[i], parsed.utf8, starts);
        // The position is taken before the block is written, so a later cut there removes the
        // block together with its leading separator.
        _blocks.push_back(Block{sources[i], writer.position(), std::move(parts.shape), std::move(parts.parts), {}, {}});
        Block &block = _blocks.back();
        writer.topLevel(nodes[i], &block.partPositions, &block.object);
    }
    batch.endEditBlock();
    return true;
}

} // namespace tavrio
