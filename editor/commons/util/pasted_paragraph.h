#pragma once

#include "editor/block/element/pryx_text_element.h"

#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace crdt {
class YMap;
}

namespace editor {

// Everything a pasted run carries besides its text. A large paste has a
// few hundred thousand runs and a handful of styles, so runs name their
// style by index instead of each being a whole text element.
struct PastedRunStyle
{
    std::optional<qint64> color;
    std::optional<qint64> background;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> lineThrough;
    std::optional<bool> underline;
    std::optional<QString> itemType;
    QString type = QStringLiteral("text");
    qint64 level = 0;
    std::optional<QString> url;
    std::optional<qint64> indent;
    bool newLine = false;
    // A run made without text (an empty element) has none, not "".
    bool hasText = true;

    bool operator==(const PastedRunStyle &other) const = default;
    // Whether a run element has nothing past what a style and a text hold.
    static bool fits(const PryxTextElement &run);
    // The style of a run element that fits.
    static PastedRunStyle of(const PryxTextElement &run);
};

struct PastedRunStyleHash
{
    size_t operator()(const PastedRunStyle &style) const;
};

// The styles of one paste, each kept once.
class PastedRunStyles
{
public:
    qint32 indexOf(const PastedRunStyle &style);
    const PastedRunStyle &at(qint32 index) const { return _styles[size_t(index)]; }

private:
    std::vector<PastedRunStyle> _styles;
    std::unordered_map<PastedRunStyle, qint32, PastedRunStyleHash> _index;
};

struct PastedRun
{
    // Characters of the paragraph's text this run holds.
    qint32 length = 0;
    qint32 style = 0;
};

// A pasted paragraph in the few words it needs until it joins the document:
// the runs' texts one after another and each run's length and style. It
// builds the text element those runs make, or its block map directly.
class PastedParagraph
{
public:
    PastedParagraph(std::shared_ptr<PastedRunStyles> styles, const TextRuns &runs);

    // The paragraph element the runs make, with the block keys below.
    PryxTextElementPtr build() const;
    // The block map build() would give; the level is left out when 0, as
    // every reader takes a missing level for 0; runs of no text, which the
    // element drops, are left out as there.
    std::shared_ptr<crdt::YMap> getYMap() const;
    // getText() of build(), if the runs can say it without building.
    std::optional<QString> plainText() const;

    // Block keys the paste sets from where it lands.
    std::optional<qint64> indent;
    std::optional<QString> itemType;
    bool quote = false;

private:
    QString _text;
    std::vector<PastedRun> _runs;
    std::shared_ptr<const PastedRunStyles> _styles;
};

using PastedParagraphPtr = std::shared_ptr<PastedParagraph>;

// One block of a paste: a compact paragraph, or any other element.
struct PastedBlock
{
    PastedParagraphPtr paragraph;
    PryxElementPtr element;

    PryxElementPtr build() const { return paragraph ? paragraph->build() : element; }
};

using PastedBlocks = std::vector<PastedBlock>;

} // namespace editor
