/*
 * Draws a rounded input field around the stock QLineEdit painting. The constructor turns the
 * options into widget settings, restyle sets font and palette, and paintEvent works in three
 * layers: translucent fill, the line edit's own text and cursor, then outline and icon on top.
 */
#include "app/view/mobile/user/kit/mobile_account_field.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

// The options are moved into the member, so the body must read _options and not the emptied
// parameter.
MobileAccountField::MobileAccountField(Options options, QWidget *parent)
    : QLineEdit(parent), _options(std::move(options))
{
    setFrame(false);
    setFixedHeight(kHeight);
    setPlaceholderText(_options.hint);
    setAccessibleName(_options.label);
    if (_options.obscured)
        setEchoMode(QLineEdit::Password);
    if (_options.centred)
        setAlignment(Qt::AlignCenter);
    // The icon is drawn from x = 12 to 34, so a left margin of 44 leaves a gap of 10 before the
    // text.
    setTextMargins(_options.icon.isEmpty() ? 14 : 44, 0, 14, 0);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    restyle();
}

void MobileAccountField::restyle()
{
    const MobileKitStyle k = MobileKitStyle::current();
    QFont f = MobileKitStyle::font(15);
    if (_options.centred)
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    setFont(f);
    QPalette palette = this->palette();
    // With an opaque base the line edit would paint over the rounded fill laid beneath it.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, k.onSurface);
    palette.setColor(QPalette::PlaceholderText, MobileKitStyle::withOpacity(k.onSurface, 0.45));
    setPalette(palette);
}

void MobileAccountField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange)
        update();
}

void MobileAccountField::paintEvent(QPaintEvent *event)
{
    const MobileKitStyle k = MobileKitStyle::current();
    {
        // The inner scope ends this painter before QLineEdit::paintEvent opens its own, as a
        // widget takes one active painter at a time.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), _options.radius, _options.radius);
        p.fillPath(box, MobileKitStyle::withOpacity(k.surface, 0.7));
    }
    QLineEdit::paintEvent(event);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = hasFocus();
    const double width = focused ? 2 : 1;
    QPainterPath box;
    // The path is the middle of the stroke, so the inset grows with the width: 1 for a line of 1
    // and 1.5 for a line of 2. The outer edge stays 0.5 inside the widget either way.
    box.addRoundedRect(QRectF(rect()).adjusted(width / 2 + 0.5, width / 2 + 0.5, -width / 2 - 0.5, -width / 2 - 0.5),
                       _options.radius, _options.radius);
    p.strokePath(box, QPen(focused ? k.primary : k.outlineVariant, width));
    if (!_options.icon.isEmpty())
        MobileKitStyle::drawIcon(p, QRectF(12, 0, 22, height()), _options.icon, 20,
                                 focused ? k.primary : MobileKitStyle::withOpacity(k.onSurface, 0.6));
}

} // namespace tavrio
