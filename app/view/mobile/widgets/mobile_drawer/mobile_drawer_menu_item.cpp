/*
 * Paints one menu row by hand, from a palette read afresh at each paint, so a theme change shows
 * on the next repaint. The tile goes down first, then the hover or press tint, the border, the
 * icon box, the chevron and last the label, which gets the width left between the two icons.
 */
#include "app/view/mobile/widgets/mobile_drawer/mobile_drawer_menu_item.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileDrawerMenuItem::MobileDrawerMenuItem(const QString &icon, const QString &label, QWidget *parent)
    : DesktopPressable(label, parent), _icon(icon)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MobileDrawerMenuItem::sizeHint() const
{
    return {200, 52};
}

void MobileDrawerMenuItem::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    // The half-pixel inset centres the one-pixel border on whole pixels; without it half the
    // stroke would be clipped.
    tile.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(tile, k.surface);
    if (controlState().interacting())
        p.fillPath(tile, MobileKitStyle::withOpacity(k.onSurface, isDown() ? 0.10 : 0.05));
    p.setPen(QPen(k.outlineVariant, 1));
    p.drawPath(tile);
    const QRectF box(12, (height() - 34) / 2.0, 34, 34);
    QPainterPath boxPath;
    boxPath.addRoundedRect(box, 8, 8);
    p.fillPath(boxPath, MobileKitStyle::withOpacity(k.surfaceContainerHighest, 0.72));
    MobileKitStyle::drawIcon(p, box, _icon, 18, k.onSurface);
    const QRectF chevron(width() - 12 - 20, (height() - 20) / 2.0, 20, 20);
    MobileKitStyle::drawIcon(p, chevron, QStringLiteral("chevron_right"), 20, k.onSurfaceVariant);
    const QFont f = MobileKitStyle::font(14);
    const int left = int(box.right()) + 10;
    // At the hinted 200 × 52 the icon box ends at 46, so the text starts at 56; the chevron starts
    // at 168, leaving 168 - 8 - 56 = 104 pixels before the label is elided.
    const int w = int(chevron.left()) - 8 - left;
    p.setFont(f);
    p.setPen(k.onSurface);
    p.drawText(QRect(left, 0, w, height()), Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(f).elidedText(text(), Qt::ElideRight, w));
}

} // namespace tavrio
