/*
 * Lays out, paints, hit-tests and edits one block of text, including its list marker or quote
 * band. Edits go to textElement and are reported through textChanged(), which marks the layout
 * stale and remembers which span changed. layout() then flattens the element into runs, sizes its
 * formulas and hands both to a RichTextLayout kept in _laidOut. Painting, caret and selection code
 * read that layout and shift its coordinates by textLeft() and quotePaddingTop(), so these must
 * agree everywhere. Before the first layout and after releaseLayout() there is none, and the
 * queries return nothing or a fallback.
 */
#include "editor/block/text/text_block.h"

#include "editor/block/block_manager.h"
#include "editor/state/cursor_state.h"
#include "editor/theme/edit_theme.h"
#include "editor/utils/item_utils.h"
#include "editor/utils/tex/tex_renderer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace editor {

namespace {
// Indexed by heading level minus one, so levels 1 to 6 are the valid ones.
constexpr double headingFactors[] = {2.0, 1.8, 1.6, 1.4, 1.2, 1.1};
constexpr double formulaFontSize = 24;

// Qt takes whole, positive pixel sizes only, hence the rounding and the floor of 1: 28.8 becomes
// 29.
QFont editorFont(double pixelSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    return font;
}

int decimalDigits(qint64 n)
{
    return int(QString::number(n).size());
}
} // namespace

struct TextBlock::LaidOut
{
    // Still null while the first layout() measures formulas, so a LaidOut that exists does not yet
    // mean there is a painter.
    std::unique_ptr<RichTextLayout> painter;
    // Kept in the order of the layout's placeholders; painting and hit testing pair the two by
    // index.
    std::vector<std::shared_ptr<const PryxTextElement>> placeholderSpans;
    // Keyed by TeX source. The formula font size is a constant, so an entry stays right for as
    // long as this record lives.
    QHash<QString, QSizeF> formulaSizes;
    // Has no entry for a formula that failed to parse; formulaBaseline() then uses the full height
    // of the box.
    QHash<QString, double> formulaBaselines;
    // The text colour of the last layout, as 8-bit RGBA.
    std::optional<QRgb> lastColor;
    // What of the text changed since the last layout: none known yet, or
    // unknown (read it all) once a change came that says nothing of where.
    std::optional<TextChange> change;
    // The text length just after the recorded change, which textChanged() needs to place a further
    // change relative to it.
    qint64 changedLength = 0;
    bool changeUnknown = false;
    // The quote paddings above and below the text at the last layout.
    double padding = 0;
};

TextBlock::TextBlock(BlockHost &host, PryxTextElementPtr element) : ZoltBlock(host), textElement(std::move(element))
{
    // A provisional height, replaced by the first layout().
    blockHeight = 30;
}

TextBlock::TextBlock(BlockHost &host, const TextElementSource &source, std::shared_ptr<void> held)
    : ZoltBlock(host), textElement(source, std::move(held))
{
    blockHeight = 30;
}

TextBlock::~TextBlock() = default;

RichTextLayout *TextBlock::textPainter() const
{
    return _laidOut ? _laidOut->painter.get() : nullptr;
}

const std::vector<std::shared_ptr<const PryxTextElement>> &TextBlock::placeholderSpans() const
{
    // A static empty list, so that the returned reference is valid without a layout.
    static const std::vector<std::shared_ptr<const PryxTextElement>> none;
    return _laidOut ? _laidOut->placeholderSpans : none;
}

const QHash<QString, QSizeF> &TextBlock::formulaSizes() const
{
    static const QHash<QString, QSizeF> none;
    return _laidOut ? _laidOut->formulaSizes : none;
}

bool TextBlock::isQuote() const
{
    return textElement->type == QLatin1String("quote");
}

double TextBlock::quotePaddingVertical() const
{
    return isQuote() ? 10 : 0;
}

namespace {
bool isQuoteText(const ZoltBlockPtr &block)
{
    // A neighbour's element is not built only to learn this.
    const auto *text = block ? block->asText() : nullptr;
    return text && text->textElement.quote();
}
} // namespace

