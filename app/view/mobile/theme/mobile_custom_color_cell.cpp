/*
 * Paints a custom colour as a cell with its label and code on the left and a sample circle on the
 * right. The colour is fixed at construction; hover, press and keyboard focus alter just the
 * background and border.
 */
#include "app/view/mobile/theme/mobile_custom_color_cell.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileCustomColorCell::MobileCustomColorCell(const QString &key, const QString &label, const ArgbColor &color,
                                             QWidget *parent)
    : DesktopPressable(label, parent), _key(key), _label(label), _color(color)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(54);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Gives assistive tools the code that is otherwise just painted.
    setAccessibleDescription(code());
}

void MobileCustomColorCell::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const ControlState state = controlState();
    p.fillPath(box, state.hovered || state.pressed ? MobileKitStyle::withOpacity(k.onSurface, 0.05) : k.surface);
    p.setPen(QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, 1));
    p.drawPath(box);
    // Ten pixels from the right edge and, in the 54 px height, ten from the top.
    const QRectF circle(width() - 10 - 34, (height() - 34) / 2.0, 34, 34);
    p.setPen(QPen(k.outlineVariant, 1));
    p.setBrush(QColor::fromRgba(_color.argb()));
    p.drawEllipse(circle);
    // Ends 6 px before the circle: at a width of 200 the circle starts at 156 and the texts span
    // 10 to 150. Label and code share this box, one aligned to its top and one to its bottom.
    const QRectF texts(10, 8, circle.left() - 16, height() - 16);
    p.setPen(k.onSurface);
    p.setFont(MobileKitStyle::font(13, QFont::DemiBold));
    p.drawText(texts, Qt::AlignLeft | Qt::AlignTop, _label);
    p.setPen(k.onSurfaceVariant);
    p.setFont(MobileKitStyle::font(12));
    p.drawText(texts, Qt::AlignLeft | Qt::AlignBottom, code());
}

} // namespace tavrio
