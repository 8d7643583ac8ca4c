#include "editor/utils/rich_text_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextObjectInterface>

#include <algorithm>
#include <cmath>

namespace editor {

namespace {

constexpr int kPlaceholderObject = QTextFormat::UserObject + 1;
constexpr int kPlaceholderWidth = QTextFormat::UserProperty + 1;
constexpr int kPlaceholderHeight = QTextFormat::UserProperty + 2;
constexpr int kPlaceholderBaseline = QTextFormat::UserProperty + 3;

// Gives an inline placeholder its box; the caller paints into it afterwards.
class PlaceholderHandler final : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    QSizeF intrinsicSize(QTextDocument *, int, const QTextFormat &format) override
    {
        return {format.doubleProperty(kPlaceholderWidth), format.doubleProperty(kPlaceholderHeight)};
    }
    void drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &) override {}
};

QFont runFont(const RichTextStyle &style, const RichRun &run)
{
    QFont font = style.font;
    QStringList families{font.family()};
    families += style.fallbackFamilies;
    font.setFamilies(families);
    const double size = run.fontSize.value_or(font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4.0 / 3.0);
    font.setPixelSize(std::max(1, int(std::lround(size * style.textScale))));
    // A plain run keeps the base weight (headings are semi-bold).
    if (run.bold)
        font.setBold(true);
    font.setItalic(run.italic);
    font.setUnderline(run.decoration.underline);
    font.setStrikeOut(run.decoration.lineThrough);
    return font;
}

} // namespace

struct RichTextLayout::Line
{
    qint64 start = 0;
    qint64 end = 0;
    qint64 blockPosition = 0;
    int blockNumber = 0;
    QPointF blockOrigin;
    QTextLine line;
    double y = 0;
    double height = 0;
};

RichTextLayout::RichTextLayout()
    : _document(std::make_unique<QTextDocument>()), _objectHandler(std::make_unique<PlaceholderHandler>())
{
    _document->setDocumentMargin(0);
    _document->setUndoRedoEnabled(false);
    _document->documentLayout()->registerHandler(kPlaceholderObject, _objectHandler.get());
}

RichTextLayout::~RichTextLayout() = default;

void RichTextLayout::setRuns(std::vector<RichRun> runs, const RichTextStyle &style)
{
    _style = style;
    _placeholderPositions.clear();
    _document->clear();
    RichRun baseRun;
    _document->setDefaultFont(runFont(style, baseRun));
    QTextOption option = _document->defaultTextOption();
    option.setAlignment(style.alignment);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    _document->setDefaultTextOption(option);

    QTextCursor cursor(_document.get());
    QTextBlockFormat blockFormat;
    blockFormat.setAlignment(style.alignment);
    if (style.strutHeight)
        blockFormat.setLineHeight(*style.strutHeight * style.textScale, QTextBlockFormat::FixedHeight);
    cursor.setBlockFormat(blockFormat);
    for (const RichRun &run : runs) {
        QTextCharFormat format;
        format.setFont(runFont(style, run));
        format.setForeground(run.color.value_or(style.color));
        if (run.background)
            format.setBackground(*run.background);
        if (run.placeholder) {
            format.setObjectType(kPlaceholderObject);
            format.setProperty(kPlaceholderWidth, run.placeholder->width() * style.textScale);
            format.setProperty(kPlaceholderHeight, run.placeholder->height() * style.textScale);
            if (run.placeholderBaseline)
                format.setProperty(kPlaceholderBaseline, *run.placeholderBaseline * style.textScale);
            _placeholderPositions.push_back(cursor.position());
            cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
            continue;
        }
        // Line breaks become blocks; each still counts one position.
        const QStringList parts = run.text.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                cursor.insertBlock(blockFormat, format);
            if (!parts[i].isEmpty())
                cursor.insertText(parts[i], format);
        }
    }
}

void RichTextLayout::layout(double maxWidth)
{
    _document->setTextWidth(maxWidth < 0 ? -1 : maxWidth);
    _document->documentLayout()->documentSize();
}

double RichTextLayout::width() const
{
    return _document->idealWidth();
}

double RichTextLayout::height() const
{
    return _document->size().height();
}

