#include "editor/commons/util/markdown/markdown.h"

#include "editor/block/element/line_element.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/element/pryx_text_element.h"
#include "editor/block/table/table_limits.h"
#include "editor/commons/service/assets_importer.h"
#include "editor/commons/util/markdown/wide_table_rows.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cctype>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace editor {

namespace {

using Style = QVariantMap;
using PryxElements = std::vector<PryxElementPtr>;

QString literalOf(cmark_node *node)
{
    const char *text = cmark_node_get_literal(node);
    return text ? QString::fromUtf8(text) : QString();
}

QString typeName(cmark_node *node)
{
    const char *name = cmark_node_get_type_string(node);
    return name ? QString::fromLatin1(name) : QString();
}

bool isTable(cmark_node *node)
{
    return typeName(node) == QLatin1String("table");
}
bool isStrikethrough(cmark_node *node)
{
    return typeName(node) == QLatin1String("strikethrough");
}

// The text of the node and everything under it.
QString textContent(cmark_node *node)
{
    QString out = literalOf(node);
    for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
        const cmark_node_type type = cmark_node_get_type(child);
        if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK)
            out += u'\n';
        else
            out += textContent(child);
    }
    return out;
}

std::optional<QString> imageSourceOfHtml(const QString &html)
{
    static const QRegularExpression src(QStringLiteral("src *= *['\"]"));
    const auto match = src.match(html);
    if (!match.hasMatch())
        return std::nullopt;
    const qsizetype open = match.capturedEnd() - 1;
    const QChar quote = html.at(open);
    const qsizetype close = html.indexOf(quote, open + 1);
    if (close < 0)
        return std::nullopt;
    return html.mid(open + 1, close - open - 1);
}

// An escaped dollar ("\\$") is literal text, not a formula's delimiter; the
// parser drops the backslash, so before parsing it becomes this noncharacter,
// and back after the formulas are found.
constexpr char16_t kEscapedDollar = u'\uFDD0';

QString unescapedDollars(QString text)
{
    return text.replace(QChar(kEscapedDollar), QLatin1Char('$'));
}

// Code and raw HTML keep their backslashes.
QString literalDollars(QString text)
{
    return text.replace(QChar(kEscapedDollar), QStringLiteral("\\$"));
}

