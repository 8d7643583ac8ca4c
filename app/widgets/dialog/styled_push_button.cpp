#include "app/widgets/dialog/styled_push_button.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

StyledPushButton::StyledPushButton(const QString &text, ButtonStyle style, QWidget *parent)
    : QPushButton(text, parent), _style(std::move(style))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // Enter belongs to the dialog's own field, not to the first button.
    setAutoDefault(false);
}

ControlState StyledPushButton::controlState() const
{
    ControlState state;
    state.disabled = !isEnabled();
    state.pressed = isDown();
    state.hovered = underMouse();
    state.focused = hasFocus();
    return state;
}

QSize StyledPushButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins pad = _style.padding;
    return {metrics.horizontalAdvance(text()) + pad.left() + pad.right(),
            std::max(36, metrics.height() + pad.top() + pad.bottom())};
}

void StyledPushButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), _style.radius, _style.radius);
    if (_style.background)
        if (auto fill = _style.background(state))
            p.fillPath(shape, *fill);
    if (_style.overlay)
        if (auto overlay = _style.overlay(state))
            p.fillPath(shape, *overlay);
    std::optional<QColor> text;
    if (_style.foreground)
        text = _style.foreground(state);
    p.setPen(text.value_or(palette().color(QPalette::ButtonText)));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, this->text());
}

} // namespace tavrio
