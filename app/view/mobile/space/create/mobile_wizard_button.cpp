/*
 * Paints a wizard button in four kinds that differ in fill, ink, border and height. The
 * constructor fixes the height by kind, the size hints measure the label with the same font that
 * paintEvent() draws with, and painting goes from box to border to centred icon and label.
 */
#include "app/view/mobile/space/create/mobile_wizard_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kIcon = 18;
constexpr int kGap = 6;

// Shared by sizeHint() and paintEvent(), so the measured width matches the drawn text.
QFont labelFont()
{
    return MobileKitStyle::font(14, QFont::DemiBold);
}
} // namespace

MobileWizardButton::MobileWizardButton(const QString &icon, const QString &text, Kind kind, QWidget *parent)
    : DesktopPressable(text, parent), _icon(icon), _kind(kind)
{
    setCursor(Qt::PointingHandCursor);
    // Tonal and text buttons are 36 high, filled and outlined ones 46.
    setFixedHeight(kind == Kind::tonal || kind == Kind::text ? 36 : 46);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize MobileWizardButton::sizeHint() const
{
    const int icon = _icon.isEmpty() ? 0 : kIcon + kGap;
    // The 32 is spare width around the content: a 56 wide label with an icon asks for 56 + 24 + 32
    // = 112, without one for 88.
    return {QFontMetrics(labelFont()).horizontalAdvance(text()) + icon + 32, height()};
}

QSize MobileWizardButton::minimumSizeHint() const
{
    // Lets a layout squeeze the button below its label's width; paintEvent() then shortens the
    // text with an ellipsis.
    return {48, height()};
}

void MobileWizardButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before any drawing, so box, border, icon and label all fade together.
    if (!isEnabled())
        p.setOpacity(0.38);
    QPainterPath box;
    // 18 is half the tonal height of 36, which gives fully rounded ends.
    const double radius = _kind == Kind::tonal ? 18 : 12;
    // The half pixel inset centres a 1 wide border on whole pixels and keeps it inside the widget.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // A disabled button uses a default state, so it shows no hover or press colour.
    const ControlState state = isEnabled() ? controlState() : ControlState{};
    QColor ink = k.primary;
    switch (_kind) {
    case Kind::filled:
        p.fillPath(box, !isEnabled()    ? k.onSurface
                        : state.pressed ? k.primary.darker(112)
                        : state.hovered ? k.primary.lighter(106)
                                        : k.primary);
        ink = isEnabled() ? k.onPrimary : k.surface;
        break;
    case Kind::tonal:
        p.fillPath(box, state.pressed ? k.primaryContainer.darker(108) : k.primaryContainer);
        ink = isEnabled() ? k.primary : k.onSurface;
        break;
    case Kind::text:
    case Kind::outlined:
        if (state.hovered || state.pressed)
            p.fillPath(box, MobileKitStyle::withOpacity(k.primary, 0.08));
        ink = isEnabled() ? k.primary : k.onSurface;
        break;
    }
    if (_kind == Kind::outlined || hasKeyboardFocus()) {
        p.setPen(QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, hasKeyboardFocus() ? 2 : 1));
        p.drawPath(box);
    }
    const QFont font = labelFont();
    const QString label = QFontMetrics(font).elidedText(text(), Qt::ElideRight, width() - 16);
    const int textWidth = QFontMetrics(font).horizontalAdvance(label);
    const int iconWidth = _icon.isEmpty() ? 0 : kIcon + kGap;
    // Icon and label are centred as one block: at width 200 with a 24 icon part and 56 of text,
    // the block starts at 60 and the text at 84.
    const double left = (width() - (iconWidth + textWidth)) / 2.0;
    if (!_icon.isEmpty())
        MobileKitStyle::drawIcon(p, QRectF(left, 0, kIcon, height()), _icon, kIcon, ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(left + iconWidth, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

} // namespace tavrio
