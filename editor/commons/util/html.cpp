/*
 * Turns HTML into editor elements and blocks. A worker parses the source into a styled tree, the
 * caller's thread looks up the images found in it, and a second worker job walks the tree and puts
 * out runs, titles, code, images and tables. For a paste the walk's output is a grouper, which
 * joins runs into bounded paragraphs and closes one where a run has newLine set. HTML that carries
 * the id of the internal clipboard skips the walk and gives clones of the copied elements. The
 * walk frees the tree as it goes, so one parse serves one walk.
 */
#include "editor/commons/util/html.h"

#include "base/app_paths.h"
#include "base/background.h"
#include "base/console.h"
#include "crdt/utils/small_pool.h"
#include "editor/block/code/code_block.h"
#include "editor/block/element/html_text.h"
#include "editor/block/element/pryx_code_element.h"
#include "editor/block/element/pryx_image_element.h"
#include "editor/block/element/pryx_table_element.h"
#include "editor/block/image/image_block.h"
#include "editor/block/table/table_block.h"
#include "editor/block/table/table_limits.h"
#include "editor/block/text/text_block.h"
#include "editor/commons/service/assets_importer.h"
#include "editor/commons/util/markdown/markdown.h"
#include "editor/utils/freed_heap.h"
#include "html_import/src/replaced_element.h"

#include <algorithm>

#include <QFileInfo>
#include <QSet>

#include <optional>
#include <type_traits>
#include <unordered_map>

namespace editor {

using html_import::DecorationLine;
using html_import::ElementKind;
using html_import::StyledElement;

namespace {

bool isTextNode(const StyledElement &node)
{
    return node.kind() == ElementKind::textContent;
}

// The cast is unchecked: call it only where isTextNode holds.
const QString &textOf(const StyledElement &node)
{
    return static_cast<const html_import::TextContentElement &>(node).text;
}

bool isHeading(const QString &name)
{
    return name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6';
}

// Tells which elements leave the paragraph open at their end. A name not listed closes it, so an
// unknown tag breaks the line. The walk returns on a pre before it asks, so that entry does not
// matter there.
bool isInline(const QString &name)
{
    static const QSet<QString> names{"a",     "b",    "code",   "em",       "font", "label", "i",
                                     "input", "span", "strong", "textarea", "pre",  "u",     "empty"};
    return names.contains(name);
}

// Elements a browser lays out on lines of their own: their text starts a
// paragraph as well as ending one, so a list nested in an item's text is
// never glued to it.
bool isBlock(const QString &name)
{
    static const QSet<QString> names{
        "address", "article",    "aside",  "blockquote", "body", "center", "dd",  "details", "div", "dl",
        "dt",      "figcaption", "figure", "footer",     "h1",   "h2",     "h3",  "h4",      "h5",  "h6",
        "header",  "hr",         "html",   "li",         "main", "menu",   "nav", "ol",      "p",   "pre",
        "section", "summary",    "table",  "tbody",      "td",   "tfoot",  "th",  "thead",   "tr",  "ul"};
    return names.contains(name);
}

// Containers whose own text a browser never shows: the blanks between items,
// rows and cells of a pretty-printed page.
bool holdsOnlyStructure(const QString &name)
{
    static const QSet<QString> names{"ul", "ol", "menu", "table", "thead", "tbody", "tfoot", "tr"};
    return names.contains(name);
}

// An empty text counts as blank too.
bool isBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

bool isListItemType(const std::optional<QString> &itemType)
{
    return itemType
           && (*itemType == QLatin1String("li") || *itemType == QLatin1String("oli")
               || *itemType == QLatin1String("check"));
}

using ImageResults = std::unordered_map<const StyledElement *, PryxElementPtr>;

// A pasted text block's paragraph until something reads its element.
PastedParagraph &pastedOf(const std::shared_ptr<void> &held)
{
    // The cast from void is unchecked, so the holder must have been made from a PastedParagraph,
    // as pastedBlocks does.
    return *static_cast<PastedParagraph *>(held.get());
}

// One constant serves all pasted paragraphs, since what differs between them is in the held
// pointer. The level is fixed at 0 because the grouper never turns a title into a PastedParagraph.
const TextElementSource pastedTextSource{
    .owning = true,
    .build = [](const std::shared_ptr<void> &held) { return pastedOf(held).build(); },
    .level = [](const std::shared_ptr<void> &) -> qint64 { return 0; },
    .quote = [](const std::shared_ptr<void> &held) { return pastedOf(held).quote; },
    .pastedParagraph =
        [](const std::shared_ptr<void> &held) { return std::static_pointer_cast<PastedParagraph>(held); },
};

// The img nodes the walk reaches, in the order it reaches them.
void collectImages(const StyledElement &node, std::vector<const StyledElement *> &images)
{
    if (isTextNode(node))
        return;
    const QString &name = node.name;
    if (name == QLatin1String("img")) {
        images.push_back(&node);
        return;
    }
    // These skips, and the one for a link with text, match the places where the walk does not go
    // down either. Descending here would import pictures that nothing shows; skipping more than
    // the walk does would lose pictures, since the walk puts out only what was looked up.
    if (name == QLatin1String("video") || name == QLatin1String("svg") || name == QLatin1String("pre"))
        return;
    if (name == QLatin1String("a") && !html_import::getElementText(node).isEmpty())
        return;
    for (const auto &child : node.children)
        collectImages(*child, images);
}

// An id the asset manager knows, with its file still on disk, wins over src, so the picture is not
// imported a second time. Otherwise src is imported. A null result makes the walk put out nothing
// for the node.
QCoro::Task<PryxElementPtr> resolveImage(const StyledElement &node, ZoltAssetsImporter &assets, HtmlOrigin origin)
{
    const QString id = node.attribute("id").value_or(QString());
    if (const auto info = co_await assets.getFileInfo(id);
        info && !info->path.isEmpty() && QFileInfo(info->path).isFile()) {
        const QSize size = readImageFileSize(info->path);
        auto image = std::make_shared<PryxImageElement>();
        image->file = info->path;
        image->id = id;
        image->width = size.width();
        image->height = size.height();
        co_return image;
    }
    const auto src = node.attribute("src");
    if (!src)
        co_return PryxElementPtr{};
    const auto imported = co_await importImageSource(assets, *src, origin);
    if (!imported || imported->path.isEmpty()) {
        // A web image that did not come stays a link to it, so the paste
        // loses nothing without saying so.
        if (src->startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
            || src->startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
            co_return PryxTextElement::make({.text = *src, .url = *src});
        co_return PryxElementPtr{};
    }
    const QSize size = readImageFileSize(imported->path);
    auto image = std::make_shared<PryxImageElement>();
    image->file = imported->path;
    image->id = imported->uuid;
    image->width = size.width();
    image->height = size.height();
    co_return image;
}

// Reads base 10 only: "12" gives 12, while "12px" or "0xff" prints a line and gives none, which
// leaves the caller's field at its inherited value.
std::optional<qint64> parseAttributeInt(const QString &name, const QString &value)
{
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok) {
        base::printLine(QStringLiteral("html import: attribute ") + name + QStringLiteral(" is not an integer: ")
                        + value);
        return std::nullopt;
    }
    return number;
}

// The walk over the styled tree. Images are looked up before it runs (in the
// same order the walk reaches them), so the walk itself never waits. The
// walk owns the tree and frees each subtree once walked, so the tree and the
// runs made of it are not all held at once.
class HtmlWalker
{
public:
    // `structured` keeps lists as list items and tables as tables, for the
    // editor's paste; the flat walk gives runs only.
    HtmlWalker(const ImageResults &images, html_import::StreamedBodyTree *streamed, bool structured = false)
        : _images(images), _streamed(streamed), _structured(structured)
    {
    }