qint64 RichTextLayout::length() const
{
    return _document->characterCount() - 1;
}

QString RichTextLayout::plainText() const
{
    return _document->toPlainText();
}

double RichTextLayout::preferredLineHeight() const
{
    if (_style.strutHeight)
        return *_style.strutHeight * _style.textScale;
    return QFontMetricsF(_document->defaultFont()).height();
}

std::vector<RichTextLayout::Line> RichTextLayout::lines() const
{
    std::vector<Line> out;
    auto *docLayout = _document->documentLayout();
    for (QTextBlock block = _document->begin(); block.isValid(); block = block.next()) {
        const QPointF origin = docLayout->blockBoundingRect(block).topLeft();
        QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            QTextLine tl = layout->lineAt(i);
            Line line;
            line.blockPosition = block.position();
            line.blockNumber = block.blockNumber();
            line.blockOrigin = origin;
            line.line = tl;
            line.start = block.position() + tl.textStart();
            line.end = line.start + tl.textLength();
            if (_style.strutHeight) {
                // A forced strut: every line box has the strut's height,
                // whatever the glyphs inside it.
                line.height = *_style.strutHeight * _style.textScale;
                line.y = origin.y() + i * line.height;
            } else {
                line.y = origin.y() + tl.y();
                line.height = tl.height();
            }
            out.push_back(line);
        }
    }
    return out;
}

const RichTextLayout::Line *RichTextLayout::lineFor(const TextPosition &position, const std::vector<Line> &all) const
{
    if (all.empty())
        return nullptr;
    const qint64 p = std::clamp<qint64>(position.offset, 0, length());
    for (size_t i = 0; i < all.size(); ++i) {
        const Line &line = all[i];
        if (p < line.start || p > line.end)
            continue;
        const bool softBreak = i + 1 < all.size() && all[i + 1].blockNumber == line.blockNumber
                               && all[i + 1].start == p;
        if (p == line.end && softBreak && position.affinity == TextAffinity::downstream)
            return &all[i + 1];
        return &line;
    }
    return &all.back();
}

QPointF RichTextLayout::caretOffset(const TextPosition &position) const
{
    const auto all = lines();
    const Line *line = lineFor(position, all);
    if (!line)
        return {};
    const qint64 p = std::clamp(position.offset, line->start, line->end);
    return {line->blockOrigin.x() + line->line.cursorToX(int(p - line->blockPosition)), line->y};
}

double RichTextLayout::caretHeight(const TextPosition &position) const
{
    const auto all = lines();
    const Line *line = lineFor(position, all);
    return line ? line->height : preferredLineHeight();
}

TextPosition RichTextLayout::positionForPoint(const QPointF &point) const
{
    const auto all = lines();
    if (all.empty())
        return {};
    size_t index = all.size() - 1;
    for (size_t i = 0; i < all.size(); ++i) {
        if (point.y() < all[i].y + all[i].height) {
            index = i;
            break;
        }
    }
    const Line &line = all[index];
    const double x = point.x() - line.blockOrigin.x();
    qint64 p = line.end;
    // At or past the caret of the line's end (a trailing blank included)
    // the hit is the end itself; xToCursor stops before trailing blanks.
    if (x < line.line.cursorToX(int(line.end - line.blockPosition)) - 0.01) {
        const int relative = line.line.xToCursor(x, QTextLine::CursorBetweenCharacters);
        p = std::clamp<qint64>(line.blockPosition + relative, line.start, line.end);
    }
    const bool softBreak = index + 1 < all.size() && all[index + 1].blockNumber == line.blockNumber
                           && all[index + 1].start == p;
    return {p, p == line.end && softBreak ? TextAffinity::upstream : TextAffinity::downstream};
}

std::vector<QRectF> RichTextLayout::boxesForSelection(qint64 start, qint64 end) const
{
    if (start > end)
        std::swap(start, end);
    std::vector<QRectF> boxes;
    if (start == end)
        return boxes;
    for (const Line &line : lines()) {
        const qint64 s = std::max(start, line.start);
        const qint64 e = std::min(end, line.end);
        if (s >= e)
            continue;
        const double x1 = line.line.cursorToX(int(s - line.blockPosition));
        const double x2 = line.line.cursorToX(int(e - line.blockPosition));
        boxes.emplace_back(line.blockOrigin.x() + std::min(x1, x2), line.y, std::abs(x2 - x1), line.height);
    }
    return boxes;
}

