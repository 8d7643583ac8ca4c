#include "app/widgets/desktop/desktop_pressable.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

DesktopPressable::DesktopPressable(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setAttribute(Qt::WA_Hover);
    // A mouse press leaves the focus where it was; Tab still reaches it.
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setText(text);
}

void DesktopPressable::setText(const QString &text)
{
    QAbstractButton::setText(text);
    setAccessibleName(text);
    updateGeometry();
    update();
}

ControlState DesktopPressable::controlState() const
{
    ControlState state;
    state.disabled = !isEnabled();
    state.pressed = isDown();
    state.hovered = underMouse() && isEnabled();
    state.focused = hasKeyboardFocus();
    return state;
}

void DesktopPressable::keyPressEvent(QKeyEvent *event)
{
    // Space is the button's own key; Enter presses it as well.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat() && isEnabled()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void DesktopPressable::focusInEvent(QFocusEvent *event)
{
    _keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void DesktopPressable::focusOutEvent(QFocusEvent *event)
{
    _keyboardFocus = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

void DesktopPressable::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    update();
}

void DesktopPressable::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    update();
}

void paintButtonBox(QPainter &painter, const QRectF &box, const ButtonStyle &style, const ControlState &state)
{
    QPainterPath shape;
    shape.addRoundedRect(box, style.radius, style.radius);
    if (style.background)
        if (auto fill = style.background(state))
            painter.fillPath(shape, *fill);
    if (style.overlay)
        if (auto overlay = style.overlay(state))
            painter.fillPath(shape, *overlay);
}

} // namespace tavrio
