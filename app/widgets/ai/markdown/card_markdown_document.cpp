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

struct NodeDeleter
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};
struct ParserDeleter
{
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};

QString typeName(cmark_node *node)
{
    const char *name = cmark_node_get_type_string(node);
    return name ? QString::fromLatin1(name) : QString();
}

QString literalOf(cmark_node *node)
{
    const char *text = cmark_node_get_literal(node);
    return text ? QString::fromUtf8(text) : QString();
}

constexpr int kHeadingPx[] = {20, 18, 17, 15, 15, 15};

void setPixelSize(QTextCharFormat &format, int px)
{
    QFont font = format.font();
    font.setPixelSize(px);
    format.setFont(font);
}

class Writer
{
public:
    Writer(QTextDocument &document, const CardMarkdownStyle &style) : _doc(document), _style(style), _cursor(&document)
    {
        _doc.setDefaultFont(style.bodyFont);
        _doc.setIndentWidth(CardMarkdownStyle::kListIndent);
        _doc.setDocumentMargin(0);
        _base.setForeground(style.textColor);
        _base.setFont(style.bodyFont);
    }

    void blocks(cmark_node *parent)
    {
        for (cmark_node *node = cmark_node_first_child(parent); node; node = cmark_node_next(node))
            block(node);
    }

private:
    struct ListState
    {
        QTextListFormat format;
        QTextList *list = nullptr;
    };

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
        if (_first) {
            format.setTopMargin(format.topMargin() - CardMarkdownStyle::kBlockSpacing);
            _cursor.setBlockFormat(format);
            _cursor.setBlockCharFormat(chars);
            _cursor.setCharFormat(chars);
            _first = false;
        } else {
            _cursor.insertBlock(format, chars);
        }
        if (_pendingItem && !_lists.empty()) {
            ListState &state = _lists.back();
            if (!state.list)
                state.list = _cursor.createList(state.format);
            else
                state.list->add(_cursor.block());
            _pendingItem = false;
        }
    }

    QTextBlockFormat textBlockFormat(double lineHeight) const
    {
        QTextBlockFormat format;
        format.setLineHeight(lineHeight * 100, QTextBlockFormat::ProportionalHeight);
        format.setTopMargin(CardMarkdownStyle::kBlockSpacing);
        return format;
    }

    void block(cmark_node *node)
    {
        const cmark_node_type type = cmark_node_get_type(node);
        switch (type) {
        case CMARK_NODE_PARAGRAPH:
            openBlock(textBlockFormat(_style.lineHeight), baseFormat());
            inlines(node, baseFormat());
            break;
        case CMARK_NODE_HEADING: {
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
            ++_quoteDepth;
            blocks(node);
            --_quoteDepth;
            break;
        case CMARK_NODE_LIST: {
            ListState state;
            const bool ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
            state.format.setStyle(ordered
                                      ? QTextListFormat::ListDecimal
                                      : (_lists.size() % 2 ? QTextListFormat::ListCircle : QTextListFormat::ListDisc));
            state.format.setIndent(int(_lists.size()) + 1 + _itemIndent / CardMarkdownStyle::kListIndent);
            _lists.push_back(state);
            const int savedIndent = _itemIndent;
            _itemIndent = 0;
            for (cmark_node *item = cmark_node_first_child(node); item; item = cmark_node_next(item))
                listItem(item);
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
                    _cursor.insertText(checked ? QStringLiteral("☑ ") : QStringLiteral("☐ "), baseFormat());
                    inlines(child, baseFormat());
                } else {
                    block(child);
                }
            }
            firstChild = false;
        }
        if (_pendingItem) {
            openBlock(textBlockFormat(_style.lineHeight), baseFormat());
        }
    }

    void codeBlock(cmark_node *node)
    {
        QString code = literalOf(node);
        if (code.endsWith(QLatin1Char('\n')))
            code.chop(1);
        const QStringList lines = code.split(QLatin1Char('\n'));
        QTextCharFormat chars = baseFormat();
        QFont mono = _style.monoFont;
        mono.setPixelSize(CardMarkdownStyle::kCodeBlockPx);
        chars.setFont(mono);
        for (int i = 0; i < lines.size(); ++i) {
            QTextBlockFormat format;
            format.setLineHeight(140, QTextBlockFormat::ProportionalHeight);
            format.setProperty(CardMarkdownDocument::CodeBlock, true);
            format.setLeftMargin(CardMarkdownStyle::kCodePaddingX);
            format.setRightMargin(CardMarkdownStyle::kCodePaddingX);
            format.setNonBreakableLines(false);
            if (i == 0) {
                format.setTopMargin(CardMarkdownStyle::kBlockSpacing + CardMarkdownStyle::kCodePaddingY);
                format.setProperty(CardMarkdownDocument::CodeFrameTop, _first ? 0 : CardMarkdownStyle::kBlockSpacing);
            }
            if (i == lines.size() - 1)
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
        const int columns = int(cmark_gfm_extensions_get_table_columns(node));
        if (rows.empty() || columns <= 0)
            return;
        openBlock(textBlockFormat(1.0), baseFormat());
        QTextTableFormat format;
        format.setBorder(0.8);
        format.setBorderBrush(_style.tableBorderColor);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setBorderCollapse(false);
        format.setCellSpacing(0);
        format.setCellPadding(4);
        format.setLeftMargin(_quoteDepth * (CardMarkdownStyle::kQuoteBar + CardMarkdownStyle::kQuotePadding));
        format.setTopMargin(CardMarkdownStyle::kBlockSpacing);
        QTextTable *table = _cursor.insertTable(int(rows.size()), columns, format);
        const uint8_t *aligns = cmark_gfm_extensions_get_table_alignments(node);
        for (int r = 0; r < int(rows.size()); ++r) {
            int c = 0;
            for (cmark_node *cell = cmark_node_first_child(rows[size_t(r)]); cell && c < columns;
                 cell = cmark_node_next(cell), ++c) {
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
                const char align = aligns ? char(aligns[c]) : 0;
                blockFormat.setAlignment(align == 'c'   ? Qt::AlignHCenter
                                         : align == 'r' ? Qt::AlignRight
                                                        : Qt::AlignLeft);
                cellCursor.setBlockFormat(blockFormat);
                QTextCharFormat chars = baseFormat();
                if (r == 0)
                    chars.setFontWeight(QFont::Bold);
                std::swap(_cursor, cellCursor);
                inlines(cell, chars);
                std::swap(_cursor, cellCursor);
            }
        }
        _cursor = table->lastCursorPosition();
        _cursor.movePosition(QTextCursor::NextBlock);
    }

    void inlines(cmark_node *parent, const QTextCharFormat &format)
    {
        for (cmark_node *node = cmark_node_first_child(parent); node; node = cmark_node_next(node))
            inlineNode(node, format);
    }

    void inlineNode(cmark_node *node, const QTextCharFormat &format)
    {
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT: _cursor.insertText(literalOf(node), format); break;
        case CMARK_NODE_SOFTBREAK: _cursor.insertText(QStringLiteral(" "), format); break;
        case CMARK_NODE_LINEBREAK: _cursor.insertText(QString(QChar::LineSeparator), format); break;
        case CMARK_NODE_CODE: {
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
                inlines(node, format);
            }
            break;
        }
    }

    QTextDocument &_doc;
    const CardMarkdownStyle &_style;
    QTextCursor _cursor;
    QTextCharFormat _base;
    std::vector<ListState> _lists;
    int _quoteDepth = 0;
    int _itemIndent = 0;
    bool _pendingItem = false;
    bool _first = true;
};

} // namespace

void CardMarkdownDocument::build(QTextDocument &document, const QString &markdown, const CardMarkdownStyle &style)
{
    document.clear();
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char *name : {"table", "strikethrough", "autolink", "tasklist"}) {
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
    const QByteArray utf8 = markdown.toUtf8();
    cmark_parser_feed(parser.get(), utf8.constData(), size_t(utf8.size()));
    std::unique_ptr<cmark_node, NodeDeleter> root(cmark_parser_finish(parser.get()));
    Writer writer(document, style);
    writer.blocks(root.get());
}

} // namespace tavrio
