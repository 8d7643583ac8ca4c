/*
 * Paints a fixed-size pressable button in layers, from shadow to icon, with colours read from the
 * current style at each paint.
 */
#include "app/view/mobile/note/mobile_note_fab.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileNoteFab::MobileNoteFab(const QString &icon, const QString &name, QWidget *parent)
    : DesktopPressable(QString(), parent), _icon(icon)
{
    setAccessibleName(name);
    setToolTip(name);
    setFixedSize(kSize, kSize);
}

void MobileNoteFab::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset leaves room for the shadow inside the widget: the 52 box is filled from 2 to 50,
    // and the shadow, moved 1.5 down, ends at 51.5.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    QPainterPath path;
    path.addRoundedRect(box, 16, 16);
    p.fillPath(path.translated(0, 1.5), MobileKitStyle::withOpacity(k.shadow, 0.18));
    p.fillPath(path, k.primaryContainer);
    // The tint is translucent, so it has to go over the container fill and before the icon.
    if (controlState().interacting())
        p.fillPath(path, MobileKitStyle::withOpacity(k.primary, 0.1));
    if (hasKeyboardFocus()) {
        p.setPen(QPen(k.primary, 2));
        p.drawPath(path);
    }
    MobileKitStyle::drawIcon(p, box, _icon, 24, k.primary);
}

} // namespace tavrio
