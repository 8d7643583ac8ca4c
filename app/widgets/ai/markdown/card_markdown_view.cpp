#include "app/widgets/ai/markdown/card_markdown_view.h"

#include "app/widgets/ai/markdown/card_markdown_document.h"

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
    _doc = std::make_shared<CardMarkdownDocument>();
    watchDocument();
}

void CardMarkdownView::watchDocument()
{
    // A shared document can be extended through another view of it.
    disconnect(_documentWatch);
    disconnect(_layoutWatch);
    _documentWatch = connect(&_doc->document(), &QTextDocument::contentsChanged, this,
                             &CardMarkdownView::renderChanged);
    _layoutWatch = connect(_doc->document().documentLayout(), &QAbstractTextDocumentLayout::update, this,
                           &CardMarkdownView::repaintLaidOut);
}

void CardMarkdownView::repaintLaidOut(const QRectF &rect)
{
    // The layout names what it laid out again, from the first changed line
    // down. A code frame or quote bar of a block reaches into the gap above
    // it, so the repaint starts a little higher.
    if (_ownEdit || !isVisible() || rect.isEmpty())
        return;
    repaintDocumentPart(rect.top(), rect.bottom());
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

void CardMarkdownView::setSharedDocument(std::shared_ptr<CardMarkdownDocument> document)
{
    if (document && document != _doc) {
        _doc = std::move(document);
        watchDocument();
        _anchor = _position = -1;
        Q_EMIT renderChanged();
        updateGeometry();
        update();
    }
}

QTextDocument &CardMarkdownView::document() const
{
    return _doc->document();
}

void CardMarkdownView::setMarkdown(const QString &markdown, const CardMarkdownStyle &style)
{
    _markdown = markdown;
    // The decorations take their colours from the style, not the document.
    const bool restyled = !(style == _style);
    _style = style;
    // Lines of the old text that the new one lays out the same keep their
    // pixels: only from the first changed line down is painted again.
    std::optional<int> changedFrom;
    std::vector<CardLaidOutBlock> before;
    std::vector<QRectF> kept;
    // New colours reach the decorations too, which the blocks do not tell.
    const bool laidOut = _onlyChangedLines && isVisible() && document().textWidth() > 0 && !restyled;
    _ownEdit = true;
    const bool changed = _doc->update(markdown, style, [&](int position) {
        changedFrom = position;
        if (laidOut) {
            before = cardLaidOutFrom(document(), position);
            kept = cardKeptGeometry(document(), position);
        }
    });
    _ownEdit = false;
    if (changed) {
        if (laidOut && changedFrom) {
            document().documentLayout()->documentSize();
            std::optional<double> top = cardFirstChange(before, cardLaidOutFrom(document(), *changedFrom));
            // Kept blocks that moved: everything may have.
            if (cardKeptGeometry(document(), *changedFrom) != kept)
                top = 0;
            if (top)
                repaintDocumentPart(*top, std::numeric_limits<int>::max());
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
    setAccessibleName(markdown.trimmed().left(200));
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
    const int textWidth = std::max(1, width - _margins.left() - _margins.right());
    // Setting the same width again would lay the whole document out anew.
    if (document().textWidth() != textWidth)
        document().setTextWidth(textWidth);
}

int CardMarkdownView::heightForWidth(int width) const
{
    layoutTo(width);
    return int(std::ceil(document().size().height())) + _margins.top() + _margins.bottom();
}

QSize CardMarkdownView::sizeHint() const
{
    // Asked often by layouts, which then ask the height for the hinted width:
    // the width laid out last, since laying a long reply out at another width
    // costs its whole length (twice: there and back).
    const int margins = _margins.left() + _margins.right();
    if (document().textWidth() > 0) {
        const int laidOut = int(std::ceil(document().textWidth())) + margins;
        return {_preferredWidth ? *_preferredWidth : laidOut,
                int(std::ceil(document().size().height())) + _margins.top() + _margins.bottom()};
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

void CardMarkdownView::paintDecorations(QPainter &painter) const
{
    auto *layout = document().documentLayout();
    const double width = document().textWidth();
    painter.setRenderHint(QPainter::Antialiasing);
    std::optional<QRectF> frame;
    auto flushFrame = [&] {
        if (!frame)
            return;
        QPainterPath path;
        path.addRoundedRect(frame->adjusted(0.5, 0.5, -0.5, -0.5), CardMarkdownStyle::kCodeRadius,
                            CardMarkdownStyle::kCodeRadius);
        painter.fillPath(path, _style.inlineCodeBackground);
        painter.setPen(QPen(_style.codeBorderColor, 1));
        painter.drawPath(path);
        frame.reset();
    };
    for (QTextBlock block = document().begin(); block.isValid(); block = block.next()) {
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
            const QRectF part(QPointF(left, top), QPointF(right, rect.bottom() + format.bottomMargin()));
            frame = frame ? frame->united(part) : part;
        } else {
            flushFrame();
        }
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
    QPainter painter(this);
    painter.translate(_margins.left(), _margins.top());
    paintDecorations(painter);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, _style.textColor);
    context.clip = QRectF(event->rect().translated(-_margins.left(), -_margins.top()));
    if (_anchor >= 0 && _position >= 0 && _anchor != _position) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(&document());
        selection.cursor.setPosition(_anchor);
        selection.cursor.setPosition(_position, QTextCursor::KeepAnchor);
        selection.format.setBackground(palette().color(QPalette::Highlight));
        selection.format.setForeground(palette().color(QPalette::HighlightedText));
        context.selections.append(selection);
    }
    document().documentLayout()->draw(&painter, context);
}

int CardMarkdownView::hitTest(const QPoint &point) const
{
    layoutTo(width());
    return document().documentLayout()->hitTest(QPointF(point - QPoint(_margins.left(), _margins.top())), Qt::FuzzyHit);
}

void CardMarkdownView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    _pressedLink = document().documentLayout()->anchorAt(event->position() - QPointF(_margins.left(), _margins.top()));
    const int at = hitTest(event->position().toPoint());
    setSelection(at, at);
}

void CardMarkdownView::mouseMoveEvent(QMouseEvent *event)
{
    const QString link = document().documentLayout()->anchorAt(event->position()
                                                               - QPointF(_margins.left(), _margins.top()));
    setCursor(link.isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
    if (!(event->buttons() & Qt::LeftButton) || _anchor < 0)
        return;
    setSelection(_anchor, hitTest(event->position().toPoint()));
}

void CardMarkdownView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !_pressedLink.isEmpty() && _anchor == _position) {
        const QString link = document().documentLayout()->anchorAt(event->position()
                                                                   - QPointF(_margins.left(), _margins.top()));
        if (link == _pressedLink)
            Q_EMIT linkActivated(link);
    }
    _pressedLink.clear();
    QWidget::mouseReleaseEvent(event);
}

void CardMarkdownView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextCursor cursor(&document());
    cursor.setPosition(hitTest(event->position().toPoint()));
    cursor.select(QTextCursor::WordUnderCursor);
    setSelection(cursor.anchor(), cursor.position());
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
    QTextCursor cursor(&document());
    cursor.setPosition(_anchor);
    cursor.setPosition(_position, QTextCursor::KeepAnchor);
    return cursor.selection().toPlainText();
}

void CardMarkdownView::selectAll()
{
    QTextCursor end(&document());
    end.movePosition(QTextCursor::End);
    setSelection(0, end.position());
}

} // namespace tavrio