    // What the table bounds left out, as messages.
    const QStringList &cuts() const { return _cuts; }

    // `Out` takes push_back and back() and empty() of a PryxElements; only
    // its last element is ever changed after it is pushed.
    template <typename Out>
    void walk(StyledElement &node, Out &out, PryxElementStyle record) const
    {
        // The record is this call's own copy, so what is set on it below reaches the node's
        // children but not its siblings.
        if (isTextNode(node)) {
            walkText(node, out, record);
            return;
        }
        const QString &name = node.name;
        if (name == QLatin1String("img")) {
            // Looked up by the node's address, so the tree must be the very one the images were
            // collected from.
            const auto found = _images.find(&node);
            if (found != _images.end() && found->second)
                out.push_back(found->second);
            return;
        }
        if (name == QLatin1String("video") || name == QLatin1String("svg"))
            return;
        // Takes effect before this element puts anything out. For an item with the text "one" and
        // a nested list, the run "one" gets its newLine here, so the nested item starts a new
        // paragraph. This relies on the output leaving its last element unread until the next
        // push.
        if (isBlock(name) && !out.empty())
            endTextBefore(*out.back());
        // Inside a cell, lists and nested tables are walked flat, because a cell ends up as a
        // single text or picture.
        if (_structured && !record.inCell) {
            if (name == QLatin1String("table")) {
                if (auto table = tableOf(node, record)) {
                    out.push_back(std::move(table));
                    return;
                }
            } else if (name == QLatin1String("ul") || name == QLatin1String("ol") || name == QLatin1String("menu")) {
                record.listItemType = name == QLatin1String("ol") ? QStringLiteral("oli") : QStringLiteral("li");
                ++record.listDepth;
            } else if (name == QLatin1String("li")) {
                // A nested item sits one step under the item holding its list.
                record.itemType = record.listItemType.value_or(QStringLiteral("li"));
                // An item of an outermost list has a listDepth of 1 and gets no indent; in a list
                // inside that item the depth is 2 and the indent 1. An item outside any list has
                // depth 0 and no indent either.
                record.indent = record.listDepth > 1 ? std::optional<qint64>(record.listDepth - 1) : std::nullopt;
            }
        }
        if (isHeading(name)) {
            record.type = QStringLiteral("title");
            record.level = name[1].digitValue();
            // A heading inside a bold element does not pass that weight to its runs, and its own
            // font weight is not read. A bold attribute on it still counts, as attributes are read
            // further down.
            record.bold.reset();
        } else if (name == QLatin1String("pre")) {
            out.push_back(std::make_shared<PryxCodeElement>(html_import::getElementText(node),
                                                            node.attribute("lang").value_or(QStringLiteral("text"))));
            return;
        } else {
            // A style that is set overrides the inherited value in both directions: any weight
            // other than w700 turns bold off. A style that is not set leaves the value alone.
            if (node.style.fontWeight)
                record.bold = *node.style.fontWeight == html_import::FontWeight::w700;
            if (node.style.fontStyle)
                record.italic = *node.style.fontStyle == html_import::FontStyle::italic;
            // Children of a heading inherit the type title. Setting it back here keeps a span
            // inside a heading from making a second title at the test below.
            record.type = QStringLiteral("text");
        }
        if (name == QLatin1String("a")) {
            record.url = node.attribute("href");
            // A link with text becomes one run holding all of that text, so styles and elements
            // inside the link are not walked. Whether the run ends a paragraph is set later by the
            // element around it.
            const QString text = html_import::getElementText(node);
            if (!text.isEmpty()) {
                out.push_back(PryxTextElement::make({.text = text, .url = record.url}));
                return;
            }
            // A link without text, for example one around a picture, has its children walked with
            // no url on them.
            record.url.reset();
        }
        // Comes after the styles so that the element's own attributes win over them, and before
        // the title is made, which copies itemType from the record.
        readOwnAttributes(node, record);
        const bool endsParagraph = !isInline(name);
        PryxTextElementPtr title;
        PryxElements titleRuns;
        if (record.type == QLatin1String("title")) {
            title = PryxTextElement::make(
                {.children = TextRuns{}, .type = QStringLiteral("title"), .level = record.level.value_or(0)});
            title->itemType = record.itemType;
            // The title is pushed while still empty, to hold its place, and filled once its
            // children are walked. That is in time for the grouper, because the children go to
            // titleRuns and so nothing else is pushed to out meanwhile.
            out.push_back(title);
        }
        if (title)
            walkChildren(node, titleRuns, record, endsParagraph);
        else
            walkChildren(node, out, record, endsParagraph);
        if (title) {
            TextRuns runs;
            for (const PryxElementPtr &element : titleRuns) {
                if (auto run = std::dynamic_pointer_cast<PryxTextElement>(element))
                    runs.push_back(run);
            }
            title->children = std::move(runs);
            title->calcLength();
        }
    }

private:
    template <typename Out>
    void walkChildren(StyledElement &node, Out &target, const PryxElementStyle &record, bool endsParagraph) const
    {
        bool childless = node.children.empty();
        // Only the structured walk drops these blanks; the flat walk gives runs for them.
        const bool skipBlanks = _structured && holdsOnlyStructure(node.name);
        for (auto &child : node.children) {
            if (!(skipBlanks && isTextNode(*child) && isBlank(textOf(*child))))
                walk(*child, target, record);
            // Frees the subtree now. The vector keeps its size but holds null pointers afterwards,
            // so the children of a walked node must not be read again.
            child.reset();
        }
        // The body of a streamed tree gets its children from the stream, so whether it is
        // childless is decided from the stream's count and not from the node's own vector.
        if (_streamed && &node == _streamed->body) {
            // The body's children come one at a time and go once walked.
            childless = _streamed->bodyChildCount() == 0;
            html_import::StyledChildren lexed;
            for (size_t i = 0; i < _streamed->bodyChildCount(); ++i) {
                _streamed->takeBodyChild(i, lexed);
                for (auto &child : lexed)
                    walk(*child, target, record);
                lexed.clear();
            }
        }
        // Elements finish from the inside out, so the outermost one that ends at this run decides:
        // for a span at the end of a div, the span sets false and the div then sets true. The run
        // may also come from before this element, which is how a br after a text closes that
        // text's paragraph. A childless element makes a run of its own, without text, only when
        // nothing has been put out yet, as for a br at the very start.
        if (!target.empty())
            target.back()->newLine = endsParagraph;
        else if (childless && node.name != QLatin1String("empty"))
            target.push_back(makeRun(std::nullopt, record, endsParagraph));
    }

