/*
 * Paints the bar in two fills, the hairline second so that the surface does not cover it, with
 * colours read at each paint.
 */
#include "app/view/mobile/widgets/mobile_bottom_bar.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>

namespace tavrio {

void MobileBottomBar::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.fillRect(rect(), MobileKitStyle::withOpacity(k.surface, 0.96));
    p.fillRect(QRect(0, 0, width(), 1), k.outlineVariant);
}

} // namespace tavrio
