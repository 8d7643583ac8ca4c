/*
 * Draws the track and the round thumb by hand in a fixed 36 by 20 area, from two colours set at
 * construction.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_switch.h"

#include <QPainter>

namespace tavrio {

MockupSwitch::MockupSwitch(QColor track, QColor thumb, QWidget *parent)
    : QWidget(parent), _track(std::move(track)), _thumb(std::move(thumb))
{
    setFixedSize(36, 20);
    setAccessibleName(QStringLiteral("开关"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MockupSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_track);
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.setBrush(_thumb);
    // At 36 by 20 this is a 14 pixel circle starting at x 19, which leaves 3 pixels above, below
    // and to the right.
    p.drawEllipse(QRectF(width() - height() + 3, 3, height() - 6, height() - 6));
}

} // namespace tavrio