    // A block's text starts a paragraph of its own. Blanks left open before
    // it (a pretty-printed page's line ends) stay with it, as before.
    static void endTextBefore(PryxElement &last)
    {
        // A title is a block by itself and needs no break; an image, a code block or a table fails
        // the cast and is left alone.
        auto *run = dynamic_cast<PryxTextElement *>(&last);
        if (run && run->type != QLatin1String("title") && run->text && !isBlank(*run->text))
            run->newLine = true;
    }

    // The item kind and indent describe a paragraph but are copied onto each of its runs, because
    // the walk knows no paragraphs. For a paste, liftBlockKeys moves them up again; the flat walk
    // leaves them on the runs.
    static PryxTextElementPtr makeRun(std::optional<QString> text, const PryxElementStyle &record, bool newLine)
    {
        auto run = PryxTextElement::make({.text = std::move(text),
                                          .color = record.color,
                                          .background = record.background,
                                          .bold = record.bold,
                                          .italic = record.italic,
                                          .lineThrough = record.lineThrough,
                                          .underline = record.underline,
                                          .itemType = record.itemType,
                                          .type = record.type.value_or(QStringLiteral("text")),
                                          .level = record.level.value_or(0),
                                          .url = record.url,
                                          .indent = record.indent});
        run->newLine = newLine;
        return run;
    }

    template <typename Out>
    static void walkText(const StyledElement &node, Out &out, PryxElementStyle &record)
    {
        // A decoration that is set decides both flags, so one without underline clears an
        // inherited underline.
        if (const auto &decoration = node.style.textDecoration) {
            record.underline = decoration->contains(DecorationLine::underline);
            record.lineThrough = decoration->contains(DecorationLine::lineThrough);
        }
        if (node.style.color)
            record.color = qint64(*node.style.color);
        const QString &text = textOf(node);
        // Each line becomes a run: "a\nb" gives "a" with newLine set and "b" without. A text
        // ending in a line break gives an empty last run. At least one run is always pushed, even
        // for an empty text, so back() below is valid.
        qsizetype start = 0;
        while (true) {
            const qsizetype end = text.indexOf(u'\n', start);
            out.push_back(makeRun(text.mid(start, end < 0 ? -1 : end - start), record, true));
            if (end < 0)
                break;
            start = end + 1;
        }
        // The last piece stays open so that inline content after it joins the same paragraph; the
        // element that ends the paragraph sets the break.
        out.back()->newLine = false;
    }

