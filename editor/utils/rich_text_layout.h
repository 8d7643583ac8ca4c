#pragma once

#include "editor/block/element/pryx_text_element.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextBlock;
class QTextCursor;
class QTextDocument;

namespace editor {

// One styled piece of text, or an inline box of a given size that occupies
// one text position (formulas and inline images).
struct RichRun
{
    QString text;
    std::optional<QColor> color;
    std::optional<QColor> background;
    std::optional<double> fontSize;
    bool bold = false;
    bool italic = false;
    TextDecoration decoration;
    std::optional<QSizeF> placeholder;
    // How far below its top the box has its own baseline, which goes on the
    // text's; unset, its bottom does.
    std::optional<double> placeholderBaseline;
};

struct TextRange
{
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const TextRange &) const = default;
};

struct RichTextStyle
{
    QFont font;
    QStringList fallbackFamilies;
    QColor color = Qt::black;
    // Every line gets this height when set (a forced strut).
    std::optional<double> strutHeight;
    double textScale = 1.0;
    Qt::Alignment alignment = Qt::AlignLeft;
};

bool operator==(const RichTextStyle &a, const RichTextStyle &b);

// Lays out and paints styled runs; answers caret, hit-test, selection, word
// and line geometry in its own coordinates ((0, 0) is the top-left corner).
// Positions count UTF-16 units; a placeholder and a line break count one.
//
// A long text (a pasted log of thousands of lines) is laid out line by line
// as it is shown or asked about: the lines nobody has looked at yet count
// with an estimated height, so the text's height may change as they are
// laid out. New runs with the same style change only what differs from the
// runs before them; painting draws only the lines the painter can show.
class RichTextLayout final
{
public:
    RichTextLayout();
    ~RichTextLayout();
    RichTextLayout(const RichTextLayout &) = delete;
    RichTextLayout &operator=(const RichTextLayout &) = delete;

    // `change`, when given, says where the runs differ from the last ones:
    // the text is then edited there without comparing the rest, if the runs
    // bear it out (same looks, only the run there changed in length).
    void setRuns(std::vector<RichRun> runs, const RichTextStyle &style,
                 const std::optional<TextChange> &change = std::nullopt);
    // How many times new runs were compared with the last ones from both ends
    // or built anew, for a caller to tell that an edit read only what it changed.
    quint64 fullReads() const { return _fullReads; }
    // A width below 0 lays out without a width limit. A short text is laid
    // out whole; a long one as it is asked about.
    void layout(double maxWidth = -1);
    // Lays out the lines between two heights, the part a view shows.
    void layoutRange(double top, double bottom);
    // Called when a paragraph laid out now (or again after an edit) changed
    // the height: where it ended before, in this layout's coordinates (what
    // lies below moves), and by how much it grew.
    void setHeightListener(std::function<void(double formerBottom, double grown)> listener);

    // Counts the changes of what is laid out: new runs that differ from the
    // last ones, another style or another width.
    quint64 revision() const { return _revision; }
    // How many of the text's paragraphs (its lines between line breaks)
    // are laid out now, and how many it has.
    int laidOutParagraphs() const;
    int paragraphs() const;

    double width() const;
    double height() const;
    qint64 length() const;
    QString plainText() const;
    double preferredLineHeight() const;

    // The caret's top-left point; at a soft line break the upstream caret
    // sits at the end of the first line, the downstream one at the start of
    // the next.
    QPointF caretOffset(const TextPosition &position) const;
    double caretHeight(const TextPosition &position) const;
    TextPosition positionForPoint(const QPointF &point) const;
    // Within the heights when given: only the lines between them answer.
    std::vector<QRectF> boxesForSelection(qint64 start, qint64 end,
                                          std::optional<std::pair<double, double>> within = std::nullopt) const;
    TextRange wordBoundary(const TextPosition &position) const;
    TextRange lineBoundary(const TextPosition &position) const;
    // Boxes of the placeholders in run order.
    std::vector<QRectF> placeholderBoxes() const;

    using PlaceholderPainter = std::function<void(QPainter &, int index, const QRectF &box)>;
    // Draws the lines inside what the painter can show (its clip, the
    // region being repainted, its device).
    void paint(QPainter &painter, const QPointF &origin, const PlaceholderPainter &placeholders = {}) const;

private:
    struct Line;
    class Layout;
    std::optional<Line> lineFor(const TextPosition &position) const;
    Line lineOf(const QTextBlock &block, int index) const;
    std::optional<QRectF> placeholderBox(qint64 position) const;
    void rebuild(const std::vector<RichRun> &runs);
    bool takeChange(const std::vector<RichRun> &runs, const TextChange &change);
    void insertRuns(QTextCursor &cursor, const std::vector<RichRun> &runs, qint64 from, qint64 to);

    std::unique_ptr<QTextDocument> _document;
    Layout *_layout = nullptr;
    std::unique_ptr<QObject> _objectHandler;
    std::vector<qint64> _placeholderPositions;
    RichTextStyle _style;
    // What the document holds, to tell the next runs' change.
    std::vector<RichRun> _runs;
    bool _hasRuns = false;
    quint64 _revision = 0;
    quint64 _fullReads = 0;
};

// Flattens a run tree (from an element's getSpan) into layout runs; a
// placeholder gets the size the callback answers for its element.
std::vector<RichRun> flattenSpan(const TextSpan &span,
                                 const std::function<QSizeF(const PryxTextElement &)> &placeholderSize);

} // namespace editor
