/*
 * Paints a small round icon button and runs a callback when it is clicked. The constructor ties
 * the enabled state to the callback, and painting reads that state to choose between the normal
 * and the faint look.
 */
#include "app/view/mobile/doc/tree/mobile_doc_tree_icon_action.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileDocTreeIconAction::MobileDocTreeIconAction(const QString &icon, const QString &label,
                                                 std::function<void()> callback, std::optional<QColor> colour,
                                                 QWidget *parent)
    : DesktopPressable(label, parent), _icon(icon), _colour(std::move(colour))
{
    setFixedSize(30, 30);
    setToolTip(label);
    // Must run before the callback is moved into the connection below, as a moved-from function no
    // longer tells whether one was given.
    setEnabled(bool(callback));
    if (callback)
        connect(this, &QAbstractButton::clicked, this, [callback = std::move(callback)] { callback(); });
}

void MobileDocTreeIconAction::setIcon(const QString &icon)
{
    _icon = icon;
    update();
}

void MobileDocTreeIconAction::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    if (isEnabled() && state.interacting()) {
        QPainterPath circle;
        // One pixel off each side leaves a 28 px circle in the 30 px box.
        circle.addEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.fillPath(circle, MobileKitStyle::withOpacity(k.onSurface, state.pressed ? 0.12 : 0.08));
    }
    // A custom colour applies just while enabled.
    const QColor colour = isEnabled() ? _colour.value_or(k.onSurfaceVariant)
                                      : MobileKitStyle::withOpacity(k.onSurfaceVariant, 0.38);
    MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, 18, colour);
}

} // namespace tavrio
