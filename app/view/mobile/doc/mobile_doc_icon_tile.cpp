/*
 * Paints a fixed square tile, a rounded tint with an icon on top, taking its colours from the
 * style current at each repaint, and lets mouse events through to the widget beneath.
 */
#include "app/view/mobile/doc/mobile_doc_icon_tile.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileDocIconTile::MobileDocIconTile(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kSize, kSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MobileDocIconTile::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 10, 10);
    p.fillPath(tile, MobileKitStyle::withOpacity(k.primary, 0.10));
    MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("local_library"), kIcon, k.primary);
}

} // namespace tavrio
