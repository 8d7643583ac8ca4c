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

// Lays out and paints styled runs; answers caret, hit-test, selection, word
// and line geometry in its own coordinates ((0, 0) is the top-left corner).
// Positions count UTF-16 units; a placeholder and a line break count one.
class RichTextLayout final
{
public:
    RichTextLayout();
    ~RichTextLayout();
    RichTextLayout(const RichTextLayout &) = delete;
    RichTextLayout &operator=(const RichTextLayout &) = delete;

    void setRuns(std::vector<RichRun> runs, const RichTextStyle &style);
    // A width below 0 lays out without a width limit.
    void layout(double maxWidth = -1);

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
    std::vector<QRectF> boxesForSelection(qint64 start, qint64 end) const;
    TextRange wordBoundary(const TextPosition &position) const;
    TextRange lineBoundary(const TextPosition &position) const;
    // Boxes of the placeholders in run order.
    std::vector<QRectF> placeholderBoxes() const;

    using PlaceholderPainter = std::function<void(QPainter &, int index, const QRectF &box)>;
    void paint(QPainter &painter, const QPointF &origin, const PlaceholderPainter &placeholders = {}) const;

private:
    struct Line;
    std::vector<Line> lines() const;
    const Line *lineFor(const TextPosition &position, const std::vector<Line> &all) const;

    std::unique_ptr<QTextDocument> _document;
    std::unique_ptr<QObject> _objectHandler;
    std::vector<qint64> _placeholderPositions;
    RichTextStyle _style;
};

// Flattens a run tree (from an element's getSpan) into layout runs; a
// placeholder gets the size the callback answers for its element.
std::vector<RichRun> flattenSpan(const TextSpan &span,
                                 const std::function<QSizeF(const PryxTextElement &)> &placeholderSize);

} // namespace editor
