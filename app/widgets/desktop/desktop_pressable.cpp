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
    _keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
                     || event->reason() == Qt::ShortcutFocusReason;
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

QColor buttonForeground(const ButtonStyle &style, const ControlState &state, const QColor &fallback)
{
    return style.foreground ? style.foreground(state).value_or(fallback) : fallback;
}

void paintTextButton(QPainter &painter, const QRect &rect, const QString &text, const QFont &font,
                     const ButtonStyle &style, const ControlState &state, const QColor &fallback)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the rounded edge falls on whole pixels.
    paintButtonBox(painter, QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), style, state);
    painter.setFont(font);
    painter.setPen(buttonForeground(style, state, fallback));
    painter.drawText(rect, Qt::AlignCenter, text);
}

QSize textButtonSize(const QFontMetrics &metrics, const QString &text, const ButtonStyle &style, int minHeight)
{
    const QMargins pad = style.padding;
    return {metrics.horizontalAdvance(text) + pad.left() + pad.right(),
            std::max(minHeight, metrics.height() + pad.top() + pad.bottom())};
}

} // namespace tavrio
