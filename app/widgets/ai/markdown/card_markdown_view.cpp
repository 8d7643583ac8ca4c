#include "app/widgets/ai/markdown/card_markdown_view.h"

#include "app/widgets/ai/markdown/card_markdown_document.h"
#include "app/widgets/ai/markdown/card_markdown_parts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace tavrio {

namespace {

// How a block of the document is laid out and what it draws, to tell the
// first line an update changed.
struct CardLaidOutBlock
{
    QRectF rect;
    QTextBlockFormat format;
    QString text;
    QList<QTextLayout::FormatRange> formats;
    std::vector<QRectF> lines;
    std::vector<int> lineEnds;
};

std::vector<CardLaidOutBlock> cardLaidOutFrom(QTextDocument &document, int position)
{
    std::vector<CardLaidOutBlock> blocks;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.findBlock(position); block.isValid(); block = block.next()) {
        CardLaidOutBlock shot{
            layout->blockBoundingRect(block), block.blockFormat(), block.text(), block.textFormats(), {}, {}};
        if (const QTextLayout *lines = block.layout())
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine line = lines->lineAt(i);
                shot.lines.push_back(line.rect());
                shot.lineEnds.push_back(line.textStart() + line.textLength());
            }
        blocks.push_back(std::move(shot));
    }
    return blocks;
}

// The character formats of a block up to `end`, equal in both.
bool cardSameFormatsUpTo(const QList<QTextLayout::FormatRange> &a, const QList<QTextLayout::FormatRange> &b, int end)
{
    qsizetype i = 0;
    for (; i < a.size() && a[i].start < end; ++i) {
        if (i >= b.size() || b[i].start != a[i].start
            || std::min(a[i].start + a[i].length, end) != std::min(b[i].start + b[i].length, end)
            || !(a[i].format == b[i].format))
            return false;
    }
    return i >= b.size() || b[i].start >= end;
}

// Where the blocks kept before the written part lie: the block before it
// and, in a table, the cells of its first row, which move when a new row
// changes the widths of the columns.
std::vector<QRectF> cardKeptGeometry(QTextDocument &document, int position)
{
    std::vector<QRectF> rects;
    const QTextBlock previous = document.findBlock(position).previous();
    if (!previous.isValid())
        return rects;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    const auto add = [&](const QTextBlock &block) {
        rects.push_back(layout->blockBoundingRect(block));
        if (const QTextLayout *lines = block.layout())
            for (int i = 0; i < lines->lineCount(); ++i)
                rects.push_back(lines->lineAt(i).rect());
    };
    add(previous);
    if (QTextTable *table = QTextCursor(previous).currentTable())
        for (int c = 0; c < table->columns(); ++c)
            add(table->cellAt(0, c).firstCursorPosition().block());
    return rects;
}

// The top of the first line laid out or drawn differently, in document
// coordinates; none when the blocks before match and nothing follows them.
std::optional<double> cardFirstChange(const std::vector<CardLaidOutBlock> &before,
                                      const std::vector<CardLaidOutBlock> &after)
{
    for (size_t b = 0; b < std::max(before.size(), after.size()); ++b) {
        if (b >= before.size())
            return after[b].rect.top();
        if (b >= after.size())
            return before[b].rect.top();
        const CardLaidOutBlock &was = before[b];
        const CardLaidOutBlock &now = after[b];
        const double top = std::min(was.rect.top(), now.rect.top());
        if (!(was.format == now.format) || was.rect.left() != now.rect.left() || was.rect.width() != now.rect.width()
            || was.rect.top() != now.rect.top())
            return top;
        for (size_t l = 0; l < std::max(was.lines.size(), now.lines.size()); ++l) {
            if (l >= was.lines.size())
                return now.rect.top() + now.lines[l].top();
            if (l >= now.lines.size())
                return was.rect.top() + was.lines[l].top();
            const int start = l == 0 ? 0 : was.lineEnds[l - 1];
            const int end = was.lineEnds[l];
            if (was.lines[l] != now.lines[l] || end != now.lineEnds[l]
                || QStringView(was.text).mid(start, end - start) != QStringView(now.text).mid(start, end - start)
                || !cardSameFormatsUpTo(was.formats, now.formats, end))
                return was.rect.top() + std::min(was.lines[l].top(), now.lines[l].top());
        }
        if (was.text != now.text || was.formats != now.formats)
            return top;
    }
    return std::nullopt;
}

} // namespace