    static void readOwnAttributes(const StyledElement &node, PryxElementStyle &record)
    {
        if (!node.dom)
            return;
        // Only the exact value true switches a style on. Any other value, false included, leaves
        // the inherited style as it is.
        const auto isTrue = [&](const char *name) { return node.attribute(name) == QLatin1String("true"); };
        if (isTrue("linethrough"))
            record.lineThrough = true;
        if (isTrue("bold"))
            record.bold = true;
        if (isTrue("italic"))
            record.italic = true;
        if (isTrue("underline"))
            record.underline = true;
        const auto readInt = [&](const char *name, std::optional<qint64> &field) {
            if (const auto value = node.attribute(name)) {
                if (const auto number = parseAttributeInt(QLatin1String(name), *value))
                    field = number;
            }
        };
        readInt("color", record.color);
        readInt("background", record.background);
        // An indent or itemtype attribute replaces what the list nesting gave, so an item marked
        // as check keeps that kind.
        readInt("indent", record.indent);
        if (const auto itemType = node.attribute("itemtype"))
            record.itemType = itemType;
    }

    // The rows of a table, its own or those of its row groups.
    static void collectRows(StyledElement &node, std::vector<StyledElement *> &rows)
    {
        // Goes down into row groups but not into cells, so the rows of a nested table do not mix
        // with the outer ones. The pointers stay valid because tableOf releases cells and not
        // rows.
        for (auto &child : node.children) {
            if (isTextNode(*child))
                continue;
            if (child->name == QLatin1String("tr"))
                rows.push_back(child.get());
            else if (child->name == QLatin1String("thead") || child->name == QLatin1String("tbody")
                     || child->name == QLatin1String("tfoot"))
                collectRows(*child, rows);
        }
    }

    static bool isCell(const StyledElement &node)
    {
        return !isTextNode(node) && (node.name == QLatin1String("td") || node.name == QLatin1String("th"));
    }

    static qint64 spanOf(const StyledElement &cell)
    {
        // A missing or unreadable colspan reads as 0 and becomes 1. The upper limit keeps a huge
        // value from overflowing the sum of widths.
        const qint64 span = cell.attribute("colspan").value_or(QString()).toLongLong();
        return std::clamp<qint64>(span, 1, TableLimits::maxCols);
    }

    // The table as the editor's table, within its bounds; none for a table
    // without cells, which is walked as text.
    PryxElementPtr tableOf(StyledElement &node, const PryxElementStyle &record) const
    {
        std::vector<StyledElement *> rows;
        collectRows(node, rows);
        // The widest row sets the column count: a row of one cell with colspan 2 and one plain
        // cell counts 3, so a row of two plain cells beside it is later filled up with one empty
        // cell.
        qint64 columns = 0;
        for (StyledElement *row : rows) {
            qint64 width = 0;
            for (const auto &cell : row->children)
                if (isCell(*cell))
                    width += spanOf(*cell);
            columns = std::max(columns, width);
        }
        // Nothing has been taken out of the tree up to here, so the caller can still walk the node
        // after a null result.
        if (columns == 0)
            return nullptr;
        const auto kept = MarkdownBounds::keptTable(qint64(rows.size()), columns);
        if (kept.rows < qint64(rows.size()) || kept.columns < columns)
            _cuts << MarkdownBounds::tableCut(qint64(rows.size()), columns, kept);
        // Cells keep the text style around the table but not its list state; otherwise their runs
        // would carry the item kind and indent of a list that holds the table. The inCell flag
        // makes the walk below treat lists and tables as flat text.
        PryxElementStyle cellRecord = record;
        cellRecord.inCell = true;
        cellRecord.itemType.reset();
        cellRecord.indent.reset();
        cellRecord.listItemType.reset();
        cellRecord.listDepth = 0;
        auto table = std::make_shared<PryxTableElement>();
        table->rows.emplace();
        for (qint64 r = 0; r < kept.rows; ++r) {
            TableRow cells;
            for (auto &cell : rows[size_t(r)]->children) {
                if (!isCell(*cell))
                    continue;
                // With colspan 3 in a table kept at 2 columns, the cell takes the first column,
                // one empty cell takes the second, and the bound in the loop stops there. A cell
                // past the kept columns is not walked but is still released.
                const qint64 span = spanOf(*cell);
                if (qint64(cells.size()) < kept.columns)
                    cells.push_back(cellOf(*cell, cellRecord));
                // A spanning cell keeps the columns after it in place.
                for (qint64 i = 1; i < span && qint64(cells.size()) < kept.columns; ++i)
                    cells.push_back(PryxTextElement::make());
                cell.reset();
            }
            while (qint64(cells.size()) < kept.columns)
                cells.push_back(PryxTextElement::make());
            table->rows->push_back(std::move(cells));
        }
        return table;
    }

