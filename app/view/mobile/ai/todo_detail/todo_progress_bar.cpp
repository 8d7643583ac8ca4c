/*
 * Paints a fixed progress value as a rounded track with a filled part over it. The value is set
 * once in the constructor and has no setter, so new progress needs a new widget.
 */
#include "app/view/mobile/ai/todo_detail/todo_progress_bar.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tavrio {

TodoProgressBar::TodoProgressBar(double value, QWidget *parent) : QWidget(parent), _value(std::clamp(value, 0.0, 1.0))
{
    setFixedHeight(4);
    // Gives screen readers the rounded percentage: 2 of 3 items is 0.667 and reads as 67.
    setAccessibleName(QStringLiteral("进度 %1%").arg(qRound(_value * 100)));
}

QColor TodoProgressBar::fillColour() const
{
    const MobileKitStyle k = MobileKitStyle::current();
    if (_value >= 1.0)
        return k.primary;
    // Falls back to the primary container colour when the theme has no valid tertiary colour.
    return k.tertiary.isValid() ? k.tertiary : k.primaryContainer;
}

void TodoProgressBar::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(rect());
    QPainterPath back;
    back.addRoundedRect(track, 2, 2);
    p.fillPath(back, k.surfaceContainerHighest);
    if (_value <= 0)
        return;
    QPainterPath fill;
    // The fill scales with the width: 0.75 on a 200 pixel track covers 150 pixels.
    fill.addRoundedRect(QRectF(track.left(), track.top(), track.width() * _value, track.height()), 2, 2);
    p.fillPath(fill, fillColour());
}

} // namespace tavrio
