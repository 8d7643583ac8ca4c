#include "app/widgets/ai/markdown/card_markdown_view.h"

#include "app/widgets/ai/markdown/card_markdown_document.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextCursor>

namespace tavrio {

CardMarkdownView::CardMarkdownView(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _doc = std::make_shared<CardMarkdownDocument>();
    watchDocument();
}

void CardMarkdownView::watchDocument()
{
    // A shared document can be extended through another view of it.
    disconnect(_documentWatch);
    _documentWatch = connect(&_doc->document(), &QTextDocument::contentsChanged, this,
                             &CardMarkdownView::renderChanged);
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
    if (!_doc->update(markdown, style)) {
        if (restyled) {
            Q_EMIT renderChanged();
            update();
        }
        return;
    }
    _anchor = _position = -1;
    Q_EMIT renderChanged();
    setAccessibleName(markdown.left(200));
    updateGeometry();
    update();
}

void CardMarkdownView::setContentMargins(const QMargins &margins)
{
    if (_margins == margins)
        return;
    _margins = margins;
    Q_EMIT renderChanged();
    updateGeometry();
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

void CardMarkdownView::resizeEvent(QResizeEvent *)
{
    layoutTo(width());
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
