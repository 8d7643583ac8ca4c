/*
 * Provides the box and the rows that the summary cards are assembled from. The frame lays out its
 * header and an initially empty row column, then paints background, border and divider itself from
 * the header's geometry. Rows are built on their own and handed to addRow, which puts them under
 * the frame's ownership. A tappable row turns a left click or an activation key into one tapped
 * signal and tracks hover and keyboard focus for its highlight.
 */
#include "app/widgets/ai/chat_cards/summary_card_frame.h"

#include "app/widgets/ai/chat_cards/chat_card_palette.h"
#include "app/widgets/ai/chat_cards/chat_card_widgets.h"
#include "app/widgets/ai/function_result_renderers/elided_text_label.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

namespace {

constexpr int kSummaryRadius = 10;
constexpr int kSummaryDividerIndent = 12;

} // namespace

SummaryCardFrame::SummaryCardFrame(const Family &family, const QString &icon, const QString &title, QWidget *parent)
    : QWidget(parent), _family(family)
{
    setAccessibleName(title);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 6);
    column->setSpacing(0);
    _header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(_header);
    headerRow->setContentsMargins(12, 10, 12, 9);
    headerRow->setSpacing(6);
    headerRow->addWidget(glyphLabel(icon, 16, family.accent, _header));
    auto *titleLabel = cardLabel(title, cardFont(12, QFont::DemiBold), family.accent, _header);
    titleLabel->setObjectName(QStringLiteral("summaryTitle"));
    headerRow->addWidget(titleLabel, 1);
    column->addWidget(_header);
    // This gap holds the divider: paintEvent draws it in the first of the 5 pixels, which leaves 4
    // above the rows.
    column->addSpacing(5);
    _rows = new QVBoxLayout;
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(0);
    column->addLayout(_rows);
}

// Reparenting makes the frame own the row, so callers can create rows without a parent.
void SummaryCardFrame::addRow(QWidget *row)
{
    row->setParent(this);
    _rows->addWidget(row);
}

void SummaryCardFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1 px border on whole pixels and keeps it inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kSummaryRadius, kSummaryRadius);
    p.fillPath(path, ChatCardPalette::alpha(_family.background, 0.15));
    p.setPen(QPen(ChatCardPalette::alpha(_family.accent, 0.2), 1));
    p.drawPath(path);
    // QRect::bottom() is the last row inside the header, so one more is the first row below it: a
    // header 36 px high at the top ends at 35 and the divider lies at 36.
    const int y = _header->geometry().bottom() + 1;
    p.fillRect(QRect(kSummaryDividerIndent, y, width() - 2 * kSummaryDividerIndent, 1),
               ChatCardPalette::alpha(_family.accent, 0.2));
}

SummaryItemRow::SummaryItemRow(const QString &icon, const QColor &iconColor, const QString &title, bool tappable,
                               QWidget *parent)
    : QWidget(parent), _tappable(tappable)
{
    const ChatCardPalette c = ChatCardPalette::current();
    _hoverFill = c.line(0.05);
    setAccessibleName(title);
    // A row that is not tappable stays out of the tab order and keeps the normal cursor.
    if (tappable) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(8);
    row->addWidget(glyphLabel(icon, 16, iconColor, this));
    auto *label = elidedLabel(title, cardFont(12), c.onSurface, this);
    label->setObjectName(QStringLiteral("itemTitle"));
    row->addWidget(label, 1);
}

// Relies on the constructor's layout: it must be a QHBoxLayout with the icon at index 0 and the
// title at index 1.
void SummaryItemRow::addTrailing(QWidget *widget)
{
    auto *row = static_cast<QHBoxLayout *>(layout());
    // The tag follows the title directly; the title keeps the rest of the row.
    row->setStretch(1, 0);
    // The tag is added before the stretch, so the spare width collects to its right.
    row->addWidget(widget);
    row->addStretch(1);
}

// The release must still lie inside the row, so dragging off before letting go cancels the tap.
void SummaryItemRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (_tappable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
    QWidget::mouseReleaseEvent(event);
}

void SummaryItemRow::keyPressEvent(QKeyEvent *event)
{
    if (_tappable
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        // Returning here keeps the key from reaching the base class, which would pass it on to the
        // parent.
        Q_EMIT tapped();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Paints just the highlight, for hover or keyboard focus; icon and title are child widgets.
void SummaryItemRow::paintEvent(QPaintEvent *)
{
    if (!_tappable || !(_hovered || (_keyboardFocus && hasFocus())))
        return;
    QPainter p(this);
    p.fillRect(rect(), _hoverFill);
}

void SummaryItemRow::enterEvent(QEnterEvent *event)
{
    _hovered = true;
    update();
    QWidget::enterEvent(event);
}

void SummaryItemRow::focusInEvent(QFocusEvent *event)
{
    // Only focus that came from the keyboard is drawn.
    _keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void SummaryItemRow::focusOutEvent(QFocusEvent *event)
{
    _keyboardFocus = false;
    update();
    QWidget::focusOutEvent(event);
}

void SummaryItemRow::leaveEvent(QEvent *event)
{
    _hovered = false;
    update();
    QWidget::leaveEvent(event);
}

} // namespace tavrio