// Neighbouring quote lines form one band, so only its outer ends are padded: three in a row get
// top paddings of 10, 0, 0 and bottom paddings of 0, 0, 10.
double TextBlock::quotePaddingTop() const
{
    return isQuoteText(previousBlock()) ? 0 : quotePaddingVertical();
}

double TextBlock::quotePaddingBottom() const
{
    return isQuoteText(nextBlock()) ? 0 : quotePaddingVertical();
}

double TextBlock::quoteBarWidth() const
{
    return isQuote() ? 4 : 0;
}

double TextBlock::checkItemWidth() const
{
    const QString item = textElement->itemType.value_or(QString());
    if (item == QLatin1String("li") || item == QLatin1String("check"))
        return 32;
    if (item == QLatin1String("oli"))
        return (decimalDigits(getItemListIndex()) + 0.5) * 12;
    return 0;
}

double TextBlock::indentStep() const
{
    return isQuote() ? 10 : 32;
}

// What remains beside the indent, marker, quote bar and paddings, never below 0. A list item with
// indent 1 in a width of 600 gets 600 - 32 - 32 = 536; a quote with indent 1 gets 600 - 10 - 20 -
// 4 = 566.
double TextBlock::textPainterWidth() const
{
    const double indent = double(textElement->indent.value_or(0)) * indentStep();
    return std::max(0.0, width() - indent - checkItemWidth() - 2 * quotePaddingVertical() - quoteBarWidth());
}

double TextBlock::textLeft() const
{
    // Measured back from the right edge, which equals the sum of everything left of the text: for
    // that quote 600 - 566 - 10 = 24, made up of bar 4, padding 10 and indent 10.
    return width() - textPainterWidth() - quotePaddingVertical();
}

std::optional<double> TextBlock::viewTop() const
{
    if (asTableCell() || host.paintsForExport() || host.viewportSize().height() <= 0)
        return std::nullopt;
    // With scroll 500, top padding 20 and the block at 300, the view begins 180 px down the text.
    // The value is negative while the text starts below the view's top edge.
    return host.scrollOffset() - host.padding().top() - top - quotePaddingTop();
}

std::optional<std::pair<double, double>> TextBlock::shownRange() const
{
    // The viewport and a viewport above and below it for the next scroll.
    const auto y = viewTop();
    if (!y)
        return std::nullopt;
    const double view = host.viewportSize().height();
    // For a view top of 180 and a viewport of 600 this is -420 to 1380.
    return std::make_pair(*y - view, *y + 2 * view);
}

void TextBlock::layoutShown()
{
    if (const auto shown = shownRange(); shown && textPainter())
        textPainter()->layoutRange(shown->first, shown->second);
}

qint64 TextBlock::getItemListIndex() const
{
    const auto &all = blocks();
    // The stacked index is a binary search; before stacking fall back to a scan.
    const int guess = blockIndex();
    // The index is only trusted when the list really holds this block there; a stale one falls
    // through to the scan.
    if (guess >= 0 && size_t(guess) < all.size() && all[size_t(guess)].get() == this) {
        ItemUtils::calcDynamicBlockListIndex(all, guess);
        return textElement->listIndex;
    }
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].get() == this) {
            ItemUtils::calcDynamicBlockListIndex(all, int(i));
            break;
        }
    // A block found nowhere in the list keeps the number it last had.
    return textElement->listIndex;
}

// A heading level overrides the element's own font size: with a base of 16, level 2 gives 28.8.
// Other levels use the element's size, or the base when it has none.
double TextBlock::fontSize() const
{
    const double base = theme().fontSize;
    const qint64 level = textElement->level;
    if (level >= 1 && level <= 6)
        return base * headingFactors[level - 1];
    return textElement->fontSize.value_or(base);
}