CardMarkdownView::CardMarkdownView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // What was drawn stays put when the view grows: a streamed reply repaints
    // the lines its layout changed and the room it grew by, not its whole height.
    setAttribute(Qt::WA_StaticContents);
    _doc = std::make_shared<CardMarkdownParts>();
    watchDocument();
}

void CardMarkdownView::watchDocument()
{
    // Shared parts are extended through another view of them, and a long
    // text's later parts come in on later turns of the loop.
    disconnect(_documentWatch);
    _documentWatch = connect(_doc.get(), &CardMarkdownParts::changed, this, &CardMarkdownView::partsChanged);
}

void CardMarkdownView::partsChanged(int part)
{
    if (_ownEdit) {
        _ownTouched = std::min(part, _ownTouched.value_or(part));
        return;
    }
    Q_EMIT renderChanged();
    updateGeometry();
    if (isVisible())
        repaintDocumentPart(_doc->partTop(part), std::numeric_limits<int>::max());
}

void CardMarkdownView::repaintDocumentPart(double top, double bottom)
{
    // A code frame or quote bar of a block reaches into the gap above it.
    constexpr int kDecorationReach = 32;
    const double from = std::floor(std::max(0.0, top) + _margins.top() - kDecorationReach);
    const double to = std::min<double>(height(), bottom + _margins.top() + kDecorationReach);
    if (to > from)
        update(QRect(0, int(from), width(), int(std::ceil(to - from))));
}

void CardMarkdownView::setSelection(int anchor, int position)
{
    if (anchor == _anchor && position == _position)
        return;
    _anchor = anchor;
    _position = position;
    Q_EMIT renderChanged();
    update();
}

CardMarkdownView::~CardMarkdownView() = default;

void CardMarkdownView::setSharedDocument(std::shared_ptr<CardMarkdownParts> parts)
{
    if (parts && parts != _doc) {
        _doc = std::move(parts);
        watchDocument();
        _anchor = _position = -1;
        Q_EMIT renderChanged();
        updateGeometry();
        update();
    }
}

QTextDocument &CardMarkdownView::document() const
{
    return _doc->document(0);
}

CardMarkdownDocument &CardMarkdownView::markdownDocument() const
{
    return _doc->part(std::max(0, _doc->partCount() - 1));
}

void CardMarkdownView::setMarkdown(const QString &markdown, const CardMarkdownStyle &style)
{
    _markdown = markdown;
    // The decorations take their colours from the style, not the document.
    const bool restyled = !(style == _style);
    _style = style;
    // Lines of the old text that the new one lays out the same keep their
    // pixels: only from the first changed line down is painted again.
    std::optional<std::pair<int, int>> changedFrom;
    std::vector<CardLaidOutBlock> before;
    std::vector<QRectF> kept;
    // New colours reach the decorations too, which the blocks do not tell.
    const bool laidOut = _onlyChangedLines && isVisible() && _doc->textWidth() > 0 && !restyled;
    _ownEdit = true;
    _ownTouched.reset();
    const bool changed = _doc->update(markdown, style, [&](int part, int position) {
        changedFrom = {part, position};
        if (laidOut) {
            before = cardLaidOutFrom(_doc->document(part), position);
            kept = cardKeptGeometry(_doc->document(part), position);
        }
    });
    _ownEdit = false;
    if (changed) {
        if (laidOut && changedFrom) {
            const auto [part, position] = *changedFrom;
            QTextDocument &doc = _doc->document(part);
            doc.documentLayout()->documentSize();
            std::optional<double> top = cardFirstChange(before, cardLaidOutFrom(doc, position));
            // Kept blocks that moved: everything may have.
            if (cardKeptGeometry(doc, position) != kept)
                top = 0;
            // Unchanged lines, and parts that came after them: from its end down.
            double from = _doc->partTop(part) + (top ? *top : _doc->partHeight(part));
            if (_ownTouched && *_ownTouched < part)
                from = _doc->partTop(*_ownTouched);
            repaintDocumentPart(from, std::numeric_limits<int>::max());
        } else if (laidOut && _ownTouched) {
            repaintDocumentPart(_doc->partTop(*_ownTouched), std::numeric_limits<int>::max());
        } else {
            update();
        }
    }
    if (!changed) {
        if (restyled) {
            Q_EMIT renderChanged();
            update();
        }
        return;
    }
    // A dropped selection was drawn anywhere.
    if (_anchor >= 0 && _position >= 0 && _anchor != _position)
        update();
    _anchor = _position = -1;
    Q_EMIT renderChanged();
    // A screen reader hears the text's head: the whole of a long reply is read in the full view.
    setAccessibleName(QStringView(markdown).left(kAccessibleHead * 4).trimmed().left(kAccessibleHead).toString());
    updateGeometry();
}

