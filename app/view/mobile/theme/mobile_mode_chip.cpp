/*
 * Paints a chip whose current flag is fixed at construction, so showing another state takes a new
 * chip.
 */
#include "app/view/mobile/theme/mobile_mode_chip.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileModeChip::MobileModeChip(const QString &text, bool current, QWidget *parent)
    : DesktopPressable(text, parent), _current(current)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MobileModeChip::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const ControlState state = controlState();
    QColor fill = _current ? MobileKitStyle::withOpacity(k.primary, 0.14) : k.surface;
    // Hover or press replaces the surface fill instead of tinting it, so what lies behind the chip
    // shows through faintly; the current chip keeps its look.
    if (!_current && (state.hovered || state.pressed))
        fill = MobileKitStyle::withOpacity(k.onSurface, 0.05);
    p.fillPath(box, fill);
    // Keyboard focus borrows the current chip's border colour; the fill and the heavier text still
    // tell the two apart.
    p.setPen(QPen(_current || hasKeyboardFocus() ? k.primary : k.outlineVariant, 1));
    p.drawPath(box);
    p.setFont(MobileKitStyle::font(13, _current ? QFont::DemiBold : QFont::Normal));
    p.setPen(_current ? k.primary : k.onSurface);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