std::optional<QRectF> TextBlock::checkBoxRect() const
{
    if (textElement->itemType != QLatin1String("check") || !textPainter())
        return std::nullopt;
    const double indent = double(textElement->indent.value_or(0)) * indentStep();
    const double marker = checkItemWidth();
    const double x = quotePaddingVertical() + quoteBarWidth() + indent;
    const double lineHeight = textPainter()->preferredLineHeight();
    // Centres the 24 px box in the 32 px marker column, 4 px in. Vertically it is centred on the
    // first line, but a line taller than the marker counts as 32, so large text does not push the
    // box down.
    return QRectF(x + (marker - 24) / 2, quotePaddingTop() + (std::min(lineHeight, marker) - 24) / 2, 24, 24);
}

// A missing checked value counts as unchecked. The box is drawn in paint() and takes the same room
// in both states, so a repaint is enough and no new layout is needed.
void TextBlock::toggleChecked()
{
    const bool shown = textElement->checked.value_or(false);
    textElement->checked = !shown;
    host.changeBlockChecked(*this, !shown);
    host.requestRepaint();
}

double TextBlock::formulaBaseline(const QString &source)
{
    // Called first because it also fills the baseline cache read below. Needs _laidOut, which
    // layout() creates before it measures anything.
    const QSizeF size = formulaSize(source);
    return _laidOut->formulaBaselines.value(source, size.height());
}

QSizeF TextBlock::formulaSize(const QString &source)
{
    QHash<QString, QSizeF> &sizes = _laidOut->formulaSizes;
    const auto it = sizes.constFind(source);
    if (it != sizes.constEnd())
        return *it;
    const tex::TexFormula formula(source, formulaFontSize);
    // TeX that does not parse still gets a 30 by 20 box, so the run keeps a place in the line.
    const QSizeF size = formula.isValid() ? formula.sizeWithin(QSizeF(1000, 100)) : QSizeF(30, 20);
    sizes.insert(source, size);
    // Scaled with the box when the box is cut to fit.
    if (formula.isValid() && formula.size().height() > 0)
        _laidOut->formulaBaselines.insert(source, formula.baseline() * size.height() / formula.size().height());
    return size;
}