    // A cell's content as one text cell: its paragraphs become its lines;
    // a cell holding only a picture is a picture cell.
    PryxElementPtr cellOf(StyledElement &cell, const PryxElementStyle &record) const
    {
        PryxElements walked;
        walk(cell, walked, record);
        // Starts with one open line so that back() is valid from the first run on; each newLine
        // opens another.
        QList<TextRuns> lines{{}};
        PryxElementPtr image;
        const auto take = [&](const PryxTextElementPtr &run) {
            // An empty run adds no piece but may still end the line. A piece copies text style and
            // url only, since paragraph keys have no meaning inside a cell.
            if (run->text && !run->text->isEmpty()) {
                auto piece = PryxTextElement::make({.text = run->text,
                                                    .color = run->color,
                                                    .background = run->background,
                                                    .bold = run->bold,
                                                    .italic = run->italic,
                                                    .lineThrough = run->lineThrough,
                                                    .underline = run->underline,
                                                    .url = run->url});
                lines.back().push_back(std::move(piece));
            }
            if (run->newLine)
                lines.push_back({});
        };
        for (const PryxElementPtr &element : walked) {
            if (auto text = std::dynamic_pointer_cast<PryxTextElement>(element)) {
                // A title is dissolved into its runs and followed by a line end, so it stands on a
                // line of its own in the cell.
                if (text->type == QLatin1String("title")) {
                    for (const auto &run : text->children.value_or(TextRuns{}))
                        take(run);
                    lines.push_back({});
                } else {
                    take(text);
                }
            } else if (auto code = std::dynamic_pointer_cast<PryxCodeElement>(element)) {
                take(PryxTextElement::make({.text = code->code}));
                lines.push_back({});
            } else if (!image && std::dynamic_pointer_cast<PryxImageElement>(element)) {
                image = element;
            }
        }
        TextRuns runs;
        // Lines are joined by runs holding a line break, and blank ones are left out: "a", " " and
        // "b" become "a", a break and "b". Reading the text of each run without a check is fine
        // because take stores only runs that have one.
        for (TextRuns &line : lines) {
            QString text;
            for (const auto &run : line)
                text += *run->text;
            if (isBlank(text))
                continue;
            if (!runs.empty())
                runs.push_back(PryxTextElement::make({.text = QStringLiteral("\n")}));
            for (auto &run : line)
                runs.push_back(std::move(run));
        }
        // A picture is used only when the cell has no words, and of several pictures the first one
        // was kept. A cell with neither becomes an empty text element.
        if (runs.empty() && image)
            return image;
        auto element = PryxTextElement::make({.children = std::move(runs)});
        element->calcLength();
        return element;
    }

    // Held by reference, so the map must outlive the walker; walkBody keeps it alive in the
    // worker's closure.
    const ImageResults &_images;
    // Not owned, and null when the tree was lexed whole.
    html_import::StreamedBodyTree *_streamed;
    bool _structured;
    // Mutable because the walk is const yet notes the tables it had to cut.
    mutable QStringList _cuts;
};

QCoro::Task<std::optional<PryxElements>> copyIdElements(CopyService &service, std::optional<QString> attribute)
{
    if (!attribute)
        co_return std::nullopt;
    // The elements in memory are tried first. HTML without a copy id has returned before this, so
    // it never causes the cache file to be read.
    if (service.copyId && *attribute == *service.copyId)
        co_return service.cloneCopyElements();
    // Reading the file may replace both the id and the elements in the service, so the id is
    // compared again afterwards. This is how a copy made before a restart is found.
    co_await service.readCopyCache(base::documentsDir());
    if (service.copyId && *attribute == *service.copyId)
        co_return service.cloneCopyElements();
    co_return std::nullopt;
}

std::optional<QString> bodyCopyId(const ParsedHtml &parsed)
{
    return parsed.body ? parsed.body->attribute("copyid") : std::nullopt;
}

// What a walk gives back. The flat walk fills only the blocks, one element in each, and leaves the
// count and the messages empty.
struct Grouped
{
    PastedBlocks blocks;
    qint64 cutParagraphs = 0;
    QStringList tableCuts;
};

// A title past the paragraph bound keeps its first characters too.
bool boundTitle(PryxTextElement &title)
{
    if (!title.children)
        return false;
    TextRuns &runs = *title.children;
    qsizetype length = 0;
    // If the bound were 10, runs of 6 and 8 characters would leave the second with its first 4,
    // and any runs after it would go. A run without text counts as 0 and so always fits, which is
    // why the cut below can read the text. The return value tells the caller to count one cut
    // paragraph.
    for (size_t i = 0; i < runs.size(); ++i) {
        const qsizetype own = runs[i]->text ? runs[i]->text->size() : 0;
        if (length + own <= HtmlPasteBounds::maxParagraphLength) {
            length += own;
            continue;
        }
        runs[i]->text = runs[i]->text->left(HtmlPasteBounds::maxParagraphLength - length);
        runs.resize(i + 1);
        title.calcLength();
        return true;
    }
    return false;
}

// Gathers the walk's runs into paragraphs while it walks, each paragraph
// kept compact once its last run came: only the runs of the paragraph
// being walked exist as elements. The walk may still change the element it
// pushed last, so each is read only once the next one comes.
class PasteGrouper
{
public:
    void push_back(PryxElementPtr element)
    {
        if (_last)
            take(std::move(_last));
        _last = std::move(element);
        _pushed = true;
    }
    PryxElementPtr &back() { return _last; }
    // Stays false once something was pushed. From then until finish, back() holds an element,
    // because push_back refills _last at once after handing the old one on.
    bool empty() const { return !_pushed; }

    Grouped finish()
    {
        // The last element is still waiting, and its paragraph may have no break after it, so both
        // are pushed through here. Call it once, after the walk: the result is moved out.
        if (_last)
            take(std::move(_last));
        flush();
        return std::move(_grouped);
    }

private:
    void take(PryxElementPtr element)
    {
        // Text runs collect until one has newLine set. A title, image, code block or table first
        // closes the open paragraph and then becomes a block of its own, which keeps the source
        // order. Other kinds of element are dropped.
        if (auto text = std::dynamic_pointer_cast<PryxTextElement>(element)) {
            if (text->type != QLatin1String("title")) {
                keep(text);
                if (text->newLine)
                    flush();
                return;
            }
            flush();
            if (boundTitle(*text))
                ++_grouped.cutParagraphs;
            _grouped.blocks.push_back({.element = std::move(element)});
        } else if (std::dynamic_pointer_cast<PryxImageElement>(element)
                   || std::dynamic_pointer_cast<PryxCodeElement>(element)
                   || std::dynamic_pointer_cast<PryxTableElement>(element)) {
            flush();
            _grouped.blocks.push_back({.element = std::move(element)});
        }
    }

