/*
 * Draws an outlined button with a glyph and a label centred as one group. The size hint and the
 * painting use the same font and the same 18 pixel glyph with a 6 pixel gap, so these numbers must
 * change together.
 */
#include "app/view/desktop/search/link_set_detail/link_outlined_button.h"

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

LinkOutlinedButton::LinkOutlinedButton(QString glyph, const QString &text, QWidget *parent)
    : DesktopPressable(text, parent), _glyph(std::move(glyph))
{
    setCursor(Qt::PointingHandCursor);
    // The button stretches to the width its layout gives it, while its height stays at the hint's
    // 36.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LinkOutlinedButton::sizeHint() const
{
    const QFontMetrics fm(DesktopLayoutTokens::current().font(13, QFont::Medium));
    // A label 50 pixels wide asks for 50 + 18 + 6 + 32 = 106.
    return {fm.horizontalAdvance(text()) + 18 + 6 + 32, 36};
}

void LinkOutlinedButton::paintEvent(QPaintEvent *)
{
    const auto &t = DesktopLayoutTokens::current();
    const ControlState state = controlState();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = isEnabled() ? t.primaryColor() : t.faintColor();
    // Pressed wins over hovered; keyboard focus gets the same tint as hovering.
    p.setBrush(state.pressed                         ? t.primarySoft(0.16)
               : state.hovered || hasKeyboardFocus() ? t.primarySoft(0.08)
                                                     : QColor(0, 0, 0, 0));
    p.setPen(QPen(hasKeyboardFocus() ? accent : t.primarySoft(0.45), hasKeyboardFocus() ? 2 : 1));
    // Half a pixel inwards puts a one pixel line on whole pixels and keeps it inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRoundedRect(box, 8, 8);
    const QFont font = t.font(13, QFont::Medium);
    const QFontMetrics fm(font);
    const int contentWidth = 18 + 6 + fm.horizontalAdvance(text());
    // At width 106 and a 50 pixel label the group is 74 wide and starts at 16. At width 60 the sum
    // would be negative, so it starts at 8 and the label is elided to 60 - 8 - 28 = 24 pixels.
    const int left = std::max(8, (width() - contentWidth) / 2);
    desktop_kit::drawGlyph(p, QRectF(left, (height() - 18) / 2.0, 18, 18), _glyph, 18, accent);
    p.setFont(font);
    p.setPen(accent);
    p.drawText(QRect(left + 24, 0, width() - left - 24, height()), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(text(), Qt::ElideRight, width() - left - 28));
}

} // namespace tavrio
