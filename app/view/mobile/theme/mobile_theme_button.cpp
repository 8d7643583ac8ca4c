/*
 * Draws icon-and-text buttons in three kinds that share one content layout and differ in height,
 * background, border and ink. sizeHint and paintEvent measure the text with the same font, so the
 * hinted width fits what is drawn.
 */
#include "app/view/mobile/theme/mobile_theme_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kIcon = 18;
QFont labelFont()
{
    return MobileKitStyle::font(14, QFont::DemiBold);
}
} // namespace

MobileThemeButton::MobileThemeButton(const QString &icon, const QString &text, Kind kind, QWidget *parent)
    : DesktopPressable(text, parent), _icon(icon), _kind(kind)
{
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(kind == Kind::text ? 36 : 44);
    setSizePolicy(kind == Kind::text ? QSizePolicy::Maximum : QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Outlined buttons take the colour as well as text ones; filled ones ignore it. An invalid colour
// brings primary back.
void MobileThemeButton::setTextColour(const QColor &colour)
{
    _textColour = colour;
    update();
}

QSize MobileThemeButton::sizeHint() const
{
    // Icon, gap and 14 px on each side: a 60 px label gives 60 + 18 + 6 + 28 = 112.
    return {QFontMetrics(labelFont()).horizontalAdvance(text()) + kIcon + 6 + 28, height()};
}

void MobileThemeButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    const ControlState state = controlState();
    QColor ink = _textColour.isValid() ? _textColour : k.primary;
    if (_kind == Kind::filled) {
        p.fillPath(box, state.pressed ? k.primary.darker(112) : state.hovered ? k.primary.lighter(106) : k.primary);
        ink = k.onPrimary;
    } else if (state.hovered || state.pressed) {
        p.fillPath(box, MobileKitStyle::withOpacity(ink, 0.08));
    }
    if (_kind == Kind::outlined || hasKeyboardFocus()) {
        // Focus widens the border to 2 px in primary and gives one to filled and text buttons,
        // which otherwise have none.
        p.setPen(QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, hasKeyboardFocus() ? 2 : 1));
        p.drawPath(box);
    }
    const QFont font = labelFont();
    const int textWidth = QFontMetrics(font).horizontalAdvance(text());
    // Centres icon, gap and label as one block: a 60 px label in a 200 px button starts at (200 -
    // 84) / 2 = 58.
    const double left = (width() - (kIcon + 6 + textWidth)) / 2.0;
    MobileKitStyle::drawIcon(p, QRectF(left, 0, kIcon, height()), _icon, kIcon, ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(left + kIcon + 6, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tavrio
