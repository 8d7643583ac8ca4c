/*
 * Draws an icon as text over a pale disc of the same colour. The colour is fixed at construction
 * and is not looked up again on a theme change.
 */
#include "app/view/desktop/ai/employee/team_style/team_tonal_icon.h"

#include <QPainter>

namespace tavrio {

TeamTonalIcon::TeamTonalIcon(QColor color, QString icon, int iconSize, int boxSize, QWidget *parent)
    : QWidget(parent), _color(std::move(color)), _icon(std::move(icon)), _iconSize(iconSize)
{
    setFixedSize(boxSize, boxSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TeamTonalIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = _color;
    fill.setAlphaF(0.12f);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()));
    // The Material Icons font turns an icon's name into its glyph through ligatures, so that font
    // must be available to the application.
    QFont icons(QStringLiteral("Material Icons"));
    icons.setPixelSize(_iconSize);
    p.setFont(icons);
    p.setPen(_color);
    p.drawText(rect(), Qt::AlignCenter, _icon);
}

} // namespace tavrio