void CardMarkdownView::setContentMargins(const QMargins &margins)
{
    if (_margins == margins)
        return;
    _margins = margins;
    Q_EMIT renderChanged();
    updateGeometry();
    update();
}

void CardMarkdownView::setPreferredWidth(std::optional<int> width)
{
    if (_preferredWidth == width)
        return;
    _preferredWidth = width;
    updateGeometry();
}

void CardMarkdownView::layoutTo(int width) const
{
    // Setting the same width again would lay the whole text out anew; a new
    // one lays it out a turn's share at a time.
    _doc->setTextWidth(std::max(1, width - _margins.left() - _margins.right()));
}

int CardMarkdownView::heightForWidth(int width) const
{
    // A long text is laid out at a new width once the view has it (resized
    // or painted); a layout only weighing the width gets an estimate.
    const double text = std::max(1, width - _margins.left() - _margins.right());
    return int(std::ceil(_doc->heightAt(text))) + _margins.top() + _margins.bottom();
}

QSize CardMarkdownView::sizeHint() const
{
    // Asked often by layouts, which then ask the height for the hinted width:
    // the width laid out last, since laying a long reply out at another width
    // costs its whole length (twice: there and back).
    const int margins = _margins.left() + _margins.right();
    if (_doc->textWidth() > 0) {
        const int laidOut = int(std::ceil(_doc->textWidth())) + margins;
        return {_preferredWidth ? *_preferredWidth : laidOut,
                int(std::ceil(_doc->height())) + _margins.top() + _margins.bottom()};
    }
    const int width = _preferredWidth ? *_preferredWidth : 480;
    return {width, heightForWidth(width)};
}

QSize CardMarkdownView::minimumSizeHint() const
{
    return {_margins.left() + _margins.right() + 18, 0};
}

void CardMarkdownView::resizeEvent(QResizeEvent *event)
{
    layoutTo(width());
    // Only a taller view keeps what it drew; another width wraps every line anew.
    if (event->oldSize().width() != width())
        update();
}

void CardMarkdownView::paintListNumber(QPainter &painter, const QTextBlock &block, QTextList *list) const
{
    // Where Qt draws a list's number: before the first line's text, a space apart.
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0 || list->itemNumber(block) < 0)
        return;
    const QTextLine line = layout->lineAt(0);
    const QFont font = block.charFormat().font();
    const QFontMetricsF metrics(font, painter.device());
    const QString number =
        QString::number(list->format().intProperty(CardMarkdownDocument::ListStart) + list->itemNumber(block)) + u'.';
    const QPointF start = layout->position() + QPointF(line.x(), line.y() + line.ascent());
    const QBrush ink = block.charFormat().foreground();
    painter.save();
    painter.setFont(font);
    painter.setPen(ink.style() == Qt::NoBrush ? _style.textColor : ink.color());
    painter.drawText(
        QPointF(start.x() - metrics.horizontalAdvance(u' ') - metrics.horizontalAdvance(number), start.y()), number);
    painter.restore();
}

