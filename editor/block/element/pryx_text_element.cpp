#include "editor/block/element/pryx_text_element.h"

#include "editor/block/element/element_json.h"
#include "editor/block/element/html_text.h"
#include "editor/block/element/markdown_escape.h"

#include <algorithm>

namespace editor {

using namespace element_json;

namespace {

const QString kFormula = QStringLiteral("formula");
const QString kImage = QStringLiteral("image");

QColor argbColor(qint64 argb)
{
    return QColor::fromRgba(QRgb(quint32(argb)));
}

QColor withOpacity(QColor c, double opacity)
{
    c.setAlphaF(float(opacity));
    return c;
}

} // namespace

PryxTextElement::PryxTextElement(TextElementInit init)
    : PryxElement(std::move(init.type)), text(std::move(init.text)), color(init.color), background(init.background),
      bold(init.bold), italic(init.italic), underline(init.underline), lineThrough(init.lineThrough),
      remark(init.remark), itemType(std::move(init.itemType)), children(std::move(init.children))
{
    level = init.level;
    url = std::move(init.url);
    indent = init.indent;
    alignment = std::move(init.alignment);
    childNote = std::move(init.childNote);
    checked = init.checked;
    calcLength(0);
}

PryxTextElement::~PryxTextElement() = default;

PryxTextElementPtr PryxTextElement::make(TextElementInit init)
{
    return std::make_shared<PryxTextElement>(std::move(init));
}

base::Json PryxTextElement::toJson() const
{
    base::Json out = getAllAttributes();
    if (children && !children->empty()) {
        base::Json list = base::Json::array();
        for (const auto &run : *children)
            list.push_back(run->toJson());
        out["children"] = std::move(list);
    }
    return out;
}

base::Json PryxTextElement::getAllAttributes() const
{
    base::Json out = base::Json::object();
    writeBaseJson(out);
    if (text)
        out["text"] = base::toStd(*text);
    if (color)
        out["color"] = *color;
    if (background)
        out["background"] = *background;
    if (bold)
        out["bold"] = *bold;
    if (italic)
        out["italic"] = *italic;
    if (lineThrough)
        out["lineThrough"] = *lineThrough;
    if (underline)
        out["underline"] = *underline;
    if (remark)
        out["remark"] = *remark;
    if (itemType)
        out["itemType"] = base::toStd(*itemType);
    if (checked)
        out["checked"] = *checked;
    return out;
}

base::Json PryxTextElement::getTextAttributes() const
{
    base::Json out = base::Json::object();
    if (color)
        out["color"] = *color;
    if (background)
        out["background"] = *background;
    if (bold)
        out["bold"] = *bold;
    if (italic)
        out["italic"] = *italic;
    if (lineThrough)
        out["lineThrough"] = *lineThrough;
    if (underline)
        out["underline"] = *underline;
    if (url)
        out["url"] = base::toStd(*url);
    return out;
}

PryxTextElementPtr PryxTextElement::fromJson(const base::Json &map)
{
    return fromJson(map, 0);
}

// Stored documents come from peers: runs are read nested only this deep, and
// what lies deeper is read flat, in document order, as runs of the last level
// kept, so no walk over a run tree can run out of stack.
constexpr int maxRunDepth = 32;

PryxTextElementPtr PryxTextElement::fromJson(const base::Json &map, int depth)
{
    auto plain = PryxElement::fromJson(map);
    TextElementInit init;
    init.text = optString(map, "text");
    init.color = optInt(map, "color");
    init.background = optInt(map, "background");
    init.bold = optBool(map, "bold");
    init.italic = optBool(map, "italic");
    init.lineThrough = optBool(map, "lineThrough");
    init.underline = optBool(map, "underline");
    init.remark = optBool(map, "remark");
    init.itemType = optString(map, "itemType");
    init.checked = optBool(map, "checked");
    const auto childrenOf = [](const base::Json &entry) -> const base::Json * {
        auto it = entry.find("children");
        if (it == entry.end() || it->is_null())
            return nullptr;
        if (!it->is_array())
            throw ElementJsonError("element key \"children\" is not a list");
        return &*it;
    };
    if (const base::Json *children = childrenOf(map)) {
        TextRuns runs;
        if (depth < maxRunDepth) {
            for (const auto &entry : *children) {
                requireObject(entry, "a run");
                runs.push_back(fromJson(entry, depth + 1));
            }
        } else {
            std::vector<const base::Json *> pending;
            for (auto it = children->rbegin(); it != children->rend(); ++it)
                pending.push_back(&*it);
            while (!pending.empty()) {
                const base::Json &entry = *pending.back();
                pending.pop_back();
                requireObject(entry, "a run");
                if (const base::Json *deeper = childrenOf(entry)) {
                    for (auto it = deeper->rbegin(); it != deeper->rend(); ++it)
                        pending.push_back(&*it);
                }
                // Its own fields only: copying the entry would copy all below it.
                base::Json own = base::Json::object();
                for (auto field = entry.begin(); field != entry.end(); ++field) {
                    if (field.key() != "children")
                        own[field.key()] = field.value();
                }
                runs.push_back(fromJson(own, depth + 1));
            }
        }
        init.children = std::move(runs);
    }
    auto element = make(std::move(init));
    element->copyProperties(*plain);
    return element;
}

qint64 PryxTextElement::elementTextLength() const
{
    if (isLeafItem())
        return 1;
    return text ? text->size() : 0;
}

bool PryxTextElement::isLeafItem() const
{
    return itemType && (*itemType == kFormula || *itemType == kImage);
}

void PryxTextElement::dropEmptyRuns()
{
    if (!children)
        return;
    std::erase_if(*children, [](const PryxTextElementPtr &run) { return !run->text || run->text->isEmpty(); });
}

qint64 PryxTextElement::calcLength(qint64 startOffset)
{
    offset = startOffset;
    if (isLeafItem()) {
        length = 1;
        return 1;
    }
    qint64 sum = elementTextLength();
    if (children) {
        for (const auto &run : *children)
            sum += run->calcLength(offset + sum);
    }
    length = sum;
    dropEmptyRuns();
    return sum;
}

TextRuns PryxTextElement::getElements() const
{
    TextRuns out;
    if (text) {
        TextElementInit own;
        own.text = text;
        own.color = color;
        own.background = background;
        own.bold = bold;
        own.italic = italic;
        own.lineThrough = lineThrough;
        own.underline = underline;
        own.url = url;
        out.push_back(make(std::move(own)));
    }
    if (children) {
        for (const auto &child : *children) {
            TextElementInit run;
            run.text = child->text;
            run.itemType = child->itemType;
            run.color = child->color ? child->color : color;
            run.background = child->background ? child->background : background;
            run.bold = child->bold ? child->bold : bold;
            run.italic = child->italic ? child->italic : italic;
            run.lineThrough = child->lineThrough ? child->lineThrough : lineThrough;
            run.underline = child->underline ? child->underline : underline;
            run.url = child->url ? child->url : url;
            out.push_back(make(std::move(run)));
        }
    }
    return out;
}

void PryxTextElement::deleteRange(qint64 start, qint64 end)
{
    start = std::max<qint64>(start, 0);
    if (!isLeafItem()) {
        const qint64 own = elementTextLength();
        if (start < own && text)
            text->remove(start, std::min(end, own) - start);
    } else if (start < 1 && end > 0) {
        text.reset();
        itemType.reset();
    }
    if (children) {
        for (const auto &run : *children) {
            if (run->isLeafItem()) {
                if (run->offset >= start && run->offset + 1 <= end) {
                    run->text.reset();
                    run->itemType.reset();
                }
                continue;
            }
            const qint64 runLength = run->elementTextLength();
            if (start < run->offset + runLength && run->offset < end && run->text) {
                const qint64 from = std::max<qint64>(start - run->offset, 0);
                const qint64 to = std::min(runLength, end - run->offset);
                run->text->remove(from, to - from);
            }
        }
    }
    dropEmptyRuns();
    calcLength(0);
}

PryxTextElementPtr PryxTextElement::splitText(qint64 position)
{
    const qint64 p = std::max<qint64>(position, 0);
    if (isLeafItem()) {
        if (p == 1)
            return make({.type = type, .indent = indent});
        auto tail = make({.text = text, .itemType = itemType, .type = type, .indent = indent});
        itemType.reset();
        text.reset();
        // The head is now an empty plain element; its length must say so.
        calcLength(0);
        return tail;
    }
    const qint64 own = elementTextLength();
    if (p > own) {
        TextRuns head;
        TextRuns tail;
        bool found = false;
        for (const auto &run : children ? *children : TextRuns()) {
            if (found) {
                tail.push_back(run);
                continue;
            }
            head.push_back(run);
            if (!run->isLeafItem()) {
                const qint64 runLength = run->elementTextLength();
                if (run->offset + runLength < p)
                    continue;
                const qint64 cut = std::min(p - run->offset, runLength);
                tail.push_back(run->copyStyle(run->text ? std::optional<QString>(run->text->mid(cut)) : std::nullopt));
                if (run->text)
                    run->text = run->text->left(cut);
                found = true;
            } else {
                if (p <= run->offset + 1)
                    found = true;
                if (p == run->offset) {
                    head.pop_back();
                    tail.push_back(run);
                }
            }
        }
        children = std::move(head);
        calcLength(0);
        return make({.itemType = itemType, .children = std::move(tail), .type = type, .indent = indent});
    }
    std::optional<QString> tailText;
    if (text) {
        tailText = text->mid(p);
        text = text->left(p);
    }
    auto tail = make({.text = tailText, .itemType = itemType, .children = children, .type = type, .indent = indent});
    children = TextRuns();
    calcLength(0);
    return tail;
}

void PryxTextElement::merge(const PryxTextElement &other)
{
    TextRuns runs = children ? *children : TextRuns();
    runs.push_back(other.copyStyle(other.text));
    if (other.children)
        runs.insert(runs.end(), other.children->begin(), other.children->end());
    std::erase_if(runs, [](const PryxTextElementPtr &run) { return !run->text || run->text->isEmpty(); });
    children = std::move(runs);
    calcLength(0);
}

void PryxTextElement::insertElement(qint64 position, const PryxTextElement &element)
{
    auto tail = splitText(position);
    merge(element);
    merge(*tail);
}

PryxTextElementPtr PryxTextElement::subElement(qint64 start, qint64 end) const
{
    if (isLeafItem()) {
        if (start < 1 && end > 0)
            return copyStyle(text, children);
        return make();
    }
    const QString own = text.value_or(QString());
    const qint64 ownLength = own.size();
    QString part;
    if (start < ownLength) {
        const qint64 s = std::max<qint64>(start, 0);
        const qint64 e = std::max(s, std::min(end, ownLength));
        part = own.mid(s, e - s);
    }
    TextRuns copies;
    if (children) {
        for (const auto &run : *children) {
            const qint64 from = std::max<qint64>(start - run->offset, 0);
            const qint64 to = std::max<qint64>(std::min(run->elementTextLength(), end - run->offset), 0);
            if (from >= to)
                continue;
            if (run->isLeafItem())
                copies.push_back(run->copyStyle(run->text));
            else
                copies.push_back(
                    run->copyStyle(run->text ? std::optional<QString>(run->text->mid(from, to - from)) : std::nullopt));
        }
    }
    return copyStyle(part, std::move(copies));
}

PryxTextElementPtr PryxTextElement::copyStyle(const std::optional<QString> &newText, std::optional<TextRuns> runs) const
{
    TextElementInit init;
    init.text = newText;
    init.children = std::move(runs);
    init.color = color;
    init.background = background;
    init.bold = bold;
    init.italic = italic;
    init.underline = underline;
    init.lineThrough = lineThrough;
    init.type = type;
    init.level = level;
    init.url = url;
    init.itemType = itemType;
    init.alignment = alignment;
    init.indent = indent;
    return make(std::move(init));
}

bool PryxTextElement::liesOn(const TextPosition &position) const
{
    const qint64 p = position.offset;
    const qint64 end = offset + elementTextLength();
    return (offset < p && p < end) || (p == offset && position.affinity == TextAffinity::downstream)
           || (p == end && position.affinity == TextAffinity::upstream);
}

PryxTextElement *PryxTextElement::getElement(const TextPosition &position)
{
    if (children) {
        for (const auto &run : *children) {
            if (auto *hit = run->getElement(position))
                return hit;
        }
    }
    if (url && liesOn(position))
        return this;
    return nullptr;
}

std::optional<TextDecoration> PryxTextElement::hoverCheck(const TextPosition &position) const
{
    if (liesOn(position))
        return TextDecoration{.underline = true};
    return std::nullopt;
}

TextSpan PryxTextElement::getSpan(const std::vector<HideTextMode> &hideModes,
                                  const std::vector<TextPosition> &hoverPositions) const
{
    TextSpan span;
    if (isLeafItem()) {
        span.placeholder = std::make_shared<PryxTextElement>(*this);
        return span;
    }
    TextDecoration decoration{.underline = underline.value_or(false), .lineThrough = lineThrough.value_or(false)};
    if (url) {
        for (const auto &hover : hoverPositions) {
            if (hoverCheck(hover))
                decoration.underline = true;
        }
    }
    std::optional<QColor> back;
    if (background)
        back = withOpacity(argbColor(*background), 0.8);
    std::optional<QColor> fore;
    if (color)
        fore = argbColor(*color);
    else if (url)
        fore = QColor(3, 169, 244);

    auto has = [&](HideTextMode mode) {
        return std::find(hideModes.begin(), hideModes.end(), mode) != hideModes.end();
    };
    if (has(HideTextMode::color) && fore) {
        back = withOpacity(*fore, 0.8);
        fore = QColor(Qt::transparent);
    } else if (has(HideTextMode::background) && back) {
        fore = QColor(Qt::transparent);
    } else if (has(HideTextMode::underline) && underline.value_or(false)) {
        back = withOpacity(fore.value_or(QColor(158, 158, 158)), 0.2);
        fore = QColor(Qt::transparent);
    }

    span.text = text.value_or(QString());
    span.style.color = fore;
    span.style.background = back;
    span.style.fontSize = fontSize;
    span.style.bold = bold.value_or(false);
    span.style.italic = italic.value_or(false);
    span.style.lineHeight = 1.2;
    span.style.decoration = decoration;
    if (children) {
        for (const auto &run : *children)
            span.children.push_back(run->getSpan(hideModes, hoverPositions));
    }
    return span;
}

QString PryxTextElement::getText() const
{
    QString out = text.value_or(QString());
    if (children) {
        for (const auto &run : *children) {
            if (run->isLeafItem())
                out += QLatin1Char(' ');
            else if (run->text && !run->text->isEmpty())
                out += *run->text;
        }
    }
    return out;
}

namespace {

using markdown_escape::Context;

bool hasMarks(const PryxTextElement &run)
{
    return run.url || run.itemType == kFormula || run.bold.value_or(false) || run.lineThrough.value_or(false)
           || run.italic.value_or(false) || run.underline.value_or(false) || run.color;
}

// `content` is already Markdown.
QString wrapInMarks(const PryxTextElement &run, QString out)
{
    if (run.url)
        out = QLatin1Char('[') + out + QStringLiteral("](") + markdown_escape::destination(*run.url) + QLatin1Char(')');
    else if (run.itemType == kFormula)
        out = QLatin1Char('$') + out + QLatin1Char('$');
    if (run.bold.value_or(false))
        out = QStringLiteral("**") + out + QStringLiteral("**");
    if (run.lineThrough.value_or(false))
        out = QStringLiteral("~~") + out + QStringLiteral("~~");
    if (run.italic.value_or(false))
        out = QLatin1Char('*') + out + QLatin1Char('*');
    if (run.underline.value_or(false))
        out = QStringLiteral("<u>") + out + QStringLiteral("</u>");
    if (run.color)
        out = QStringLiteral("<span style='color: ") + colorToWebHex(*run.color) + QStringLiteral("'>") + out
              + QStringLiteral("</span>");
    return out;
}

struct MarkdownPiece
{
    const PryxTextElement *marks = nullptr; // none: plain text
    QString text;
};

bool isWrapBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Emphasis and strike-through do not open before or close after a blank, so
// a run's outer blanks are written outside its marks.
QString pieceMarkdown(const MarkdownPiece &piece, bool &lineStart, Context context, QChar after)
{
    if (!piece.marks)
        return markdown_escape::text(piece.text, lineStart, context, after);
    qsizetype from = 0;
    qsizetype to = piece.text.size();
    if (piece.marks->itemType != kFormula) {
        while (from < to && isWrapBlank(piece.text.at(from)))
            ++from;
        while (to > from && isWrapBlank(piece.text.at(to - 1)))
            --to;
    }
    if (from == to && piece.marks->itemType != kFormula)
        return markdown_escape::text(piece.text, lineStart, context, after);
    QString out = markdown_escape::text(piece.text.left(from), lineStart, context, u'*');
    bool inner = false;
    out += wrapInMarks(*piece.marks,
                       markdown_escape::text(piece.text.mid(from, to - from), inner, context, u'*', !piece.marks->url));
    lineStart = false;
    return out + markdown_escape::text(piece.text.mid(to), lineStart, context, after);
}

// One mark a run is written between, outermost first in this order, so runs
// that share their outer marks are written inside one pair of them
// ("**a *b* c**", never "**a*****b*****c**").
struct Mark
{
    enum Kind { color, underline, italic, lineThrough, bold, link } kind;
    QString value;
    bool operator==(const Mark &) const = default;
};

std::vector<Mark> marksOf(const PryxTextElement &run)
{
    std::vector<Mark> marks;
    if (run.color)
        marks.push_back({Mark::color, colorToWebHex(*run.color)});
    if (run.underline.value_or(false))
        marks.push_back({Mark::underline, {}});
    if (run.italic.value_or(false))
        marks.push_back({Mark::italic, {}});
    if (run.lineThrough.value_or(false))
        marks.push_back({Mark::lineThrough, {}});
    if (run.bold.value_or(false))
        marks.push_back({Mark::bold, {}});
    if (run.url)
        marks.push_back({Mark::link, *run.url});
    return marks;
}

QString opening(const Mark &mark)
{
    switch (mark.kind) {
    case Mark::color: return QStringLiteral("<span style='color: ") + mark.value + QStringLiteral("'>");
    case Mark::underline: return QStringLiteral("<u>");
    case Mark::italic: return QStringLiteral("*");
    case Mark::lineThrough: return QStringLiteral("~~");
    case Mark::bold: return QStringLiteral("**");
    case Mark::link: return QStringLiteral("[");
    }
    return {};
}

QString closing(const Mark &mark)
{
    switch (mark.kind) {
    case Mark::color: return QStringLiteral("</span>");
    case Mark::underline: return QStringLiteral("</u>");
    case Mark::italic: return QStringLiteral("*");
    case Mark::lineThrough: return QStringLiteral("~~");
    case Mark::bold: return QStringLiteral("**");
    case Mark::link: return QStringLiteral("](") + markdown_escape::destination(mark.value) + u')';
    }
    return {};
}

// A block's runs as Markdown: marks open and close only where they change,
// blanks at their edges stay outside them, formulas are written in place.
class MarkedWriter
{
public:
    explicit MarkedWriter(Context context, bool keepCodeSpans = false)
        : _context(context), _keepCodeSpans(keepCodeSpans)
    {
    }

