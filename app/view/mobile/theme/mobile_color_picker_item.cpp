/*
 * Paints a colour choice from a name, colour and mark fixed at construction. Layers go from back
 * to front: glow, filled circle with its outline, then the check.
 */
#include "app/view/mobile/theme/mobile_color_picker_item.h"

#include "app/view/mobile/theme/mobile_glow.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>

namespace tavrio {

MobileColorPickerItem::MobileColorPickerItem(const QString &name, const QString &label, std::uint32_t argb, bool marked,
                                             QWidget *parent)
    : DesktopPressable(label, parent), _name(name), _argb(argb), _marked(marked)
{
    setCursor(Qt::PointingHandCursor);
    // Comes to 60 × 60: the 48 px circle plus 6 px on every side, which gives the glow room.
    setFixedSize(sizeHint());
}

void MobileColorPickerItem::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(kMargin, kMargin, kCircle, kCircle);
    const QColor fill = QColor::fromRgba(_argb);
    if (_marked)
        paintCircleGlow(p, circle, MobileKitStyle::withOpacity(fill, 0.5), 2, 4);
    p.setBrush(fill);
    if (_marked)
        p.setPen(QPen(k.primary, 3));
    else
        p.setPen(QPen(hasKeyboardFocus() ? k.primary : MobileKitStyle::withOpacity(QColor(Qt::gray), 0.3), 1));
    // Half the pen width, 3 / 2 or 1 / 2, so the outline's outer edge stays on the 48 px circle
    // whether marked or not.
    const double inset = _marked ? 1.5 : 0.5;
    p.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    if (_marked)
        MobileKitStyle::drawIcon(p, circle, QStringLiteral("check"), 20, Qt::white);
}

} // namespace tavrio
