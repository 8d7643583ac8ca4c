#include "app/view/mobile/main/mobile_nav_item_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
QFont labelFont()
{
    return MobileKitStyle::font(10, QFont::DemiBold);
}
} // namespace

MobileNavItemButton::MobileNavItemButton(const QString &icon, const QString &label, QWidget *parent)
    : DesktopPressable(label, parent), _icon(icon)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MobileNavItemButton::setSelected(bool selected)
{
    _selected = selected;
    update();
}

void MobileNavItemButton::setBadge(bool badge)
{
    _badge = badge;
    update();
}

QSize MobileNavItemButton::sizeHint() const
{
    return {60, 6 + 22 + 1 + int(QFontMetrics(labelFont()).height() * 1.2) + 6};
}

void MobileNavItemButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    if (_selected)
        p.fillPath(box, k.primaryContainer);
    else if (controlState().interacting())
        p.fillPath(box, MobileKitStyle::withOpacity(k.onSurface, 0.06));
    const QColor colour = _selected ? k.primary : k.onSurfaceVariant;
    const QRectF icon(width() / 2.0 - 11, 6, 22, 22);
    MobileKitStyle::drawIcon(p, icon, _icon, 22, colour);
    if (_badge) {
        p.setPen(Qt::NoPen);
        p.setBrush(k.error);
        p.drawEllipse(QPointF(icon.right() - 1, icon.top() + 3), 4, 4);
    }
    p.setFont(labelFont());
    p.setPen(colour);
    p.drawText(QRectF(4, icon.bottom() + 1, width() - 8, height() - icon.bottom() - 7), Qt::AlignHCenter | Qt::AlignTop,
               text());
}

} // namespace tavrio
