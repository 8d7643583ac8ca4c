/*
 * Fills a widget fixed at one pixel high with the divider colour, read from the style at each
 * repaint.
 */
#include "app/view/mobile/ai/chat/popup/chat_popup_divider.h"

#include "app/view/mobile/ai/chat/popup/chat_popup_style.h"

#include <QPainter>

namespace tavrio {

ChatPopupDivider::ChatPopupDivider(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChatPopupDivider::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ChatPopupStyle::divider());
}

} // namespace tavrio
