/*
 * Packs a pasted paragraph's runs into one joined string plus a list of lengths and style indices,
 * and unpacks them into text elements on demand. The constructor turns each run into a style,
 * looks it up in the shared style table and appends its text; build() walks the same list with a
 * running offset to cut the string apart again. No offsets are stored, so the run order and the
 * sum of the lengths must keep matching the joined text.
 */
#include "editor/commons/util/pasted_paragraph.h"

#include <QHashFunctions>

namespace editor {

namespace {

template <typename T>
size_t pastedHashOf(const std::optional<T> &value)
{
    // The + 1 keeps a present value that hashes to 0 apart from an absent one. A clash would cost
    // only an extra comparison, since equality decides in the end.
    return value ? qHash(*value) + 1 : 0;
}

} // namespace

bool PastedRunStyle::fits(const PryxTextElement &run)
{
    // These fields have no place in PastedRunStyle, so of() would lose them without notice. The
    // text limit comes from PastedRun::length, a qint32.
    return !run.children && !run.remark && !run.checked && !run.fontSize && !run.alignment && !run.childNote
           && !(run.text && run.text->size() > std::numeric_limits<qint32>::max());
}

PastedRunStyle PastedRunStyle::of(const PryxTextElement &run)
{
    PastedRunStyle style;
    style.color = run.color;
    style.background = run.background;
    style.bold = run.bold;
    style.italic = run.italic;
    style.lineThrough = run.lineThrough;
    style.underline = run.underline;
    style.itemType = run.itemType;
    style.type = run.type;
    style.level = run.level;
    style.url = run.url;
    style.indent = run.indent;
    style.newLine = run.newLine;
    // A run with empty text and a run without text both get length 0; this flag alone lets build()
    // tell them apart.
    style.hasText = run.text.has_value();
    return style;
}

size_t PastedRunStyleHash::operator()(const PastedRunStyle &s) const
{
    // Equal styles must hash alike, so hash only fields that operator== compares. A field added to
    // the style also has to be copied in of() and build().
    return qHashMulti(0, pastedHashOf(s.color), pastedHashOf(s.background), pastedHashOf(s.bold),
                      pastedHashOf(s.italic), pastedHashOf(s.lineThrough), pastedHashOf(s.underline),
                      pastedHashOf(s.itemType), s.type, s.level, pastedHashOf(s.url), pastedHashOf(s.indent), s.newLine,
                      s.hasText);
}

qint32 PastedRunStyles::indexOf(const PastedRunStyle &style)
{
    const auto found = _index.find(style);
    if (found != _index.end())
        return found->second;
    // Styles are only appended, so an index stays valid once handed out: styles A, B, A give 0, 1,
    // 0.
    const auto index = qint32(_styles.size());
    _styles.push_back(style);
    _index.emplace(style, index);
    return index;
}

PastedParagraph::PastedParagraph(std::shared_ptr<PastedRunStyles> styles, const TextRuns &runs)
{
    qsizetype total = 0;
    for (const auto &run : runs)
        total += run->text ? run->text->size() : 0;
    _text.reserve(total);
    _runs.reserve(runs.size());
    for (const auto &run : runs) {
        const qint32 length = run->text ? qint32(run->text->size()) : 0;
        if (run->text)
            _text += *run->text;
        _runs.push_back({length, styles->indexOf(PastedRunStyle::of(*run))});
    }
    // Moved last, because the loop above still reaches the table through this parameter.
    _styles = std::move(styles);
}

PryxTextElementPtr PastedParagraph::build() const
{
    TextRuns runs;
    runs.reserve(_runs.size());
    // Start of the current run in the joined text. Lengths 3, 0, 2 give starts 0, 3, 3.
    qsizetype at = 0;
    for (const PastedRun &run : _runs) {
        const PastedRunStyle &s = _styles->at(run.style);
        auto element = PryxTextElement::make(
            {.text = s.hasText ? std::optional<QString>(_text.mid(at, run.length)) : std::optional<QString>(),
             .color = s.color,
             .background = s.background,
             .bold = s.bold,
             .italic = s.italic,
             .lineThrough = s.lineThrough,
             .underline = s.underline,
             .itemType = s.itemType,
             .type = s.type,
             .level = s.level,
             .url = s.url,
             .indent = s.indent});
        element->newLine = s.newLine;
        at += run.length;
        runs.push_back(std::move(element));
    }
    auto paragraph = PryxTextElement::make({.children = std::move(runs)});
    paragraph->indent = indent;
    if (itemType)
        paragraph->itemType = itemType;
    if (quote)
        paragraph->type = QStringLiteral("quote");
    return paragraph;
}

std::optional<QString> PastedParagraph::plainText() const
{
    for (const PastedRun &run : _runs) {
        const auto &itemType = _styles->at(run.style).itemType;
        // One such run is enough to give up on the joined text. A paragraph without runs passes
        // the loop and answers an empty string, not none.
        if (itemType && (*itemType == QLatin1String("formula") || *itemType == QLatin1String("image")))
            return std::nullopt;
    }
    return _text;
}

} // namespace editor
