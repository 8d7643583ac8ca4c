/*
 * Paints a flat text button whose size follows from its text and font, with a rounded tint behind
 * the text during interaction or keyboard focus.
 */
#include "app/view/mobile/search/mobile_text_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileTextButton::MobileTextButton(const QString &text, double pixels, std::optional<QColor> colour, QWidget *parent)
    : DesktopPressable(text, parent), _font(MobileKitStyle::font(pixels, QFont::Medium)), _colour(std::move(colour))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MobileTextButton::sizeHint() const
{
    const QFontMetrics m(_font);
    // Leaves 12 pixels on either side and at least 36 in height: a text of 28 by 17 gives 52 × 36,
    // as 17 + 12 is just 29.
    return {m.horizontalAdvance(text()) + 24, qMax(36, m.height() + 12)};
}

void MobileTextButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ControlState state = controlState();
    // The disabled ink wins even over a given colour. Without one, the primary colour is taken
    // from the current style at each paint.
    const QColor colour = state.disabled ? k.disabledInk() : _colour.value_or(k.primary);
    if (state.interacting() || hasKeyboardFocus()) {
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 18, 18);
        p.fillPath(box, MobileKitStyle::withOpacity(colour, state.pressed ? 0.16 : 0.08));
    }
    p.setFont(_font);
    p.setPen(colour);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
