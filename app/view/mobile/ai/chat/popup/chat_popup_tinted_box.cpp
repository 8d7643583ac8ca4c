/*
 * Paints a rounded, outlined background behind whatever the caller adds to its padded layout. The
 * colours are looked up on every paint, so a repaint is enough to pick up a change of theme.
 */
#include "app/view/mobile/ai/chat/popup/chat_popup_tinted_box.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_style.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

ChatPopupTintedBox::ChatPopupTintedBox(std::optional<MobileRole> tint, QWidget *parent)
    : QWidget(parent), _tint(std::move(tint)), _content(new QVBoxLayout(this))
{
    _content->setContentsMargins(14, 12, 14, 12);
    _content->setSpacing(6);
}

void ChatPopupTintedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a pixel in on each side puts the 1 px outline on pixel centres and inside the widget:
    // 100 by 40 gives edges at 0.5, 99.5 and 0.5, 39.5.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (_tint) {
        const QColor tint = _tint->resolve();
        p.fillPath(box, MobileKitStyle::withOpacity(tint, ChatPopupStyle::isDark() ? 0.12 : 0.07));
        p.setPen(QPen(MobileKitStyle::withOpacity(tint, ChatPopupStyle::isDark() ? 0.28 : 0.20), 1));
    } else {
        p.fillPath(box, ChatPopupStyle::itemSurface());
        p.setPen(QPen(ChatPopupStyle::border(), 1));
    }
    p.drawPath(box);
}

} // namespace tavrio