    void write(const PryxTextElement &run, const QString &text)
    {
        const bool formula = run.itemType == kFormula;
        const std::vector<Mark> target = run.isLeafItem() && !formula ? std::vector<Mark>{} : marksOf(run);
        qsizetype from = 0;
        qsizetype to = text.size();
        if (!formula) {
            while (from < to && isWrapBlank(text.at(from)))
                ++from;
            while (to > from && isWrapBlank(text.at(to - 1)))
                --to;
            if (from == to) {
                _blanks += text;
                return;
            }
        }
        const auto wanted = [&target](const Mark &mark) {
            return std::find(target.begin(), target.end(), mark) != target.end();
        };
        // Marks stay open as long as the runs keep them; new ones open inside.
        size_t common = 0;
        while (common < _open.size() && wanted(_open[common]))
            ++common;
        std::vector<Mark> opened;
        for (const Mark &mark : target)
            if (std::find(_open.begin(), _open.begin() + qsizetype(common), mark) == _open.begin() + qsizetype(common))
                opened.push_back(mark);
        const bool opens = !opened.empty();
        while (_open.size() > common) {
            _out += closing(_open.back());
            _open.pop_back();
            _lineStart = false;
        }
        const QString lead = _blanks + text.left(from);
        _blanks = text.mid(to);
        const QChar next = opens ? opening(opened.front()).front() : formula ? QChar(u'$') : text.at(from);
        _out += markdown_escape::text(lead, _lineStart, _context, next, !inLink());
        for (const Mark &mark : opened) {
            if (mark.kind == Mark::link)
                escapeTrailingBang();
            _out += opening(mark);
            _open.push_back(mark);
            _lineStart = false;
        }
        const QString core = text.mid(from, to - from);
        if (formula) {
            bool inner = false;
            _out += u'$' + markdown_escape::text(core, inner, _context, u'$', false) + u'$';
            _lineStart = false;
        } else if (_keepCodeSpans && !inLink()) {
            _out += markdown_escape::textKeepingCodeSpans(core, _lineStart, _context, u'*', true);
        } else {
            _out += markdown_escape::text(core, _lineStart, _context, u'*', !inLink());
        }
    }