void CardMarkdownView::paintDecorations(QPainter &painter, int part, const QRectF &clip) const
{
    QTextDocument &document = _doc->document(part);
    const CardMarkdownDocument::Joins joins = _doc->joins(part);
    auto *layout = document.documentLayout();
    const double width = document.textWidth();
    painter.setRenderHint(QPainter::Antialiasing);
    // A code block that goes on past the part's edge has its frame reach past
    // it there, so the part's clip cuts the rounded corner off.
    constexpr double kPastEdge = CardMarkdownStyle::kCodeRadius + 2;
    std::optional<QRectF> frame;
    auto flushFrame = [&] {
        if (!frame)
            return;
        if (frame->intersects(clip)) {
            QPainterPath path;
            path.addRoundedRect(frame->adjusted(0.5, 0.5, -0.5, -0.5), CardMarkdownStyle::kCodeRadius,
                                CardMarkdownStyle::kCodeRadius);
            painter.fillPath(path, _style.inlineCodeBackground);
            painter.setPen(QPen(_style.codeBorderColor, 1));
            painter.drawPath(path);
        }
        frame.reset();
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const QRectF rect = layout->blockBoundingRect(block);
        if (format.boolProperty(CardMarkdownDocument::CodeBlock)) {
            const double left = format.leftMargin() - CardMarkdownStyle::kCodePaddingX;
            const double right = width - format.rightMargin() + CardMarkdownStyle::kCodePaddingX;
            if (format.hasProperty(CardMarkdownDocument::CodeFrameTop))
                flushFrame();
            // The block's rectangle holds its lines only; the frame takes its margins too.
            double top = rect.top() - format.topMargin();
            if (format.hasProperty(CardMarkdownDocument::CodeFrameTop))
                top += format.intProperty(CardMarkdownDocument::CodeFrameTop);
            else if (!frame && joins.codeFromBefore && block == document.begin())
                top = -kPastEdge;
            double bottom = rect.bottom() + format.bottomMargin();
            if (joins.codeGoesOn && !block.next().isValid())
                bottom = std::max(bottom, document.size().height()) + kPastEdge;
            const QRectF part(QPointF(left, top), QPointF(right, bottom));
            frame = frame ? frame->united(part) : part;
        } else {
            flushFrame();
        }
        if (QTextList *list = block.textList(); list && list->format().hasProperty(CardMarkdownDocument::ListStart)
                                                && rect.bottom() >= clip.top() && rect.top() <= clip.bottom())
            paintListNumber(painter, block, list);
        const int depth = format.intProperty(CardMarkdownDocument::QuoteDepth);
        if (depth > 0) {
            const double base = format.intProperty(CardMarkdownDocument::QuoteBase);
            // Consecutive quote blocks join into one bar across the gap between them.
            const bool joined = block.previous().isValid()
                                && block.previous().blockFormat().intProperty(CardMarkdownDocument::QuoteDepth) > 0;
            const double top = joined ? rect.top() - format.topMargin() : rect.top();
            for (int d = 0; d < depth; ++d) {
                const double x = base + d * (CardMarkdownStyle::kQuoteBar + CardMarkdownStyle::kQuotePadding);
                painter.fillRect(QRectF(x, top, CardMarkdownStyle::kQuoteBar, rect.bottom() - top),
                                 _style.quoteBorderColor);
            }
        }
    }
    flushFrame();
}

