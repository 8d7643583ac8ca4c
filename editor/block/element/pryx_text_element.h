/*
 * Declares the editable rich text of a block as a tree: an element holds optional text, optional
 * style and optional child runs of the same class. TextElementInit carries the starting values
 * into the constructor or make. Position-based methods then split, trim, merge and look up runs,
 * while others turn the tree into JSON, Markdown, HTML, a shared CRDT map or a TextSpan tree for
 * layout.
 */
#pragma once

#include "editor/block/element/pryx_element.h"
#include "editor/block/element/text_span.h"

#include <vector>

namespace editor {

// Declared early because TextRuns, and through it TextElementInit, names the class before its
// definition.
class PryxTextElement;
using PryxTextElementPtr = std::shared_ptr<PryxTextElement>;
using TextRuns = std::vector<PryxTextElementPtr>;

// Settles an offset that falls between two runs: with "ab" and "cd", offset 2 is both the end of
// the first and the start of the second.
enum class TextAffinity { upstream, downstream };

// Characters of a text replaced in one place: at the position, so many
// taken out and so many put in.
struct TextChange
{
    // Replacing three characters at 5 with one gives {5, 3, 1}, so text after the replaced part
    // moves by inserted - removed = -2.
    qint64 position = 0;
    qint64 removed = 0;
    qint64 inserted = 0;
    bool operator==(const TextChange &) const = default;
};

struct TextPosition
{
    qint64 offset = 0;
    TextAffinity affinity = TextAffinity::downstream;
};

struct TextElementInit
{
    // An unset optional is distinct from a set false, zero or empty value. Designated initialisers
    // must follow this declaration order, where lineThrough precedes underline.
    std::optional<QString> text;
    std::optional<qint64> color;
    std::optional<qint64> background;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> lineThrough;
    std::optional<bool> underline;
    std::optional<bool> remark;
    std::optional<QString> itemType;
    std::optional<bool> checked;
    std::optional<TextRuns> children;
    QString type = QStringLiteral("text");
    qint64 level = 0;
    std::optional<QString> url;
    std::optional<qint64> indent;
    std::optional<QString> alignment;
    std::optional<QString> childNote;
};

// A block's text (type "text", "title" or "quote") or one inline run of it.
class PryxTextElement final : public PryxElement
{
public:
    explicit PryxTextElement(TextElementInit init = {});
    ~PryxTextElement() override;

    static PryxTextElementPtr make(TextElementInit init = {});

    std::optional<QString> text;
    std::optional<qint64> color;
    std::optional<qint64> background;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> lineThrough;
    std::optional<bool> remark;
    // Has no counterpart in TextElementInit, so it is assigned after construction.
    std::optional<double> fontSize;
    std::optional<QString> itemType;
    // Copying this list copies the pointers, so both lists then refer to the same run objects.
    std::optional<TextRuns> children;

    base::Json toJson() const override;
    QString getText() const override;
    QString getMarkDown(const MarkdownOptions &options = {}) const override;
    QString getHtml(bool isRoot = true) const override;
    std::shared_ptr<crdt::YMap> getYMap() const override;

    static PryxTextElementPtr fromJson(const base::Json &map);
    static PryxTextElementPtr fromJson(const base::Json &map, int depth);

    // Not const, unlike elementTextLength, so it cannot be called through a const element such as
    // TextSpan::placeholder.
    qint64 calcLength(qint64 startOffset = 0);
    qint64 elementTextLength() const;
    bool isLeafItem() const;
    base::Json getTextAttributes() const;
    base::Json getAllAttributes() const;
    TextRuns getElements() const;

    void deleteRange(qint64 start, qint64 end);
    PryxTextElementPtr splitText(qint64 position);
    void merge(const PryxTextElement &other);
    void insertElement(qint64 position, const PryxTextElement &element);
    PryxTextElementPtr subElement(qint64 start, qint64 end) const;
    PryxTextElementPtr copyStyle(const std::optional<QString> &text,
                                 std::optional<TextRuns> runs = std::nullopt) const;
    // The link run at the position (this element or one of its runs).
    PryxTextElement *getElement(const TextPosition &position);
    std::optional<TextDecoration> hoverCheck(const TextPosition &position) const;
    // The order of hideModes matters: for a run matched by both color and underline, the one
    // listed first applies.
    TextSpan getSpan(const std::vector<HideTextMode> &hideModes,
                     const std::vector<TextPosition> &hoverPositions) const;

private:
    bool liesOn(const TextPosition &position) const;
    void dropEmptyRuns();
};

} // namespace editor