void TextBlock::layout(const QSizeF &size)
{
    // Without a width nothing is touched, so needLayout stays set for the next call.
    if (size.width() <= 0)
        return;
    QColor color = theme().textColor;
    if (isQuote())
        color.setAlphaF(0.8f);
    // Colour is part of the test because it is baked into the runs' style: a theme switch has to
    // lay out again. Even when nothing changed, scrolling may have brought up lines not measured
    // yet, hence layoutShown().
    if (_laidOut && _laidOut->lastColor == color.rgba() && !needLayout && size.width() == blockWidth) {
        layoutShown();
        return;
    }
    needLayout = false;
    blockWidth = size.width();
    if (!_laidOut)
        _laidOut = std::make_unique<LaidOut>();
    _laidOut->lastColor = color.rgba();

    std::vector<TextPosition> hovers;
    if (hoverPosition)
        hovers.push_back(*hoverPosition);
    const TextSpan span = textElement->getSpan({}, hovers);
    auto &placeholderSpans = _laidOut->placeholderSpans;
    placeholderSpans.clear();
    // Formulas get their measured size, other placeholders a fixed 10 by 10. The callback writes
    // to the formula caches, so _laidOut must exist by now.
    std::vector<RichRun> runs = flattenSpan(span, [this](const PryxTextElement &run) {
        if (run.itemType == QLatin1String("formula"))
            return formulaSize(run.text.value_or(QString()));
        return QSizeF(10, 10);
    });
    // Walks each node before its children; the list must come out in the order of the placeholder
    // runs, or formulas would be paired with the wrong boxes.
    std::function<void(const TextSpan &)> collect = [&](const TextSpan &node) {
        if (node.placeholder)
            placeholderSpans.push_back(node.placeholder);
        for (const auto &child : node.children)
            collect(child);
    };
    collect(span);
    // A formula stands on the line by its own baseline, as the words beside it do.
    size_t next = 0;
    // next counts placeholder runs only, which keeps it in step with placeholderSpans as text runs
    // are skipped.
    for (RichRun &run : runs) {
        if (!run.placeholder)
            continue;
        if (next < placeholderSpans.size() && placeholderSpans[next]->itemType == QLatin1String("formula"))
            run.placeholderBaseline = formulaBaseline(placeholderSpans[next]->text.value_or(QString()));
        ++next;
    }

    const double px = fontSize();
    RichTextStyle style;
    style.font = editorFont(px);
    if (textElement->level != 0)
        style.font.setWeight(QFont::DemiBold);
    style.color = color;
    // A least line height: 24 px for body text of 16, and about 34.6 px for a heading of 28.8.
    style.strutHeight = px * (textElement->level != 0 ? 1.2 : 1.5);
    style.textScale = 1.02;
    style.alignment = calcTextAlign();
    // The same layout takes the new runs: only the lines that changed are
    // laid out again.
    auto &painter = _laidOut->painter;
    if (!painter) {
        painter = std::make_unique<RichTextLayout>();
        // Lines laid out as they are shown or asked about replace their
        // estimated height.
        painter->setHeightListener([this](double formerBottom, double grown) {
            if (!_laidOut || !_laidOut->painter)
                return;
            blockHeight = _laidOut->painter->height() + _laidOut->padding;
            // Lines wholly above the view that change height would move what the reader sees, so
            // the scroll offset follows: lines ending at 150 that grow by 12, with the view top at
            // 180, shift it by 12.
            if (const auto y = viewTop(); y && formerBottom <= *y)
                host.shiftScroll(grown);
            host.requestRepaint();
        });
    }
    const std::optional<TextChange> change = _laidOut->changeUnknown ? std::nullopt : _laidOut->change;
    // Cleared here so that edits from now on are recorded against the runs set below.
    _laidOut->change.reset();
    _laidOut->changeUnknown = false;
    painter->setRuns(std::move(runs), style, change);
    // Centred and right-aligned lines are placed by the layout itself within the
    // whole width, line by line, so no line waits for the widest to be measured.
    painter->layout(textPainterWidth());
    // Stored before layoutShown(), since measuring lines can call the height listener, which adds
    // this padding.
    _laidOut->padding = quotePaddingTop() + quotePaddingBottom();
    layoutShown();
    // Read after layoutShown(), when measured lines have replaced their estimates.
    blockHeight = painter->height() + _laidOut->padding;
}

void TextBlock::layoutBefore(const TextPosition &position, double height)
{
    RichTextLayout *laid = textPainter();
    if (!laid)
        return;
    // The lines laid out there may be taller or shorter than estimated, which moves the
    // position: again from where it is then, until it stays.
    double y = laid->caretOffset(position).y();
    // Stops as soon as a round leaves the caret where it was; the limit of four bounds the work if
    // it keeps moving. Each round covers the given height above the caret and one line below its
    // top.
    for (int round = 0; round < 4; ++round) {
        laid->layoutRange(y - height, y + laid->preferredLineHeight());
        const double moved = laid->caretOffset(position).y();
        if (moved == y)
            break;
        y = moved;
    }
}

// Frees the layout together with its formula caches and any recorded change. The next layout()
// starts from an empty record and therefore reads the whole text.
void TextBlock::releaseLayout()
{
    if (!_laidOut)
        return;
    // A text of thousands of lines keeps its layout: it holds what it measured of the
    // lines shown so far, which a new layout would estimate again, moving what lies
    // below it; one such text is not the many small ones that release is for.
    if (_laidOut->painter && _laidOut->painter->paragraphs() > kKeptParagraphs)
        return;
    // A laid-out paragraph keeps a text document of some 15 KB; scrolled
    // through, a long paste would keep one for every paragraph.
    _laidOut.reset();
    needLayout = true;
}

