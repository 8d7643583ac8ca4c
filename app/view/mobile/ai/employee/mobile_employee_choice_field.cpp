/*
 * Replaces the combo box's own painting with the form's look, while selection and the popup list
 * stay with QComboBox. restyle() sets the font and palette, and paintEvent() reads the kit colours
 * afresh. The popup overrides keep `_open` in step with the list, and that flag, along with focus,
 * decides the outline and icon colours.
 */
#include "app/view/mobile/ai/employee/mobile_employee_choice_field.h"

#include "app/theme/theme_notifier.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
// Text starts here even without an icon, so fields with and without one line up.
constexpr double kTextLeft = 44;
constexpr double kArrowWidth = 36;
} // namespace

MobileEmployeeChoiceField::MobileEmployeeChoiceField(Options options, QWidget *parent)
    : QComboBox(parent), _options(std::move(options))
{
    setAccessibleName(_options.label);
    setPlaceholderText(_options.hint);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    restyle();
    // The direct call above styles the field at once; this one hands the same step over for theme
    // changes.
    followTheme(this, [this] { restyle(); });
}

void MobileEmployeeChoiceField::restyle()
{
    const MobileKitStyle k = MobileKitStyle::current();
    setFont(MobileKitStyle::font(15));
    // The open list takes the kit's surface and text, so no platform colour
    // shows in dark mode.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, k.surface);
    palette.setColor(QPalette::Window, k.surface);
    palette.setColor(QPalette::Text, k.onSurface);
    palette.setColor(QPalette::WindowText, k.onSurface);
    palette.setColor(QPalette::ButtonText, k.onSurface);
    palette.setColor(QPalette::Highlight, MobileKitStyle::withOpacity(k.primary, 0.2));
    palette.setColor(QPalette::HighlightedText, k.onSurface);
    setPalette(palette);
    // The list is a separate widget, so it is given the palette directly too.
    if (view())
        view()->setPalette(palette);
    update();
}

QString MobileEmployeeChoiceField::shownText() const
{
    return showsHint() ? _options.hint : currentText();
}

void MobileEmployeeChoiceField::showPopup()
{
    // Set before the base class opens the list, so a repaint during opening already shows the
    // upward arrow.
    _open = true;
    update();
    QComboBox::showPopup();
}

void MobileEmployeeChoiceField::hidePopup()
{
    // The base class closes the list first; the repaint after the flag is cleared then brings back
    // the closed look.
    QComboBox::hidePopup();
    _open = false;
    update();
}

void MobileEmployeeChoiceField::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const bool active = hasFocus() || _open;
    const double width = active ? 2 : 1;
    QPainterPath fill;
    fill.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), _options.radius, _options.radius);
    p.fillPath(fill, MobileKitStyle::withOpacity(k.surface, 0.7));
    QPainterPath outline;
    // A stroke straddles its path, so the inset grows with the width: 1 for a thin line, 1.5 for a
    // thick one. The outer edge stays 0.5 from the border, and the thickening goes inwards.
    const double inset = width / 2 + 0.5;
    outline.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), _options.radius, _options.radius);
    p.strokePath(outline, QPen(active ? k.primary : k.outlineVariant, width));
    const QColor iconColour = active ? k.primary : MobileKitStyle::withOpacity(k.onSurface, 0.6);
    if (!_options.icon.isEmpty())
        MobileKitStyle::drawIcon(p, QRectF(12, 0, 22, height()), _options.icon, 20, iconColour);
    // A field 200 wide leaves 120 for text. Below 80 the difference would be negative, so it is
    // held at 0.
    const QRectF textBox(kTextLeft, 0, qMax(0.0, this->width() - kTextLeft - kArrowWidth), height());
    p.setFont(font());
    p.setPen(showsHint() ? MobileKitStyle::withOpacity(k.onSurface, 0.45) : k.onSurface);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(shownText(), Qt::ElideRight, int(textBox.width())));
    // The 24-wide arrow box begins 36 from the right edge, which leaves a margin of 12.
    MobileKitStyle::drawIcon(p, QRectF(this->width() - kArrowWidth, 0, 24, height()),
                             _open ? QStringLiteral("arrow_drop_up") : QStringLiteral("arrow_drop_down"), 24,
                             MobileKitStyle::withOpacity(k.onSurface, 0.6));
}

} // namespace tavrio
