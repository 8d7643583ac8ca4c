/*
 * Merges pointer and focus changes into one revealed state and turns clicks and keys into a queued
 * tap. Enter, leave and focus changes all end in _refresh(), which repaints and signals only when
 * that state really changes.
 */
#include "app/view/desktop/ai/employee/message_tab/detail_panel/detail_hover_row.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <utility>

namespace tavrio {

DetailHoverRow::DetailHoverRow(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    // Listens to the whole application because focus moving into or out of a child control sends
    // the row no focus event of its own.
    connect(qApp, &QApplication::focusChanged, this, &DetailHoverRow::_refresh);
}

void DetailHoverRow::setOnTap(std::function<void()> onTap)
{
    _onTap = std::move(onTap);
    // A row that opens is reached by Tab; a click on it leaves the keys in the message.
    setFocusPolicy(_onTap ? Qt::TabFocus : Qt::NoFocus);
    setCursor(_onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void DetailHoverRow::setHovered(bool hovered)
{
    _hovered = hovered;
    _refresh();
}

bool DetailHoverRow::isRevealed() const
{
    if (_hovered)
        return true;
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void DetailHoverRow::_refresh()
{
    const bool now = isRevealed();
    // A pointer leaving while the focus is still inside changes nothing, so no signal is sent.
    if (now == _revealed)
        return;
    // Stored before the signal, so a slot that leads back here finds the new state and does not
    // signal twice.
    _revealed = now;
    update();
    Q_EMIT revealChanged();
}

void DetailHoverRow::_tapLater()
{
    // After the event has returned: opening a tab replaces the view this row is in.
    QMetaObject::invokeMethod(
        this,
        [this] {
        // Runs later, so the action may have been cleared by then. The local copy keeps the
        // function alive if it replaces _onTap or destroys the row.
        if (const auto tap = _onTap)
            tap();
        },
        Qt::QueuedConnection);
}

void DetailHoverRow::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void DetailHoverRow::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void DetailHoverRow::mousePressEvent(QMouseEvent *event)
{
    // Only a press the row took itself taps it, not one a child let through.
    _pressed = _onTap && event->button() == Qt::LeftButton;
    if (_pressed)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void DetailHoverRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release clears the flag, so one press can give one tap at most.
    const bool pressed = std::exchange(_pressed, false);
    // Releasing outside the row cancels the tap: in a row 200 px wide, a release at x = 210 does
    // nothing.
    if (pressed && _onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        _tapLater();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void DetailHoverRow::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Return is the main key and Enter the keypad one. Other keys go to the base class, which
    // leaves them for the parent.
    if (_onTap && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        event->accept();
        _tapLater();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DetailHoverRow::paintEvent(QPaintEvent *)
{
    if (!_paintsHover || !_revealed)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, DesktopLayoutTokens::current().neutralSurfaceSoftColor());
}

} // namespace tavrio