    // The list item kind and the indent the walk gave the runs belong to the
    // paragraph; a list item keeps no blanks at its ends.
    struct BlockKeys
    {
        std::optional<QString> itemType;
        std::optional<qint64> indent;
    };
    // Takes the item kind and indent off the runs and returns them for the whole paragraph. No
    // result means a list item without any words, which flush drops; a blank paragraph outside a
    // list still returns its keys and is kept.
    static std::optional<BlockKeys> liftBlockKeys(TextRuns &runs)
    {
        // The first run with words tells: blanks an outer item left open
        // before a nested list belong to neither.
        const auto withText = [](const PryxTextElementPtr &run) { return run->text && !isBlank(*run->text); };
        const auto keyed = std::find_if(runs.begin(), runs.end(), withText);
        BlockKeys keys;
        if (keyed != runs.end()) {
            // An item type that is not a list kind is not lifted, and the loop below leaves it on
            // its run.
            keys.itemType = isListItemType((*keyed)->itemType) ? (*keyed)->itemType : std::nullopt;
            keys.indent = (*keyed)->indent;
        } else if (!runs.empty()) {
            keys.itemType = isListItemType(runs.front()->itemType) ? runs.front()->itemType : std::nullopt;
            keys.indent = runs.front()->indent;
        }
        for (const auto &run : runs) {
            if (isListItemType(run->itemType))
                run->itemType.reset();
            run->indent.reset();
        }
        // Blanks at the ends are cut only for list items; other paragraphs return here with their
        // text as it was.
        if (!keys.itemType)
            return keys;
        const auto first = std::find_if(runs.begin(), runs.end(), withText);
        if (first == runs.end())
            return std::nullopt;
        const auto last = std::find_if(runs.rbegin(), runs.rend(), withText);
        qsizetype lead = 0;
        // Stops at the latest at the first word, because withText chose a run that is not blank.
        while ((*first)->text->at(lead).isSpace())
            ++lead;
        (*first)->text = (*first)->text->mid(lead);
        // Measured after the front was cut, since the first and last run with words may be the
        // same one: "  a " becomes "a " and then "a".
        qsizetype end = (*last)->text->size();
        while ((*last)->text->at(end - 1).isSpace())
            --end;
        (*last)->text = (*last)->text->left(end);
        // A reverse iterator's base() is one place past its run, so this drops the blank runs
        // behind the last words. The tail has to go first: erasing at the front would shift the
        // runs and make last invalid, while erasing the tail leaves first usable.
        runs.erase(last.base(), runs.end());
        runs.erase(runs.begin(), first);
        return keys;
    }

    // A paragraph past the bound keeps its first characters; its later
    // runs are dropped (10 MB of unclosed spans is one paragraph).
    void keep(const PryxTextElementPtr &run)
    {
        // If the bound were 10 with 7 characters already pending, a run of 5 would keep its first
        // 3 and the paragraph would be counted as cut once. After a cut the pending length stands
        // at the bound, so later runs with text are dropped. The caller still reads newLine from a
        // dropped run, so the paragraph ends where it did in the source.
        const qsizetype length = run->text ? run->text->size() : 0;
        if (_pendingLength + length <= HtmlPasteBounds::maxParagraphLength) {
            _pendingLength += length;
            _pending.push_back(run);
            return;
        }
        if (!_pendingCut) {
            _pendingCut = true;
            ++_grouped.cutParagraphs;
            const qsizetype room = HtmlPasteBounds::maxParagraphLength - _pendingLength;
            if (room > 0) {
                run->text = run->text->left(room);
                _pendingLength += room;
                _pending.push_back(run);
            }
        }
    }

    void flush()
    {
        // Reset even when nothing is pending, so the next paragraph starts with its full
        // allowance.
        _pendingLength = 0;
        _pendingCut = false;
        if (_pending.empty())
            return;
        const std::optional<BlockKeys> keys = liftBlockKeys(_pending);
        if (!keys) {
            // A list item of blanks only: the source's layout, not an item.
            _pending = {};
            return;
        }
        // One run that does not fit the compact style sends the whole paragraph to the element
        // form below.
        const bool compact = std::all_of(_pending.begin(), _pending.end(),
                                         [](const PryxTextElementPtr &run) { return PastedRunStyle::fits(*run); });
        if (compact) {
            auto paragraph = std::make_shared<PastedParagraph>(_styles, _pending);
            paragraph->itemType = keys->itemType;
            paragraph->indent = keys->indent;
            _grouped.blocks.push_back({.paragraph = std::move(paragraph)});
        } else {
            _grouped.blocks.push_back(
                {.element = PryxTextElement::make(
                     {.itemType = keys->itemType, .children = std::move(_pending), .indent = keys->indent})});
        }
        // The runs may have been moved from, so the list is set back to a known empty state before
        // the next paragraph.
        _pending = {};
    }