QString markEscapedDollars(const QString &markdown)
{
    if (!markdown.contains(QLatin1String("\\$")) || markdown.contains(QChar(kEscapedDollar)))
        return markdown;
    QString out;
    out.reserve(markdown.size());
    for (qsizetype i = 0; i < markdown.size(); ++i) {
        const QChar c = markdown.at(i);
        if (c == u'\\' && i + 1 < markdown.size()) {
            const QChar next = markdown.at(i + 1);
            if (next == u'$') {
                out += QChar(kEscapedDollar);
                ++i;
                continue;
            }
            // An escaped backslash or mark: the character after the pair is read afresh.
            if (next.unicode() < 128 && std::ispunct(next.toLatin1())) {
                out += c;
                out += next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Splits text at `$…$`: an opening dollar not followed by a blank, a closing
// one not preceded by a blank, as for emphasis. A lone dollar stays text.
std::vector<std::pair<QString, bool>> splitFormulas(const QString &text)
{
    std::vector<std::pair<QString, bool>> parts;
    qsizetype from = 0;
    qsizetype plain = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(u'$', from);
        if (open < 0)
            break;
        qsizetype runLength = 1;
        while (open + runLength < text.size() && text.at(open + runLength) == u'$')
            ++runLength;
        const qsizetype start = open + runLength;
        if (runLength > 2 || start >= text.size() || text.at(start).isSpace()) {
            from = start;
            continue;
        }
        const QString closer(runLength, u'$');
        qsizetype close = text.indexOf(closer, start);
        while (close >= 0
               && (text.at(close - 1).isSpace()
                   || (close + runLength < text.size() && text.at(close + runLength) == u'$')))
            close = text.indexOf(closer, close + 1);
        if (close < 0 || close == start) {
            from = start;
            continue;
        }
        if (open > plain)
            parts.emplace_back(text.mid(plain, open - plain), false);
        parts.emplace_back(text.mid(start, close - start), true);
        plain = from = close + runLength;
    }
    if (plain < text.size())
        parts.emplace_back(text.mid(plain), false);
    return parts;
}

// A code span written back with its backticks: a fence longer than any
// backtick run inside, spaced off a backtick at either end.
QString codeSpanText(const QString &literal)
{
    qsizetype longest = 0;
    for (qsizetype i = 0, run = 0; i < literal.size(); ++i) {
        run = literal.at(i) == u'`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const QString fence(longest + 1, u'`');
    const bool spaced = literal.startsWith(u'`') || literal.endsWith(u'`');
    const QString pad = spaced ? QStringLiteral(" ") : QString();
    return fence + pad + literal + pad + fence;
}

// Walks one top-level block (or one table cell) into runs, elements and
// split markers, then folds the runs into paragraphs.
class ParseVisitor
{
public:
    // `wide` answers the column counts of tables whose rows were cut before the parse.
    // With `keepCodeMarks` a code span keeps its backticks: the editor has no
    // inline code style, and a model reading its text back must see the mark.
    ParseVisitor(bool inCell, const WideTableRows *wide, bool keepCodeMarks)
        : _inCell(inCell), _wide(wide), _keepCodeMarks(keepCodeMarks)
    {
    }

    void visit(cmark_node *node, int depth = 0)
    {
        // Quotes, lists and emphasis nest as deep as the text asks; past this
        // depth the rest is read as plain runs without recursion, since the
        // import runs on the window's thread (1 MB of stack on Windows).
        if (depth > maxVisitDepth) {
            visitFlat(node);
            return;
        }
        if (!before(node))
            return;
        for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child))
            visit(child, depth + 1);
        after(node);
    }

    PryxElements elements()
    {
        PryxElements out;
        PryxTextElementPtr open;
        const auto close = [&] {
            if (!open)
                return;
            open->calcLength();
            out.push_back(open);
            open.reset();
        };
        for (const PryxElementPtr &element : _working) {
            if (auto run = std::dynamic_pointer_cast<PryxTextElement>(element)) {
                if (!open) {
                    open = run->copyStyle(std::nullopt, TextRuns{});
                    open->checked = run->checked;
                    if (run->itemType == QLatin1String("formula")) {
                        // A block that opens with a formula keeps its own item type.
                        const auto block = _formulaItemTypes.find(run.get());
                        if (block != _formulaItemTypes.end())
                            open->itemType = block->second;
                        else
                            open->itemType.reset();
                    }
                }
                run->level = 0;
                run->type = QStringLiteral("text");
                run->indent.reset();
                open->children->push_back(run);
            } else if (element->type == QLatin1String("split")) {
                close();
            } else {
                close();
                out.push_back(element);
            }
        }
        close();
        return out;
    }

    // A cell: its runs as one paragraph, an image as itself, else empty text.
    PryxElementPtr cellElement()
    {
        for (const PryxElementPtr &element : _working) {
            if (element->type == QLatin1String("split"))
                continue;
            if (auto run = std::dynamic_pointer_cast<PryxTextElement>(element)) {
                auto cell = run->copyStyle(std::nullopt, TextRuns{});
                if (run->itemType == QLatin1String("formula"))
                    cell->itemType.reset();
                for (const PryxElementPtr &other : _working)
                    if (auto r = std::dynamic_pointer_cast<PryxTextElement>(other))
                        cell->children->push_back(r);
                cell->calcLength();
                return cell;
            }
            if (element->type == QLatin1String("image"))
                return element;
            break;
        }
        return PryxTextElement::make();
    }

private:
    static constexpr int maxVisitDepth = 64;

    void visitFlat(cmark_node *top)
    {
        std::vector<cmark_node *> pending{top};
        while (!pending.empty()) {
            cmark_node *node = pending.back();
            pending.pop_back();
            const cmark_node_type type = cmark_node_get_type(node);
            if (type == CMARK_NODE_TEXT || type == CMARK_NODE_CODE || type == CMARK_NODE_HTML_INLINE) {
                run(literalOf(node));
                continue;
            }
            if (type == CMARK_NODE_SOFTBREAK || type == CMARK_NODE_LINEBREAK) {
                run(QStringLiteral("\n"));
                continue;
            }
            std::vector<cmark_node *> children;
            for (cmark_node *child = cmark_node_first_child(node); child; child = cmark_node_next(child))
                children.push_back(child);
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }

    Style top() const { return _styles.empty() ? Style{} : _styles.back(); }
    void push(Style style) { _styles.push_back(std::move(style)); }
    void split() { _working.push_back(std::make_shared<PryxSplitElement>()); }
    void alone(PryxElementPtr element)
    {
        split();
        _working.push_back(std::move(element));
        split();
    }

    // `formulas` is false for code and raw HTML, whose dollars are literal.
    void run(const QString &text, bool formulas = true)
    {
        Style style = top();
        for (const auto &[tag, marks] : _htmlMarks)
            style.insert(marks);
        std::vector<std::pair<QString, bool>> parts;
        if (formulas)
            parts = splitFormulas(text);
        else
            parts.emplace_back(text, false);
        for (auto &[part, formula] : parts) {
            TextElementInit init;
            init.text = formulas ? unescapedDollars(part) : literalDollars(part);
            if (style.value("bold").toBool())
                init.bold = true;
            if (style.value("italic").toBool())
                init.italic = true;
            if (style.value("lineThrough").toBool())
                init.lineThrough = true;
            if (style.value("underline").toBool())
                init.underline = true;
            if (style.contains("color"))
                init.color = style.value("color").toLongLong();
            if (style.contains("url"))
                init.url = style.value("url").toString();
            if (style.contains("itemType"))
                init.itemType = style.value("itemType").toString();
            if (style.contains("checked"))
                init.checked = style.value("checked").toBool();
            if (style.value("quote").toBool())
                init.type = QStringLiteral("quote");
            if (const qint64 indent = style.value("indent").toLongLong(); indent > 0)
                init.indent = indent;
            const std::optional<QString> blockItemType = init.itemType;
            if (formula)
                init.itemType = QStringLiteral("formula");
            init.level = _inCell ? 0 : style.value("level").toLongLong();
            auto element = PryxTextElement::make(init);
            if (formula && blockItemType)
                _formulaItemTypes.emplace(element.get(), *blockItemType);
            _working.push_back(std::move(element));
        }
    }

    // The underline and colour marks the export writes as inline HTML; any
    // other HTML is kept as text.
    bool htmlMark(const QString &html)
    {
        static const QRegularExpression colorSpan(
            QStringLiteral("^<span style=(['\"])color: *#([0-9A-Fa-f]{6});?\\1>$"));
        const auto close = [this](const QString &tag) {
            for (auto it = _htmlMarks.rbegin(); it != _htmlMarks.rend(); ++it) {
                if (it->first == tag) {
                    _htmlMarks.erase(std::next(it).base());
                    return true;
                }
            }
            return false;
        };
        if (html.compare(QLatin1String("<u>"), Qt::CaseInsensitive) == 0) {
            _htmlMarks.emplace_back(QStringLiteral("u"), Style{{"underline", true}});
            return true;
        }
        if (html.compare(QLatin1String("</u>"), Qt::CaseInsensitive) == 0)
            return close(QStringLiteral("u"));
        if (const auto match = colorSpan.match(html); match.hasMatch()) {
            const qint64 argb = 0xFF000000LL | match.captured(2).toLongLong(nullptr, 16);
            _htmlMarks.emplace_back(QStringLiteral("span"), Style{{"color", argb}});
            return true;
        }
        if (html.compare(QLatin1String("</span>"), Qt::CaseInsensitive) == 0)
            return close(QStringLiteral("span"));
        return false;
    }

    // A block inside a list item after the item's first one is no item of
    // its own: it goes in as a paragraph under the item.
    void enterLeafBlock(Style &style)
    {
        split();
        if (_items.empty())
            return;
        if (_items.back()) {
            style.remove("itemType");
            style.remove("checked");
            style.insert("indent", qint64(_items.size()));
        }
        _items.back() = true;
    }

    bool before(cmark_node *node)
    {
        Style style = top();
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_TEXT: run(literalOf(node)); return false;
        case CMARK_NODE_CODE:
            run(_keepCodeMarks ? codeSpanText(literalOf(node)) : literalOf(node), false);
            return false;
        case CMARK_NODE_HTML_INLINE: {
            const QString html = literalOf(node);
            // A cell's line break is written as <br>, a cell holding no lines.
            static const QRegularExpression lineBreak(QStringLiteral("^<br\\s*/?>$"),
                                                      QRegularExpression::CaseInsensitiveOption);
            if (_inCell && lineBreak.match(html).hasMatch())
                run(QStringLiteral("\n"), false);
            else if (!htmlMark(html))
                run(html, false);
            return false;
        }
        case CMARK_NODE_SOFTBREAK:
        case CMARK_NODE_LINEBREAK: run(QStringLiteral("\n")); return false;
        case CMARK_NODE_IMAGE: {
            auto image = std::make_shared<PryxImageElement>();
            image->id.clear();
            image->file = unescapedDollars(QString::fromUtf8(cmark_node_get_url(node)));
            if (const QString alt = textContent(node); !alt.isEmpty())
                image->alt = unescapedDollars(alt);
            if (!_items.empty())
                _items.back() = true;
            alone(image);
            return false;
        }
        case CMARK_NODE_HTML_BLOCK: {
            const QString html = literalOf(node);
            if (html.startsWith(QLatin1String("<img "))) {
                if (const auto source = imageSourceOfHtml(html)) {
                    auto image = std::make_shared<PryxImageElement>();
                    image->id.clear();
                    image->file = *source;
                    alone(image);
                }
                return false;
            }
            if (html.startsWith(QLatin1String("</img>")))
                return false;
            // Other HTML stays as the text it was written as.
            enterLeafBlock(style);
            push(style);
            run(html.endsWith(u'\n') ? html.chopped(1) : html, false);
            _styles.pop_back();
            split();
            return false;
        }
        case CMARK_NODE_PARAGRAPH:
            if (!_inCell)
                enterLeafBlock(style);
            push(style);
            return true;
        case CMARK_NODE_HEADING:
            if (!_inCell) {
                enterLeafBlock(style);
                style.insert("level", qint64(cmark_node_get_heading_level(node)));
            }
            push(style);
            return true;
        case CMARK_NODE_BLOCK_QUOTE:
            split();
            style.insert("quote", true);
            push(style);
            return true;
        case CMARK_NODE_STRONG:
            style.insert("bold", true);
            push(style);
            return true;
        case CMARK_NODE_EMPH:
            style.insert("italic", true);
            push(style);
            return true;
        case CMARK_NODE_LINK:
            // Autolinks too: their text then goes out as a link, which keeps it
            // as written.
            style.insert("url", unescapedDollars(QString::fromUtf8(cmark_node_get_url(node))));
            push(style);
            return true;
        case CMARK_NODE_ITEM: {
            cmark_node *list = cmark_node_parent(node);
            style.remove("checked");
            if (list && cmark_node_get_list_type(list) == CMARK_ORDERED_LIST) {
                style.insert("itemType", QStringLiteral("oli"));
            } else if (typeName(node) == QLatin1String("tasklist")) {
                style.insert("itemType", QStringLiteral("check"));
                style.insert("checked", cmark_gfm_extensions_get_tasklist_item_checked(node));
            } else {
                style.insert("itemType", QStringLiteral("li"));
            }
            // A nested item sits under its parent item.
            if (!_inCell) {
                if (!_items.empty())
                    _items.back() = true;
                if (_items.empty())
                    style.remove("indent");
                else
                    style.insert("indent", qint64(_items.size()));
                _items.push_back(false);
            }
            split();
            push(style);
            return true;
        }
        case CMARK_NODE_THEMATIC_BREAK:
            if (!_items.empty())
                _items.back() = true;
            alone(std::make_shared<LineElement>());
            return false;
        case CMARK_NODE_CODE_BLOCK: {
            QString code = literalDollars(literalOf(node));
            if (code.endsWith(u'\n'))
                code.chop(1);
            int fenceLength = 0;
            int fenceOffset = 0;
            char fenceChar = 0;
            QString language;
            if (cmark_node_get_fenced(node, &fenceLength, &fenceOffset, &fenceChar)) {
                const char *info = cmark_node_get_fence_info(node);
                language = info ? unescapedDollars(QString::fromUtf8(info)).section(u' ', 0, 0) : QString();
            }
            if (_inCell) {
                run(code, false);
                return false;
            }
            if (!_items.empty())
                _items.back() = true;
            auto element = std::make_shared<PryxCodeElement>(code, language);
            if (!_items.empty())
                element->indent = qint64(_items.size());
            alone(element);
            return false;
        }
        default: break;
        }
        if (isTable(node)) {
            const qint64 rows = countRows(node);
            const qint64 columns = _wide ? _wide->columns(node) : cmark_gfm_extensions_get_table_columns(node);
            const auto kept = MarkdownBounds::keptTable(rows, columns);
            if (kept.rows < rows || kept.columns < columns)
                _cuts.push_back(MarkdownBounds::tableCut(rows, columns, kept));
            if (!_items.empty())
                _items.back() = true;
            alone(table(node));
            return false;
        }
        if (isStrikethrough(node))
            style.insert("lineThrough", true);
        push(style);
        return true;
    }

    void after(cmark_node *node)
    {
        if (!_styles.empty())
            _styles.pop_back();
        if (_inCell)
            return;
        switch (cmark_node_get_type(node)) {
        case CMARK_NODE_ITEM:
            if (!_items.empty())
                _items.pop_back();
            split();
            break;
        case CMARK_NODE_PARAGRAPH:
        case CMARK_NODE_HEADING:
            _htmlMarks.clear();
            split();
            break;
        case CMARK_NODE_BLOCK_QUOTE: split(); break;
        default: break;
        }
    }

    static qint64 countRows(cmark_node *table)
    {
        qint64 rows = 0;
        for (cmark_node *row = cmark_node_first_child(table); row; row = cmark_node_next(row))
            ++rows;
        return rows;
    }

    PryxElementPtr table(cmark_node *node)
    {
        auto element = std::make_shared<PryxTableElement>();
        element->rows.emplace();
        element->alignments.emplace();
        const uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
        const uint8_t *aligns = cmark_gfm_extensions_get_table_alignments(node);
        const MarkdownBounds::TableSize kept = MarkdownBounds::keptTable(countRows(node), columns);
        // Only the kept columns have an alignment: a wide table's rows may
        // have been cut before the parse, past the kept columns.
        for (qint64 i = 0; aligns && i < kept.columns; ++i) {
            if (aligns[i] == 'l')
                (*element->alignments)[i] = QStringLiteral("left");
            else if (aligns[i] == 'c')
                (*element->alignments)[i] = QStringLiteral("center");
            else if (aligns[i] == 'r')
                (*element->alignments)[i] = QStringLiteral("right");
        }
        qint64 rowIndex = 0;
        for (cmark_node *row = cmark_node_first_child(node); row && rowIndex < kept.rows;
             row = cmark_node_next(row), ++rowIndex) {
            TableRow cells;
            qint64 columnIndex = 0;
            for (cmark_node *cell = cmark_node_first_child(row); cell && columnIndex < kept.columns;
                 cell = cmark_node_next(cell), ++columnIndex) {
                ParseVisitor visitor(true, nullptr, _keepCodeMarks);
                for (cmark_node *child = cmark_node_first_child(cell); child; child = cmark_node_next(child))
                    visitor.visit(child);
                cells.push_back(visitor.cellElement());
            }
            element->rows->push_back(std::move(cells));
        }
        return element;
    }

public:
    // What the bounds cut, as messages.
    QStringList takeCuts() { return std::exchange(_cuts, {}); }

private:
    bool _inCell;
    const WideTableRows *_wide;
    bool _keepCodeMarks;
    QStringList _cuts;
    PryxElements _working;
    std::deque<Style> _styles;
    // One entry per open list item: whether it has had its first block.
    std::vector<bool> _items;
    // Open inline HTML marks, by tag.
    std::vector<std::pair<QString, Style>> _htmlMarks;
    // The item type of the block a formula run stands in.
    std::map<const PryxElement *, QString> _formulaItemTypes;
};

struct ParserDeleter
{
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter
{
    void operator()(cmark_node *node) const { cmark_node_free(node); }
};

} // namespace

namespace {

// Cuts every line to the bound; the numbers of the lines cut go to `cut`.
QString boundLines(const QString &markdown, QList<qint64> &cut)
{
    cut.clear();
    qsizetype longest = 0;
    for (qsizetype from = 0; from <= markdown.size();) {
        qsizetype end = markdown.indexOf(u'\n', from);
        if (end < 0)
            end = markdown.size();
        longest = std::max(longest, end - from);
        from = end + 1;
    }
    if (longest <= MarkdownBounds::maxLineLength)
        return markdown;
    QString out;
    out.reserve(std::min<qsizetype>(markdown.size(), 64 * 1024 * 1024));
    qint64 line = 0;
    for (qsizetype from = 0; from <= markdown.size();) {
        ++line;
        qsizetype end = markdown.indexOf(u'\n', from);
        if (end < 0)
            end = markdown.size();
        if (end - from > MarkdownBounds::maxLineLength) {
            cut.push_back(line);
            qsizetype keep = MarkdownBounds::maxLineLength;
            // Never half of a surrogate pair.
            if (markdown.at(from + keep - 1).isHighSurrogate())
                --keep;
            out += QStringView(markdown).mid(from, keep);
        } else {
            out += QStringView(markdown).mid(from, end - from);
        }
        if (end < markdown.size())
            out += u'\n';
        from = end + 1;
    }
    return out;
}

bool cutJsonLines(base::Json &value)
{
    bool cut = false;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if ((it.key() == "text" || it.key() == "code") && it->is_string()) {
                if (it->get_ref<const std::string &>().size() <= size_t(MarkdownBounds::maxLineLength))
                    continue;
                QList<qint64> lines;
                const QString bounded = boundLines(QString::fromStdString(it->get<std::string>()), lines);
                if (!lines.isEmpty()) {
                    *it = bounded.toStdString();
                    cut = true;
                }
            } else if (it->is_structured()) {
                cut = cutJsonLines(*it) || cut;
            }
        }
    } else if (value.is_array()) {
        for (auto &item : value)
            cut = cutJsonLines(item) || cut;
    }
    return cut;
}

cmark_node *parseCommonMark(const QByteArray &utf8)
{
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char *name : {"table", "tasklist", "strikethrough", "autolink"})
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    cmark_parser_feed(parser.get(), utf8.constData(), size_t(utf8.size()));
    return cmark_parser_finish(parser.get());
}

// What a part of a text cut at a top-level line cannot see of the rest: a
// link's definition, or raw HTML that runs past blank lines. A text holding
// either is parsed whole.
bool readsAcrossBlocks(const QString &markdown)
{
    static const QRegularExpression across(
        QStringLiteral(R"(^ {0,3}(\[[^\]\n]+\]:|<(pre|script|style|textarea)|<!|<\?)|^ +(```|~~~))"),
        QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    return across.match(markdown).hasMatch();
}

// Where, from `from` on and at least `least` characters later, a new
// top-level block starts that nothing before it continues: an unindented line
// after a blank one, outside a fence, that opens no list, quote or table (a
// list split there would read as two). The text's end if there is none.
qsizetype blockStartAfter(const QString &markdown, qsizetype from, qsizetype least)
{
    QChar fence;
    qsizetype fenceLength = 0;
    bool afterBlank = false;
    qsizetype line = from;
    while (line < markdown.size()) {
        qsizetype end = markdown.indexOf(u'\n', line);
        if (end < 0)
            end = markdown.size();
        const QStringView text = QStringView(markdown).mid(line, end - line);
        const bool blank = text.trimmed().isEmpty();
        if (!blank && !fence.isNull()) {
            qsizetype n = 0;
            while (n < text.size() && text.at(n) == fence)
                ++n;
            if (n >= fenceLength && text.mid(n).trimmed().isEmpty())
                fence = QChar();
        } else if (!blank) {
            const QChar first = text.at(0);
            if (first == u'`' || first == u'~') {
                qsizetype n = 0;
                while (n < text.size() && text.at(n) == first)
                    ++n;
                if (n >= 3 && (first == u'~' || !text.mid(n).contains(u'`'))) {
                    fence = first;
                    fenceLength = n;
                }
            } else if (afterBlank && line - from >= least && !first.isSpace() && !first.isDigit()
                       && !QStringView(u"-+*>|").contains(first)) {
                return line;
            }
        }
        afterBlank = blank && fence.isNull();
        line = end + 1;
    }
    return markdown.size();
}

// The blocks of a Markdown text read a few at a time. A long text is parsed a
// part at a time, cut where a top-level block starts, and each part of the
// tree read is let go: the tree of the whole text and the blocks made of it
// are never held at once.
class BlockReader final
{
public:
    BlockReader(const QString &source, QStringList &cuts, bool keepCodeMarks)
        : _cuts(cuts), _keepCodeMarks(keepCodeMarks)
    {
        QList<qint64> cutLines;
        _markdown = markEscapedDollars(boundLines(source, cutLines));
        if (!cutLines.isEmpty())
            cuts.push_back(MarkdownBounds::lineCut(cutLines));
        _whole = readsAcrossBlocks(_markdown);
    }

    // The elements of up to `blocks` more blocks of the text; none at its end.
    PryxElements next(std::size_t blocks)
    {
        PryxElements out;
        for (std::size_t n = 0; n < blocks; ++n) {
            cmark_node *block = _root ? cmark_node_first_child(_root.get()) : nullptr;
            if (!block) {
                if (!parseNextPart())
                    break;
                continue;
            }
            ParseVisitor visitor(false, _wide ? &*_wide : nullptr, _keepCodeMarks);
            visitor.visit(block);
            for (PryxElementPtr &element : visitor.elements())
                out.push_back(std::move(element));
            _cuts += visitor.takeCuts();
            cmark_node_free(block);
        }
        return out;
    }

private:
    // Characters of a part, at least: enough that a part's tree is worth
    // making, few enough that it stays small beside the text.
    static constexpr qsizetype kPartChars = 256 * 1024;

    bool parseNextPart()
    {
        _root.reset();
        _wide.reset();
        if (_from >= _markdown.size())
            return false;
        const qsizetype to = _whole ? _markdown.size() : blockStartAfter(_markdown, _from, kPartChars);
        const QByteArray utf8 = QStringView(_markdown).mid(_from, to - _from).toUtf8();
        _from = to;
        if (_from >= _markdown.size())
            _markdown = QString();
        // Rows of thousands of cells are cut first (the parser is quadratic in
        // them); if the cut reached anything but tables, the text is parsed whole.
        _wide = WideTableRows::cut(utf8);
        _root.reset(parseCommonMark(_wide ? _wide->source() : utf8));
        if (_wide && !_wide->onlyTablesCut(_root.get())) {
            _wide.reset();
            _root.reset(parseCommonMark(utf8));
        }
        // The parser cuts text at characters like "_" that open no emphasis; a
        // formula is found only in whole runs of text.
        cmark_consolidate_text_nodes(_root.get());
        return true;
    }

    QStringList &_cuts;
    bool _keepCodeMarks;
    QString _markdown;
    qsizetype _from = 0;
    bool _whole = false;
    std::optional<WideTableRows> _wide;
    std::unique_ptr<cmark_node, NodeDeleter> _root;
};

PryxElements buildElements(const QString &source, QStringList &cuts, bool keepCodeMarks)
{
    BlockReader reader(source, cuts, keepCodeMarks);
    return reader.next(std::numeric_limits<std::size_t>::max());
}

bool unresolvedImage(const PryxElementPtr &element)
{
    auto image = std::dynamic_pointer_cast<PryxImageElement>(element);
    return image && (image->id.isEmpty() || image->width == 0 || image->height == 0);
}

void dropUnresolvedImages(PryxElements &elements)
{
    std::erase_if(elements, unresolvedImage);
    for (const PryxElementPtr &element : elements)
        if (auto table = std::dynamic_pointer_cast<PryxTableElement>(element))
            for (TableRow &row : *table->rows)
                std::erase_if(row, unresolvedImage);
}

// An image pasted text may not bring in stays as what it named: a web
// address as a link, a path as its text; an undecodable data: URL goes.
PryxElementPtr unresolvedImageAsText(const PryxImageElement &image)
{
    const QString &source = image.file;
    if (source.isEmpty() || source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
        return nullptr;
    const bool web = source.startsWith(QLatin1String("http://")) || source.startsWith(QLatin1String("https://"));
    auto run = PryxTextElement::make({.text = source, .url = web ? std::optional<QString>(source) : std::nullopt});
    return PryxTextElement::make({.children = TextRuns{run}});
}

void keepUnresolvedImagesAsText(PryxElements &elements)
{
    const auto replace = [](PryxElements &list) {
        for (PryxElementPtr &element : list)
            if (unresolvedImage(element))
                element = unresolvedImageAsText(static_cast<const PryxImageElement &>(*element));
        std::erase(list, nullptr);
    };
    replace(elements);
    for (const PryxElementPtr &element : elements)
        if (auto table = std::dynamic_pointer_cast<PryxTableElement>(element))
            for (TableRow &row : *table->rows)
                replace(row);
}

bool isAbsoluteImagePath(const QString &path)
{
    if (path.startsWith(u'/'))
        return true;
    if (path.size() <= 1)
        return false;
    const QChar drive = path.at(0).toLower();
    return path.at(1) == u':' && drive >= u'a' && drive <= u'z';
}

// An image the import leaves out, as its cut message; a data: URL is named by its start.
QString imageCut(const QString &source)
{
    constexpr qsizetype kShown = 120;
    const QString shown = source.size() > kShown ? source.left(kShown) + QStringLiteral("...") : source;
    return QStringLiteral("图片 %1 未能获取，未导入").arg(shown);
}

// Imports one image as an asset; a failure leaves it unresolved.
QCoro::Task<void> readOneImage(ZoltAssetsImporter &assets, const QString &baseFolder, const HtmlOrigin &origin,
                               std::shared_ptr<PryxImageElement> image)
{
    const QString text = image->file;
    QString source = text;
    try {
        if (text.startsWith(QLatin1String("http://")) || text.startsWith(QLatin1String("https://"))) {
            qDebug().noquote() << "[Markdown] 检测到网络图片: " + text;
        } else if (isAbsoluteImagePath(text)) {
            qDebug().noquote() << "[Markdown] 检测到本地绝对路径图片: " + text;
        } else if (text.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            // The picture's bytes are in the text; joined to a folder it would be lost.
        } else if (origin.kind == HtmlOrigin::Kind::user) {
            source = baseFolder.isEmpty() ? text : QDir(baseFolder).filePath(text);
            qDebug().noquote() << "[Markdown] 检测到相对路径图片: " + text + "，完整路径: " + source;
        }
        // A tool's relative path is resolved inside its own folder by the import.
        const auto record = co_await importImageSource(assets, source, origin);
        if (!record) {
            qDebug().noquote() << "[Markdown] 图片处理失败，已跳过: " + source;
            co_return;
        }
        if (record->path.isEmpty()) {
            qDebug().noquote() << "[Markdown] 图片路径为空，已跳过: " + source;
            co_return;
        }
        const QSize size = readImageFileSize(record->path);
        image->id = record->uuid;
        image->file = record->path;
        image->width = size.width();
        image->height = size.height();
        qDebug().noquote() << QStringLiteral("[Markdown] 图片处理成功: %1 -> ID: %2, 尺寸: %3x%4")
                                  .arg(record->name, record->uuid)
                                  .arg(size.width())
                                  .arg(size.height());
    } catch (const std::exception &error) {
        qDebug().noquote() << "[Markdown] 处理图片时发生异常: " + QString::fromUtf8(error.what());
    }
}

// `cuts` gets a message for each image left out, in the order of the text.
QCoro::Task<void> readImageFile(ZoltAssetsImporter &assets, const QString &baseFolder, const HtmlOrigin &origin,
                                PryxElements &elements, QStringList &cuts)
{
    for (const PryxElementPtr &element : elements) {
        if (auto table = std::dynamic_pointer_cast<PryxTableElement>(element)) {
            for (TableRow &row : *table->rows)
                co_await readImageFile(assets, baseFolder, origin, row, cuts);
            continue;
        }
        auto image = std::dynamic_pointer_cast<PryxImageElement>(element);
        if (!image)
            continue;
        const QString source = image->file;
        co_await readOneImage(assets, baseFolder, origin, image);
        // Pasted text keeps such an image as its text, so nothing is left out.
        if (origin.kind != HtmlOrigin::Kind::pastedText && unresolvedImage(element))
            cuts.push_back(imageCut(source));
    }
    if (origin.kind == HtmlOrigin::Kind::pastedText)
        keepUnresolvedImagesAsText(elements);
    else
        dropUnresolvedImages(elements);
}

} // namespace

MarkdownBounds::TableSize MarkdownBounds::keptTable(qint64 rows, qint64 columns)
{
    TableSize kept{std::min(rows, TableLimits::maxRows), std::min(columns, TableLimits::maxCols)};
    if (kept.columns > 0 && kept.rows * kept.columns > maxCells)
        kept.rows = std::max<qint64>(1, maxCells / kept.columns);
    return kept;
}

namespace {

// "3、7、9", the first ten and a count of the rest.
QString numberList(const QList<qint64> &numbers)
{
    constexpr qsizetype kShown = 10;
    QStringList shown;
    for (qsizetype i = 0; i < std::min(kShown, numbers.size()); ++i)
        shown << QString::number(numbers.at(i));
    QString out = shown.join(QStringLiteral("、"));
    if (numbers.size() > kShown)
        out += QStringLiteral(" 等 %1 ").arg(numbers.size());
    return out;
}

} // namespace

QString MarkdownBounds::lineCut(const QList<qint64> &lines)
{
    return QStringLiteral("第 %1 行超过 %2 个字符，超出的部分未导入").arg(numberList(lines)).arg(maxLineLength);
}

QList<qint64> MarkdownBounds::cutStoredLines(base::Json &elements)
{
    QList<qint64> blocks;
    if (!elements.is_array())
        return blocks;
    qint64 number = 0;
    for (auto &block : elements) {
        ++number;
        if (cutJsonLines(block))
            blocks.push_back(number);
    }
    return blocks;
}

QString MarkdownBounds::blockCut(const QList<qint64> &blocks)
{
    return QStringLiteral("第 %1 块有超过 %2 个字符的行，超出的部分未导入").arg(numberList(blocks)).arg(maxLineLength);
}

QString MarkdownBounds::tableCut(qint64 rows, qint64 columns, TableSize kept)
{
    return QStringLiteral("表格有 %1 行、%2 列，只导入了前 %3 行、%4 列")
        .arg(rows)
        .arg(columns)
        .arg(kept.rows)
        .arg(kept.columns);
}

QCoro::Task<std::vector<PryxElementPtr>> parseMarkdown(ZoltAssetsImporter &assets, QString markdown, QString baseFolder,
                                                       HtmlOrigin origin, QStringList *cuts)
{
    QStringList cut;
    PryxElements out = buildElements(markdown, cut, origin.kind == HtmlOrigin::Kind::tool);
    co_await readImageFile(assets, baseFolder, origin, out, cut);
    if (cuts)
        *cuts = std::move(cut);
    co_return out;
}

QCoro::Task<void> parseMarkdownInBatches(ZoltAssetsImporter &assets, QString markdown, QString baseFolder,
                                         HtmlOrigin origin, std::size_t batchBlocks,
                                         std::function<QCoro::Task<void>(std::vector<PryxElementPtr>)> take,
                                         QStringList *cuts)
{
    // What the bounds cut comes first, then the images left out, as parseMarkdown tells them.
    QStringList bounds;
    QStringList images;
    BlockReader reader(markdown, bounds, origin.kind == HtmlOrigin::Kind::tool);
    markdown = QString();
    for (PryxElements batch = reader.next(batchBlocks); !batch.empty(); batch = reader.next(batchBlocks)) {
        co_await readImageFile(assets, baseFolder, origin, batch, images);
        co_await take(std::move(batch));
    }
    if (cuts)
        *cuts = bounds + images;
}

} // namespace editor