void TextBlock::paint(QPainter &painter, const QPointF &origin) const
{
    if (!textPainter())
        return;
    const double indent = double(textElement->indent.value_or(0)) * indentStep();
    const QPointF rowOrigin = origin + QPointF(quotePaddingVertical() + quoteBarWidth() + indent, quotePaddingTop());
    const QString item = textElement->itemType.value_or(QString());
    // For a numbered item this also refreshes listIndex, which the number drawn below reads.
    const double marker = checkItemWidth();
    const double lineHeight = textPainter()->preferredLineHeight();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (item == QLatin1String("li")) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme().textColor);
        painter.drawEllipse(QPointF(rowOrigin.x() + marker / 2, rowOrigin.y() + lineHeight / 2), 2.5, 2.5);
    } else if (item == QLatin1String("check")) {
        // The rectangle is certain to exist here: the item is a check and the painter was tested
        // on entry. The inset of 3 leaves an 18 px square in the 24 px box.
        const QRectF box = checkBoxRect()->translated(origin).adjusted(3, 3, -3, -3);
        QColor primary = theme().caretColor;
        primary.setAlphaF(0.8f);
        painter.setPen(QPen(primary, 2));
        painter.setBrush(textElement->checked.value_or(false) ? QBrush(primary) : QBrush(Qt::NoBrush));
        painter.drawRoundedRect(box, 2, 2);
        if (textElement->checked.value_or(false)) {
            QPainterPath tick;
            tick.moveTo(box.left() + 4, box.center().y());
            tick.lineTo(box.left() + 7.5, box.bottom() - 4.5);
            tick.lineTo(box.right() - 3.5, box.top() + 4.5);
            painter.setPen(QPen(Qt::white, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        }
    } else if (item == QLatin1String("oli")) {
        QFont font = editorFont(14);
        painter.setFont(font);
        painter.setPen(theme().listNumberColor);
        // Centred on the first line's glyphs, which the strut's leading
        // pushes below the line box's middle.
        const QPointF caret = textPainter()->caretOffset(TextPosition{0});
        const double glyphs = textPainter()->caretHeight(TextPosition{0});
        // The extra 20 px let the number and its dot run past the marker column.
        painter.drawText(QRectF(rowOrigin.x(), rowOrigin.y() + caret.y(), marker + 20, glyphs),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(textElement->listIndex) + QStringLiteral(". "));
    }
    painter.restore();

    const QPointF textOrigin = origin + QPointF(textLeft(), quotePaddingTop());
    // The raster engine blends the glyphs of an opaque pen with a gamma that
    // thins dark text on light and thickens light text on dark, by about a
    // sixth; a pen short of opaque is blended plainly, and at 92 % light text
    // on dark carries as much ink as the light theme's text.
    painter.save();
    if (theme().isDark)
        painter.setOpacity(painter.opacity() * 0.92);
    // The layout calls back for each placeholder box with its index, which selects the run in
    // placeholderSpans(); placeholders other than formulas are left blank.
    textPainter()->paint(painter, textOrigin, [this](QPainter &p, int index, const QRectF &box) {
        if (index < 0 || size_t(index) >= placeholderSpans().size())
            return;
        const auto &run = placeholderSpans()[size_t(index)];
        if (run->itemType != QLatin1String("formula"))
            return;
        const tex::TexFormula formula(run->text.value_or(QString()), formulaFontSize);
        formula.paint(p, box.topLeft(), theme().textColor);
    });
    painter.restore();
}

std::optional<std::pair<qint64, QString>> TextBlock::formulaAt(const QPointF &point) const
{
    if (!textPainter())
        return std::nullopt;
    // The same origin as in paint(), without the block's own position, so the boxes tested match
    // the formulas drawn.
    const QPointF textOrigin(textLeft(), quotePaddingTop());
    const auto boxes = textPainter()->placeholderBoxes();
    for (size_t i = 0; i < boxes.size() && i < placeholderSpans().size(); ++i) {
        const auto &run = placeholderSpans()[i];
        if (run->itemType == QLatin1String("formula") && boxes[i].translated(textOrigin).contains(point))
            return std::make_pair(run->offset, run->text.value_or(QString()));
    }
    return std::nullopt;
}

void TextBlock::paintBackground(QPainter &painter) const
{
    if (!isQuote())
        return;
    const QMarginsF padding = host.padding();
    // Unlike paint(), this works in view coordinates, so it applies padding and scroll itself. The
    // band starts 5 px above the block and is 10 px taller, which lets the bands of adjacent quote
    // lines meet: a block at 100 with height 40 is covered from 95 to 145.
    const double y0 = padding.top() + (top - 5) - host.scrollOffset();
    const double h = std::min(height() + 10, host.viewportSize().height());
    painter.fillRect(QRectF(padding.left(), y0, width(), h), theme().quoteBgColor);
    painter.fillRect(QRectF(padding.left(), y0, quoteBarWidth(), h), theme().quoteBarColor);
}

QRectF TextBlock::getCursorRect(const TextPosition &position) const
{
    // One pixel to the left, so the 2 px caret is centred on its offset.
    const QPointF shift(textLeft() - 1, quotePaddingTop());
    // Before any layout the caret stands at the start of the text, as tall as the block without
    // its quote paddings.
    if (!textPainter())
        return QRectF(QPointF(1, 0) + shift, QSizeF(2, height() - quotePaddingTop() - quotePaddingBottom()));
    return QRectF(textPainter()->caretOffset(position) + shift, QSizeF(2, textPainter()->caretHeight(position)));
}

std::optional<TextPosition> TextBlock::getPositionForOffset(const QPointF &point) const
{
    if (!textPainter())
        return std::nullopt;
    return textPainter()->positionForPoint(point - QPointF(textLeft(), quotePaddingTop()));
}

std::vector<SelectionBox> TextBlock::getBoxesForSelection(qint64 base, qint64 extent) const
{
    if (isEmpty()) {
        if (isFocusBlock())
            return {};
        // An empty block inside a selection still shows a narrow strip, 2 px wide outside quotes,
        // so that the reader sees it is included.
        return {SelectionBox{
            QRectF(QPointF(textLeft(), quotePaddingTop()), QPointF(width() - textPainterWidth() + 2, height()))}};
    }
    if (!textPainter())
        return {};
    std::vector<SelectionBox> out;
    const QPointF shift(textLeft(), quotePaddingTop());
    for (const QRectF &box :
         textPainter()->boxesForSelection(std::min(base, extent), std::max(base, extent), shownRange()))
        out.push_back(SelectionBox{box.translated(shift)});
    return out;
}

std::optional<TextRange> TextBlock::getWordBoundary(const TextPosition &position) const
{
    if (!textPainter())
        return std::nullopt;
    return textPainter()->wordBoundary(position);
}

std::optional<TextRange> TextBlock::getLineBoundary(const TextPosition &position) const
{
    if (!textPainter())
        return std::nullopt;
    return textPainter()->lineBoundary(position);
}

PryxElementPtr TextBlock::copyElement(const TextPosition &start, const TextPosition &end) const
{
    return textElement->subElement(start.offset, end.offset);
}

// Visits the element itself for its own text, then each child run the range touches.
void TextBlock::visitElement(const TextPosition &start, const TextPosition &end, const Visitor &visitor)
{
    const qint64 s = start.offset;
    const qint64 e = end.offset;
    const qint64 own = textElement->text.value_or(QString()).size();
    // The second case makes an element without text of its own count when the range starts at 0.
    if (s < own || (s == 0 && own == 0))
        visitor(*this, *textElement);
    if (!textElement->children)
        return;
    for (const auto &run : *textElement->children) {
        const qint64 o = run->offset;
        // A formula or image takes up one position in the text, however long its source is.
        const qint64 l = run->itemType == QLatin1String("formula") || run->itemType == QLatin1String("image")
                             ? 1
                             : qint64(run->text.value_or(QString()).size());
        // True if either end of the run lies in the range or either end of the range lies in the
        // run. For a run covering 4 to 7, the range 6 to 10 visits it, while 7 to 10 and 2 to 4 do
        // not; a collapsed range at 5 does.
        if ((s <= o && o < e) || (s < o + l && o + l < e) || (o <= s && s < o + l) || (o < e && e < o + l))
            visitor(*this, *run);
    }
}

qint64 TextBlock::length() const
{
    return textElement->calcLength();
}

// A list or check marker counts as content, so an item without text is not empty.
bool TextBlock::isEmpty() const
{
    const QString item = textElement->itemType.value_or(QString());
    return ZoltBlock::isEmpty() && item != QLatin1String("oli") && item != QLatin1String("li")
           && item != QLatin1String("check");
}

// When a change is given, the element's length must already include it, as the merging below
// relies on that. Without a layout there is nothing to update in part, so only needLayout is set.
void TextBlock::textChanged(const std::optional<TextChange> &change)
{
    needLayout = true;
    // Once unknown, it stays so until the next layout() reads the whole text.
    if (!_laidOut || _laidOut->changeUnknown)
        return;
    const qint64 length = textElement->length;
    if (!change) {
        _laidOut->changeUnknown = true;
        _laidOut->change.reset();
        return;
    }
    if (!_laidOut->change) {
        _laidOut->change = change;
        _laidOut->changedLength = length;
        return;
    }
    // Two changes since the last layout: one span from the first's start to
    // the later end of both, over the text between the runs before and after.
    const TextChange &a = *_laidOut->change;
    const qint64 between = _laidOut->changedLength;
    // Say 3 characters go in at 4 of a text of 10, then 2 are removed at 8. Between the changes
    // the length is 13, before them 10, now 11. Head is 4 and tail is 13 - max(7, 10) = 3, so the
    // merged change replaces 10 - 4 - 3 = 3 characters at 4 with 11 - 4 - 3 = 4.
    const qint64 before = between - a.inserted + a.removed;
    const qint64 head = std::min(a.position, change->position);
    const qint64 tail = between - std::max(a.position + a.inserted, change->position + change->removed);
    // Lengths that do not add up mean the reported changes cannot describe the text; reading it
    // all again avoids keeping stale lines.
    if (tail < 0 || head + tail > length || head + tail > before) {
        _laidOut->changeUnknown = true;
        _laidOut->change.reset();
        return;
    }
    _laidOut->change = TextChange{head, before - head - tail, length - head - tail};
    _laidOut->changedLength = length;
}

void TextBlock::inputText(const QString &text)
{
    textChanged(std::nullopt);
    const auto &cursor = host.cursorState().cursorPosition();
    if (!cursor || !cursor->textPosition)
        return;
    TextElementInit init;
    init.text = text;
    init.underline = true;
    textElement->insertElement(cursor->textPosition->offset, PryxTextElement(init));
    needLayout = true;
    // Must come before getCursorRect(), which measures the caret in the new layout.
    host.relayoutBlock(*this);
    CursorPosition moved = *cursor;
    // Moves the caret behind the inserted text: from offset 5, two characters take it to 7.
    moved.textPosition = TextPosition{cursor->textPosition->offset + text.size(), cursor->textPosition->affinity};
    moved.rect = getCursorRect(*moved.textPosition);
    host.updateCursor(moved);
}

// Changes the element and marks the layout stale only; relaying out and moving the caret are left
// to the caller.
void TextBlock::deleteRange(const TextPosition &start, const TextPosition &end)
{
    textChanged(std::nullopt);
    needLayout = true;
    textElement->deleteRange(start.offset, end.offset);
}

std::optional<BlockLink> TextBlock::getLink(const TextPosition &position)
{
    PryxTextElement *run = textElement->getElement(position);
    if (!run || !run->url)
        return std::nullopt;
    // The link points at the run inside this element without owning it, so it must not be used
    // after that run is gone.
    return BlockLink{this, run, run->offset};
}

} // namespace editor
