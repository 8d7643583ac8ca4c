/*
 * Paints a rounded marker whose fill, border, icon and text all come from one colour. The size
 * hint and the painting use the same paddings and icon width, so a change to one needs the same
 * change in the other.
 */
#include "app/view/mobile/widgets/mobile_status_pill.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kIcon = 13;
constexpr int kGap = 4;
QFont pillFont()
{
    return MobileKitStyle::font(11, QFont::DemiBold);
}
} // namespace

MobileStatusPill::MobileStatusPill(const QString &label, std::optional<QColor> color, const QString &icon,
                                   QWidget *parent)
    : QWidget(parent), _label(label), _color(std::move(color)), _icon(icon)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor MobileStatusPill::colour() const
{
    // Without a colour of its own the pill asks the theme at each call, so it follows a theme
    // change at the next paint.
    return _color.value_or(MobileKitStyle::current().primary);
}

QSize MobileStatusPill::sizeHint() const
{
    const QFontMetrics m(pillFont());
    const int iconWidth = _icon.isEmpty() ? 0 : kIcon + kGap;
    // A label 20 wide and 15 high with an icon gives 8 + 17 + 20 + 8 = 53 by 4 + 15 + 4 = 23;
    // without the icon it is 36 wide.
    return {8 + iconWidth + m.horizontalAdvance(_label) + 8, 4 + qMax(m.height(), kIcon) + 4};
}

void MobileStatusPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = colour();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(path, MobileKitStyle::withOpacity(c, 0.12));
    p.setPen(QPen(MobileKitStyle::withOpacity(c, 0.28), 1));
    p.drawPath(path);
    int x = 8;
    if (!_icon.isEmpty()) {
        MobileKitStyle::drawIcon(p, QRectF(x, 0, kIcon, height()), _icon, kIcon, c);
        x += kIcon + kGap;
    }
    p.setFont(pillFont());
    p.setPen(c);
    p.drawText(QRect(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
}

} // namespace tavrio
