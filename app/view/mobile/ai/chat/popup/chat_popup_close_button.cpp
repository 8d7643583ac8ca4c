/*
 * Paints a 30 by 30 rounded box in layers: item surface, a tint while hovered or pressed, the
 * outline, then the cross. Handling the press itself is left to DesktopPressable.
 */
#include "app/view/mobile/ai/chat/popup/chat_popup_close_button.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_style.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ChatPopupCloseButton::ChatPopupCloseButton(QWidget *parent) : DesktopPressable(kName, parent)
{
    setToolTip(kName);
    setFixedSize(sizeHint());
}

void ChatPopupCloseButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // The half-pixel inset keeps the one-pixel outline, which straddles the path, inside the
    // widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(box, ChatPopupStyle::itemSurface());
    const ControlState state = controlState();
    if (state.interacting())
        p.fillPath(box, MobileKitStyle::withOpacity(k.onSurface, state.pressed ? 0.08 : 0.04));
    p.setPen(QPen(hasKeyboardFocus() ? k.primary : ChatPopupStyle::border(), 1));
    p.drawPath(box);
    MobileKitStyle::drawIcon(p, QRectF(rect()), QStringLiteral("close"), 18, k.onSurfaceVariant);
}

} // namespace tavrio