    QString finish()
    {
        while (!_open.empty()) {
            _out += closing(_open.back());
            _open.pop_back();
            _lineStart = false;
        }
        _out += markdown_escape::text(_blanks, _lineStart, _context, QChar());
        _blanks.clear();
        return _out;
    }

private:
    // "!" written just before a link's "[" would make it an image.
    void escapeTrailingBang()
    {
        if (!_out.endsWith(u'!'))
            return;
        qsizetype backslashes = 0;
        for (qsizetype i = _out.size() - 2; i >= 0 && _out.at(i) == u'\\'; --i)
            ++backslashes;
        if (backslashes % 2 == 0)
            _out.insert(_out.size() - 1, u'\\');
    }

    bool inLink() const
    {
        return std::any_of(_open.begin(), _open.end(), [](const Mark &mark) { return mark.kind == Mark::link; });
    }

    Context _context;
    bool _keepCodeSpans;
    QString _out;
    QString _blanks; // trailing blanks not yet written: they go outside the marks that close after them
    std::vector<Mark> _open;
    bool _lineStart = true;
};

} // namespace

QString PryxTextElement::getMarkDown(const MarkdownOptions &options) const
{
    const QString own = text.value_or(QString());
    if (!options.root) {
        if (!options.escapeText)
            return hasMarks(*this) ? wrapInMarks(*this, own) : own;
        bool lineStart = false;
        return pieceMarkdown({hasMarks(*this) ? this : nullptr, own}, lineStart, Context::block, u'*');
    }
    const Context context = options.inCell ? Context::cell : level > 0 ? Context::heading : Context::block;
    QString content;
    if (options.escapeText) {
        MarkedWriter writer(context, options.keepCodeSpans);
        if (!own.isEmpty())
            writer.write(PryxTextElement(), own);
        if (children) {
            for (const auto &run : *children) {
                // An inline image run is written as its text alone.
                if (run->text && !run->text->isEmpty())
                    writer.write(*run, *run->text);
            }
        }
        content = writer.finish();
    } else {
        content = own;
        if (children) {
            for (const auto &run : *children) {
                if (!run->text || run->text->isEmpty())
                    continue;
                const bool marked = hasMarks(*run) && (!run->isLeafItem() || run->itemType == kFormula);
                content += marked ? wrapInMarks(*run, *run->text) : *run->text;
            }
        }
        // A cell stays on its table row.
        if (options.inCell)
            content.replace(u'\n', u' ');
    }
    if (options.inCell)
        return content;
    QString prefix;
    if (itemType == QStringLiteral("li"))
        prefix = QStringLiteral("- ");
    else if (itemType == QStringLiteral("oli"))
        prefix = QStringLiteral("1. ");
    else if (itemType == QStringLiteral("check"))
        prefix = checked.value_or(false) ? QStringLiteral("- [x] ") : QStringLiteral("- [ ] ");
    if (level > 0)
        prefix += QString(QLatin1Char('#')).repeated(int(level)) + QLatin1Char(' ');
    QString out = prefix + content;
    if (type == QStringLiteral("quote"))
        out = QStringLiteral("> ") + out.replace(u'\n', QStringLiteral("\n> "));
    return out;
}

QString PryxTextElement::getHtml(bool isRoot) const
{
    QString out = escapeHtmlText(text.value_or(QString()));
    if (children) {
        for (const auto &run : *children) {
            if (run->text)
                out += run->getHtml(false);
        }
    }
    if (color || background || lineThrough.value_or(false) || underline.value_or(false)) {
        QString attributes;
        if (color)
            attributes += QStringLiteral(" color='") + QString::number(*color) + QLatin1Char('\'');
        if (lineThrough.value_or(false))
            attributes += QStringLiteral(" lineThrough='true'");
        if (underline.value_or(false))
            attributes += QStringLiteral(" underline='true'");
        if (background)
            attributes += QStringLiteral(" background='") + QString::number(*background) + QLatin1Char('\'');
        out = QStringLiteral("<font ") + attributes + QLatin1Char('>') + out + QStringLiteral("</font>");
    }
    if (url)
        out = QStringLiteral("<a href='") + escapeHtmlAttribute(*url) + QStringLiteral("'>") + out
              + QStringLiteral("</a>");
    if (isRoot) {
        QString attributes;
        if (itemType)
            attributes += QStringLiteral(" itemType='") + escapeHtmlAttribute(*itemType) + QLatin1Char('\'');
        if (indent)
            attributes += QStringLiteral(" indent='") + escapeHtmlAttribute(QString::number(*indent))
                          + QLatin1Char('\'');
        if (level < 1)
            out = QStringLiteral("<p") + attributes + QLatin1Char('>') + out + QStringLiteral("</p>");
        else
            out = QStringLiteral("<h%1").arg(level) + attributes + QLatin1Char('>') + out
                  + QStringLiteral("</h%1>").arg(level);
    }
    return out;
}

} // namespace editor
