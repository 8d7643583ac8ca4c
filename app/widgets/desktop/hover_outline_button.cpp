#include "app/widgets/desktop/hover_outline_button.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

using Radius = DesktopLayoutTokens::Radius;

HoverOutlineButton::HoverOutlineButton(QString text, QString hoverText, bool selected, bool disabled, Colors colors,
                                       QWidget *parent)
    : QPushButton(std::move(text), parent), _hoverText(std::move(hoverText)), _selected(selected), _disabled(disabled),
      _colors(colors)
{
    setEnabled(!disabled);
    setFixedHeight(DesktopLayoutTokens::Control::comfortable);
    setMinimumWidth(DesktopLayoutTokens::Control::comfortable);
    setCursor(disabled ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void HoverOutlineButton::setHovered(bool hovered)
{
    if (_disabled || hovered == _hovered)
        return;
    _hovered = hovered;
    update();
}

void HoverOutlineButton::enterEvent(QEnterEvent *event)
{
    setHovered(true);
    QPushButton::enterEvent(event);
}

void HoverOutlineButton::leaveEvent(QEvent *event)
{
    setHovered(false);
    QPushButton::leaveEvent(event);
}

void HoverOutlineButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Radius::xs, Radius::xs);
    p.strokePath(shape, QPen(_selected || _hovered ? _colors.primary : _colors.hover, 1));
    QColor text = _selected ? _colors.primary : _colors.text;
    if (_disabled)
        text.setAlphaF(0.38);
    p.setPen(text);
    p.setFont(font());
    p.drawText(rect().adjusted(8, 4, -8, -4), Qt::AlignCenter, shownText());
}

} // namespace tavrio
