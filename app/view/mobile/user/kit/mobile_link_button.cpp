/*
 * Paints a link as bare text and sizes the widget to fit it.
 */
#include "app/view/mobile/user/kit/mobile_link_button.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

MobileLinkButton::MobileLinkButton(const QString &text, MobileRole colour, double pixels, QWidget *parent)
    : DesktopPressable(text, parent), _colour(colour), _pixels(pixels)
{
    setCursor(Qt::PointingHandCursor);
    // The fixed policy makes layouts keep to sizeHint, so a link does not stretch across its row.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MobileLinkButton::sizeHint() const
{
    // Must be the same font as in paintEvent, or the text could be cut off; the extra 4 and 8
    // pixels leave a margin around it.
    const QFontMetrics metrics(MobileKitStyle::font(_pixels, QFont::Medium));
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 8};
}

void MobileLinkButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QFont font = MobileKitStyle::font(_pixels, QFont::Medium);
    const ControlState state = controlState();
    font.setUnderline(state.hovered || hasKeyboardFocus());
    p.setFont(font);
    p.setPen(state.disabled ? MobileKitStyle::current().disabledInk() : _colour.resolve());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
