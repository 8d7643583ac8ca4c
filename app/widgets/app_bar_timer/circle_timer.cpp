#include "app/widgets/app_bar_timer/circle_timer.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>

#include <algorithm>

namespace tavrio {

CircleTimer::CircleTimer(QWidget *parent) : QWidget(parent)
{
    setFixedSize(DesktopLayoutTokens::Control::ring, DesktopLayoutTokens::Control::ring);
}

void CircleTimer::set(double progress, QColor colour, QColor background, double strokeWidth)
{
    _progress = progress;
    _colour = colour;
    _background = background;
    _stroke = strokeWidth;
    update();
}

void CircleTimer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF ring = QRectF(rect()).adjusted(_stroke / 2, _stroke / 2, -_stroke / 2, -_stroke / 2);
    if (_background.alpha() > 0) {
        p.setPen(QPen(_background, _stroke));
        p.drawEllipse(ring);
    }
    const double remaining = std::clamp(1 - _progress, 0.0, 1.0);
    p.setPen(QPen(_colour, _stroke, Qt::SolidLine, Qt::FlatCap));
    // Mirrored: from the top, running counter-clockwise.
    p.drawArc(ring, 90 * 16, int(remaining * 360 * 16));
}

} // namespace tavrio
