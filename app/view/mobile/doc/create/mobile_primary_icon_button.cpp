/*
 * Draws a round icon button in three layers: a tinted disc, a focus ring and the glyph. The size
 * is fixed, so sizeHint and painting agree on kSize.
 */
#include "app/view/mobile/doc/create/mobile_primary_icon_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>

namespace tavrio {

MobilePrimaryIconButton::MobilePrimaryIconButton(const QString &icon, const QString &tooltip, QWidget *parent)
    : DesktopPressable(QString(), parent), _icon(icon)
{
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setFixedSize(kSize, kSize);
}

void MobilePrimaryIconButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(MobileKitStyle::withOpacity(k.primary, controlState().interacting() ? 0.22 : 0.14));
    p.drawEllipse(QRectF(rect()));
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 1.4));
        p.setBrush(Qt::NoBrush);
        // The inset is half the 1.4 pen, so the ring's outer edge meets the disc's edge instead of
        // being clipped.
        p.drawEllipse(QRectF(rect()).adjusted(0.7, 0.7, -0.7, -0.7));
    }
    MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 20, k.primary);
}

} // namespace tavrio
