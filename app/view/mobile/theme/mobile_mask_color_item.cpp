/*
 * Draws one mask circle whose look follows from the colour and the marked flag, both fixed at
 * construction. Painting goes from the glow to the ringed circle to the icon, so each layer covers
 * the one before.
 */
#include "app/view/mobile/theme/mobile_mask_color_item.h"

#include "app/view/mobile/theme/mobile_glow.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>

namespace tavrio::mobile {

MaskColorItem::MaskColorItem(std::uint32_t argb, bool marked, QWidget *parent)
    : DesktopPressable(qAlpha(argb) == 0 ? QStringLiteral("无遮罩")
                                         : QStringLiteral("遮罩 #%1").arg(argb, 8, 16, QLatin1Char('0')).toUpper(),
                       parent),
      _argb(argb), _marked(marked)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QColor MaskColorItem::contrastColor(std::uint32_t argb)
{
    // 0x80E3F2FD gives 238.8 / 255, about 0.94, so black; 0x60000000 gives 0, so white.
    const double luminance = (0.299 * qRed(argb) + 0.587 * qGreen(argb) + 0.114 * qBlue(argb)) / 255;
    return luminance > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

void MaskColorItem::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(kMargin, kMargin, kCircle, kCircle);
    const bool none = qAlpha(_argb) == 0;
    // This glow reaches 2.5 px past the circle, which fits in the 4 px margin.
    if (_marked)
        paintCircleGlow(p, circle, MobileKitStyle::withOpacity(k.primary, 0.3), 1, 3);
    p.setBrush(none ? k.surfaceContainerHighest : QColor::fromRgba(_argb));
    if (_marked)
        p.setPen(QPen(k.primary, 2));
    else
        p.setPen(QPen(hasKeyboardFocus() ? k.primary : MobileKitStyle::withOpacity(QColor(Qt::gray), 0.3), 1));
    // Half the pen's width, so the ring's outer edge meets the circle's edge.
    const double inset = _marked ? 1 : 0.5;
    p.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    if (none)
        MobileKitStyle::drawIcon(p, circle, QStringLiteral("block"), 16, MobileKitStyle::withOpacity(Qt::gray, 0.5));
    else if (_marked)
        MobileKitStyle::drawIcon(p, circle, QStringLiteral("check"), 16, contrastColor(_argb));
}

} // namespace tavrio::mobile
