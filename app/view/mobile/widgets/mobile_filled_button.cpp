/*
 * Paints a button from two colour roles, resolved at each paint, so that it follows the theme. The
 * enabled state decides first: a disabled button takes grey fill and ink and shows no hover, press
 * or focus tint. Size hint and painting measure the label with the same font and must reserve the
 * same room for the icon.
 */
#include "app/view/mobile/widgets/mobile_filled_button.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
QFont labelFont()
{
    return MobileKitStyle::font(15, QFont::DemiBold);
}
} // namespace

MobileFilledButton::MobileFilledButton(const QString &text, MobileRole fill, MobileRole label, QWidget *parent)
    : DesktopPressable(text, parent), _fill(fill), _label(label)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MobileFilledButton::setLeadingIcon(const QString &icon)
{
    _icon = icon;
    // The icon changes the size hint, so the layout has to ask for it again; a repaint alone would
    // keep the old width.
    updateGeometry();
    update();
}

QSize MobileFilledButton::sizeHint() const
{
    // A label 60 wide asks for 100, or 124 with an icon: 18 for the glyph and 6 for the gap.
    return {QFontMetrics(labelFont()).horizontalAdvance(text()) + 40 + (_icon.isEmpty() ? 0 : 24), 44};
}

void MobileFilledButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const bool on = isEnabled();
    p.fillPath(box, on ? _fill.resolve() : MobileKitStyle::withOpacity(k.onSurface, 0.12));
    const ControlState state = controlState();
    // The tint uses the label's colour, so it contrasts with whichever fill was chosen.
    if (on && (state.interacting() || hasKeyboardFocus()))
        p.fillPath(box, MobileKitStyle::withOpacity(_label.resolve(), state.pressed ? 0.16 : 0.08));
    const QColor ink = on ? _label.resolve() : k.disabledInk();
    QRect textBox = rect();
    if (!_icon.isEmpty()) {
        const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(text());
        // Icon, gap and label are centred as one group: at width 200 with a 60-wide label the icon
        // starts at 58 and the text at 82, ending at 142, which leaves 58 on both sides.
        const int left = (width() - textWidth - 24) / 2;
        MobileKitStyle::drawIcon(p, QRectF(left, 0, 18, height()), _icon, 18, ink);
        textBox = QRect(left + 24, 0, textWidth, height());
    }
    p.setFont(labelFont());
    p.setPen(ink);
    p.drawText(textBox, Qt::AlignCenter, text());
}

} // namespace tavrio