TextRange RichTextLayout::wordBoundary(const TextPosition &position) const
{
    const QString text = plainText();
    const qint64 p = std::clamp<qint64>(position.offset, 0, text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    finder.setPosition(int(p));
    qint64 start = p;
    if (!finder.isAtBoundary() || p == text.size()) {
        const qint64 previous = finder.toPreviousBoundary();
        start = previous < 0 ? 0 : previous;
    }
    finder.setPosition(int(start));
    qint64 end = finder.toNextBoundary();
    if (end < 0)
        end = text.size();
    return {start, std::max(end, start)};
}

TextRange RichTextLayout::lineBoundary(const TextPosition &position) const
{
    const auto all = lines();
    const Line *line = lineFor(position, all);
    if (!line)
        return {};
    return {line->start, line->end};
}

std::vector<QRectF> RichTextLayout::placeholderBoxes() const
{
    std::vector<QRectF> boxes;
    const auto all = lines();
    for (qint64 p : _placeholderPositions) {
        const Line *line = lineFor({p, TextAffinity::downstream}, all);
        if (!line)
            continue;
        QTextCursor cursor(_document.get());
        cursor.setPosition(int(p) + 1);
        const QTextCharFormat format = cursor.charFormat();
        const double w = format.doubleProperty(kPlaceholderWidth);
        const double h = format.doubleProperty(kPlaceholderHeight);
        const double x = line->blockOrigin.x() + line->line.cursorToX(int(p - line->blockPosition));
        // Where the text of the line stands: a fixed-height line puts its
        // natural box on the strut's bottom, so a box taller than the strut
        // leaves the text's baseline where the strut has it, not at the
        // line's ascent.
        const double baseline = _style.strutHeight ? line->y + line->height - line->line.descent()
                                                   : line->y + line->line.ascent();
        const double above = format.hasProperty(kPlaceholderBaseline) ? format.doubleProperty(kPlaceholderBaseline) : h;
        boxes.emplace_back(x, baseline - above, w, h);
    }
    return boxes;
}

void RichTextLayout::paint(QPainter &painter, const QPointF &origin, const PlaceholderPainter &placeholders) const
{
    painter.save();
    painter.translate(origin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, _style.color);
    _document->documentLayout()->draw(&painter, context);
    if (placeholders) {
        const auto boxes = placeholderBoxes();
        for (size_t i = 0; i < boxes.size(); ++i)
            placeholders(painter, int(i), boxes[i]);
    }
    painter.restore();
}

namespace {

void flattenInto(const TextSpan &span, const RichRun &inherited, std::vector<RichRun> &out,
                 const std::function<QSizeF(const PryxTextElement &)> &placeholderSize)
{
    RichRun run = inherited;
    run.text = span.text;
    run.placeholder.reset();
    if (span.style.color)
        run.color = span.style.color;
    if (span.style.background)
        run.background = span.style.background;
    if (span.style.fontSize)
        run.fontSize = span.style.fontSize;
    run.bold = inherited.bold || span.style.bold;
    run.italic = inherited.italic || span.style.italic;
    if (span.style.decoration.underline || span.style.decoration.lineThrough)
        run.decoration = span.style.decoration;
    if (span.placeholder) {
        RichRun box = inherited;
        box.text.clear();
        box.placeholderBaseline.reset();
        box.placeholder = placeholderSize ? placeholderSize(*span.placeholder) : QSizeF(16, 16);
        out.push_back(box);
        return;
    }
    if (!run.text.isEmpty())
        out.push_back(run);
    for (const TextSpan &child : span.children)
        flattenInto(child, run, out, placeholderSize);
}

} // namespace

std::vector<RichRun> flattenSpan(const TextSpan &span,
                                 const std::function<QSizeF(const PryxTextElement &)> &placeholderSize)
{
    std::vector<RichRun> out;
    flattenInto(span, RichRun(), out, placeholderSize);
    return out;
}

} // namespace editor

#include "rich_text_layout.moc"