    // One object is handed to all compact paragraphs of this paste.
    std::shared_ptr<PastedRunStyles> _styles = std::make_shared<PastedRunStyles>();
    PryxElementPtr _last;
    bool _pushed = false;
    Grouped _grouped;
    TextRuns _pending;
    // Counted as QString::size does, in UTF-16 units.
    qsizetype _pendingLength = 0;
    bool _pendingCut = false;
};

using ParsedHtmlPtr = std::shared_ptr<const ParsedHtml>;

// Runs `fn` on a worker and moves its value out: the finished task keeps its
// own copy of what it returned until the event loop deletes it, so only an
// emptied box is left there (a large paste would be held twice).
template <typename F, typename R = std::invoke_result_t<F>>
QCoro::Task<R> takeFromWorker(F fn)
{
    auto box = co_await base::runInBackground(
        [fn = std::move(fn)]() mutable { return std::make_shared<std::optional<R>>(fn()); });
    R value = std::move(**box);
    // Empties the optional that all holders of the shared pointer see, the finished task's copy
    // included. Resetting box itself would drop just this one reference.
    box->reset();
    co_return value;
}

// Parsing a large paste takes long enough to stall the window (and the
// progress dialog over it), so it runs on a worker; the tree is plain data.
QCoro::Task<ParsedHtmlPtr> parseInBackground(QString html)
{
    co_return co_await takeFromWorker([html = std::move(html)]() mutable -> ParsedHtmlPtr {
        auto parsed = std::make_shared<ParsedHtml>(html, html_import::Style{}, true);
        html = QString();
        return parsed;
    });
}

// Images are looked up here, on the caller's thread where the asset manager
// lives, one after another in document order; the walk itself runs on a worker.
QCoro::Task<Grouped> walkBody(ParsedHtmlPtr parsed, ZoltAssetsImporter &assets, HtmlOrigin origin, bool grouped)
{
    if (!parsed->body)
        co_return Grouped{};
    std::vector<const StyledElement *> imageNodes;
    collectImages(*parsed->body, imageNodes);
    auto images = std::make_shared<ImageResults>();
    // The keys are addresses of nodes in the parsed tree. They stay valid when parsed is moved
    // below, since that moves the pointer and not the nodes.
    for (const StyledElement *node : imageNodes)
        (*images)[node] = co_await resolveImage(*node, assets, origin);
    // The parse is moved in so that the closure is its last owner; with another reference left,
    // the resets below would free nothing. The pointer is to const, yet the walk changes the nodes
    // behind body, so the parse cannot be walked again.
    co_return co_await takeFromWorker([parsed = std::move(parsed), images, grouped]() mutable {
        if (grouped) {
            PasteGrouper grouper;
            HtmlWalker walker(*images, parsed->streamed.get(), true);
            walker.walk(*parsed->body, grouper, PryxElementStyle{});
            // The styled tree is not needed past the walk.
            parsed.reset();
            Grouped result = grouper.finish();
            // Read after the walk, when all tables have been seen. The flat walk below makes no
            // tables and so has no such messages.
            result.tableCuts = walker.cuts();
            return result;
        }
        PryxElements out;
        HtmlWalker(*images, parsed->streamed.get()).walk(*parsed->body, out, PryxElementStyle{});
        parsed.reset();
        Grouped runs;
        runs.blocks.reserve(out.size());
        for (PryxElementPtr &element : out)
            runs.blocks.push_back({.element = std::move(element)});
        return runs;
    });
}

QStringList cutMessages(const html_import::SourceCuts &source, qint64 cutParagraphs)
{
    // The two counts overlap, so the larger one is taken and not the sum: 2 texts cut in the
    // source and 3 paragraphs cut by the walk are reported as 3.
    QStringList messages;
    // A text run the source bound cut is a paragraph the walk finds at the bound too.
    if (const qint64 paragraphs = std::max(source.cutTexts, cutParagraphs); paragraphs > 0)
        messages << HtmlPasteBounds::paragraphCut(paragraphs);
    if (source.droppedTags > 0)
        messages << HtmlPasteBounds::nestingCut();
    return messages;
}

} // namespace

QString HtmlPasteBounds::paragraphCut(qint64 paragraphs)
{
    // Each arg call fills the lowest-numbered marker still left, so the count has to be given
    // first and the bound second.
    return QStringLiteral("有 %1 段文字超过 %2 个字符，超出的部分未导入").arg(paragraphs).arg(maxParagraphLength);
}

QString HtmlPasteBounds::nestingCut()
{
    return QStringLiteral("粘贴的内容嵌套超过 %1 层，更深的格式未导入，文字已保留").arg(html_import::maxSourceDepth);
}

ParsedHtml::ParsedHtml(const QString &html, const html_import::Style &rootStyle, bool streamBody)
{
    {
        // The inner block ends the document's life before the heap is trimmed below, so that in
        // the whole-tree case its memory is already free by then.
        auto parsed = std::make_unique<html_import::HtmlDocument>(html);
        // Copied now, since the document is either moved away or destroyed by the end of this
        // block.
        cuts = parsed->cuts();
        // Images are looked up in the styled tree before the walk, so a page
        // with any is lexed whole.
        if (streamBody && !html_import::containsImage(*parsed)) {
            streamed = std::make_unique<html_import::StreamedBodyTree>(*parsed, QStringList{}, html_import::htmlTags(),
                                                                       rootStyle);
            root = std::move(streamed->root);
            body = streamed->body;
            // The streamed tree was built over this document, so the document is kept along with
            // it. Moving the unique_ptr leaves the document at its address.
            document = std::move(parsed);
            return;
        }
        root = html_import::HtmlParser::lexDomTree(*parsed, {}, html_import::htmlTags(), rootStyle);
    }
    // The walk runs on another worker, whose arena would not reuse what a
    // large parse freed on this one; a small one is not worth the trim.
    if (html.size() >= (1 << 20))
        releaseFreedHeap();
    html_import::applyInlineStyles(*root);
    body = html_import::getBodyElement(*root);
}

QCoro::Task<std::optional<PryxElements>> parseCopyIdElement(CopyService &service, QString html)
{
    const ParsedHtmlPtr parsed = co_await parseInBackground(html);
    co_return co_await copyIdElements(service, bodyCopyId(*parsed));
}

QCoro::Task<PryxElements> parseHtmlToBlockElement(QString html, ZoltAssetsImporter &assets, HtmlOrigin origin)
{
    ParsedHtmlPtr parsed = co_await parseInBackground(std::move(html));
    const Grouped runs = co_await walkBody(std::move(parsed), assets, origin, false);
    PryxElements out;
    out.reserve(runs.blocks.size());
    // The ungrouped walk fills the element of each block and never the paragraph, so element can
    // be taken without a check.
    for (const PastedBlock &block : runs.blocks)
        out.push_back(block.element);
    co_return out;
}

QCoro::Task<PastedBlocks> parseHtmlPasteBlocks(CopyService &service, ZoltAssetsImporter &assets, QString html,
                                               HtmlOrigin origin, QStringList *cuts)
{
    // One parse serves the copy-id check and the walk.
    ParsedHtmlPtr parsed = co_await parseInBackground(std::move(html));
    // Our own copy comes back as clones: no image is looked up, the paste bounds do not apply and
    // cuts is left untouched. An empty copied list returns here too.
    if (auto own = co_await copyIdElements(service, bodyCopyId(*parsed))) {
        PastedBlocks blocks;
        blocks.reserve(own->size());
        for (PryxElementPtr &element : *own)
            blocks.push_back({.element = std::move(element)});
        co_return blocks;
    }
    // Copied out before parsed is moved into the walk on the next line.
    const html_import::SourceCuts sourceCuts = parsed->cuts;
    Grouped grouped = co_await walkBody(std::move(parsed), assets, origin, true);
    // Appended, so messages the caller already has are kept; with a null pointer they are
    // discarded.
    if (cuts)
        *cuts += cutMessages(sourceCuts, grouped.cutParagraphs) + grouped.tableCuts;
    co_return std::move(grouped.blocks);
}

QCoro::Task<PryxElements> parseHtmlBlockElements(CopyService &service, ZoltAssetsImporter &assets, QString html,
                                                 HtmlOrigin origin, QStringList *cuts)
{
    const PastedBlocks blocks = co_await parseHtmlPasteBlocks(service, assets, std::move(html), origin, cuts);
    PryxElements out;
    out.reserve(blocks.size());
    // Builds full elements, so the saving of the compact paragraphs ends here. A caller that goes
    // on to make blocks can pass the paste blocks to pastedBlocks instead.
    for (const PastedBlock &block : blocks)
        out.push_back(block.build());
    co_return out;
}

std::vector<ZoltBlockPtr> pastedBlocks(BlockHost &host, PastedBlocks &pasted)
{
    std::vector<ZoltBlockPtr> blocks;
    blocks.reserve(pasted.size());
    for (PastedBlock &block : pasted) {
        if (block.paragraph) {
            // The compact paragraph becomes the block's source as it is, and no element is made at
            // this point; pastedTextSource builds one from it when asked.
            blocks.push_back(crdt::makePooledShared<TextBlock>(host, pastedTextSource, std::move(block.paragraph)));
        } else {
            std::vector<ZoltBlockPtr> one = pastedElementBlocks(host, {block.element});
            // Lets go of the list's reference as soon as the block exists, so that a long paste is
            // not held in both lists to the end.
            block.element.reset();
            blocks.insert(blocks.end(), one.begin(), one.end());
        }
    }
    // Swapping with an empty list gives back the vector's storage as well, which clear() would not
    // do. The caller's list is empty afterwards.
    PastedBlocks().swap(pasted);
    return blocks;
}

std::vector<ZoltBlockPtr> pastedElementBlocks(BlockHost &host, const PryxElements &elements)
{
    std::vector<ZoltBlockPtr> blocks;
    for (const PryxElementPtr &element : elements) {
        if (auto text = std::dynamic_pointer_cast<PryxTextElement>(element)) {
            // Tested inside the text branch because a title is a PryxTextElement too and differs
            // only in its type.
            if (text->type == QLatin1String("title")) {
                auto block = crdt::makePooledShared<TitleBlock>(host, text);
                block->blockHeight = 50;
                blocks.push_back(block);
            } else {
                blocks.push_back(crdt::makePooledShared<TextBlock>(host, text));
            }
        } else if (auto image = std::dynamic_pointer_cast<PryxImageElement>(element)) {
            blocks.push_back(std::make_shared<ImageBlock>(host, image));
        } else if (auto code = std::dynamic_pointer_cast<PryxCodeElement>(element)) {
            blocks.push_back(std::make_shared<CodeBlock>(host, code));
        } else if (auto table = std::dynamic_pointer_cast<PryxTableElement>(element)) {
            blocks.push_back(std::make_shared<TableBlock>(host, table));
        }
        // Lines and splits give none.
    }
    return blocks;
}

QCoro::Task<std::vector<ZoltBlockPtr>> parseHtmlBlock(BlockHost &host, CopyService &service, ZoltAssetsImporter &assets,
                                                      QString html, HtmlOrigin origin)
{
    // No list for the cut messages is passed, so what the bounds leave out is not reported on this
    // path.
    const PryxElements elements = co_await parseHtmlBlockElements(service, assets, html, origin);
    co_return pastedElementBlocks(host, elements);
}

QString htmlSerializeEscape(const QString &text)
{
    return escapeHtmlText(text);
}

} // namespace editor