void CardMarkdownView::paintEvent(QPaintEvent *event)
{
    layoutTo(width());
    const QRectF clip = QRectF(event->rect()).translated(-_margins.left(), -_margins.top());
    // The parts in view are laid out at the width now; a part laid out at
    // another width until now may change the height of what follows.
    const double before = _doc->height();
    for (int i = _doc->partAt(clip.top()); i <= _doc->partAt(clip.bottom()); ++i)
        _doc->layOut(i);
    if (_doc->height() != before)
        updateGeometry();
    QPainter painter(this);
    const int selectionStart = std::min(_anchor, _position);
    const int selectionEnd = std::max(_anchor, _position);
    const bool selecting = _anchor >= 0 && _position >= 0 && _anchor != _position;
    const int last = _doc->partAt(clip.bottom());
    for (int i = _doc->partAt(clip.top()); i <= last; ++i) {
        const double top = _doc->partTop(i);
        const QRectF local = clip.translated(0, -top);
        painter.save();
        painter.translate(_margins.left(), _margins.top() + top);
        if (_doc->partCount() > 1)
            painter.setClipRect(QRectF(-_margins.left(), 0, width(), _doc->partHeight(i)), Qt::IntersectClip);
        paintDecorations(painter, i, local);
        QTextDocument &document = _doc->document(i);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette = palette();
        context.palette.setColor(QPalette::Text, _style.textColor);
        context.clip = local;
        const int base = _doc->positionBase(i);
        const int from = std::max(selectionStart, base) - base;
        const int to = std::min(selectionEnd, base + document.characterCount() - 1) - base;
        if (selecting && from < to) {
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = QTextCursor(&document);
            selection.cursor.setPosition(from);
            selection.cursor.setPosition(to, QTextCursor::KeepAnchor);
            selection.format.setBackground(palette().color(QPalette::Highlight));
            selection.format.setForeground(palette().color(QPalette::HighlightedText));
            context.selections.append(selection);
        }
        document.documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

int CardMarkdownView::hitTest(const QPoint &point) const
{
    layoutTo(width());
    const double y = point.y() - _margins.top();
    const int part = _doc->partAt(y);
    _doc->layOut(part);
    const QPointF local(point.x() - _margins.left(), y - _doc->partTop(part));
    const int at = _doc->document(part).documentLayout()->hitTest(local, Qt::FuzzyHit);
    return _doc->positionBase(part) + std::max(0, at);
}

QString CardMarkdownView::anchorAt(const QPointF &point) const
{
    const double y = point.y() - _margins.top();
    const int part = _doc->partAt(y);
    _doc->layOut(part);
    return _doc->document(part).documentLayout()->anchorAt(
        QPointF(point.x() - _margins.left(), y - _doc->partTop(part)));
}

void CardMarkdownView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _pressedLink = anchorAt(event->position());
    const int at = hitTest(event->position().toPoint());
    setSelection(at, at);
}

void CardMarkdownView::mouseMoveEvent(QMouseEvent *event)
{
    const QString link = anchorAt(event->position());
    setCursor(link.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    if (!(event->buttons() & Qt::LeftButton) || _anchor < 0)
        return;
    setSelection(_anchor, hitTest(event->position().toPoint()));
}

void CardMarkdownView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !_pressedLink.isEmpty() && _anchor == _position) {
        const QString link = anchorAt(event->position());
        if (link == _pressedLink)
            Q_EMIT linkActivated(link);
    }
    _pressedLink.clear();
    QWidget::mouseReleaseEvent(event);
}

void CardMarkdownView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int at = hitTest(event->position().toPoint());
    const int part = _doc->partAt(event->position().y() - _margins.top());
    const int base = _doc->positionBase(part);
    QTextCursor cursor(&_doc->document(part));
    cursor.setPosition(std::clamp(at - base, 0, _doc->document(part).characterCount() - 1));
    cursor.select(QTextCursor::WordUnderCursor);
    setSelection(base + cursor.anchor(), base + cursor.position());
}

void CardMarkdownView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        const QString text = selectedText();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        return;
    }
    QWidget::keyPressEvent(event);
}

QString CardMarkdownView::selectedText() const
{
    if (_anchor < 0 || _position < 0 || _anchor == _position)
        return {};
    const int start = std::min(_anchor, _position);
    const int end = std::max(_anchor, _position);
    QStringList pieces;
    for (int i = 0; i < _doc->partCount(); ++i) {
        QTextDocument &document = _doc->document(i);
        const int base = _doc->positionBase(i);
        const int from = std::max(start, base) - base;
        const int to = std::min(end, base + document.characterCount() - 1) - base;
        if (from >= to)
            continue;
        QTextCursor cursor(&document);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        pieces << cursor.selection().toPlainText();
    }
    return pieces.join(QLatin1Char('\n'));
}

void CardMarkdownView::selectAll()
{
    setSelection(0, std::max(0, _doc->length() - 1));
}

} // namespace tavrio
