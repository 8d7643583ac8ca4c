/*
 * Paints a small tag whose two looks depend on a flag set at construction; there is no setter, so
 * showing another state takes a new chip. Its size is fixed to the hint, which is measured with
 * the same font that paints the text.
 */
#include "app/view/mobile/widgets/mobile_drawer/mobile_tag_chip.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
QFont chipFont()
{
    return MobileKitStyle::font(12);
}
} // namespace

MobileTagChip::MobileTagChip(const QString &tag, bool selected, QWidget *parent)
    : DesktopPressable(tag, parent), _selected(selected)
{
    // The selection lives in _selected, not in the button's checked state, so a click alone
    // doesn't change the look.
    setCheckable(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor MobileTagChip::fillColour() const
{
    const MobileKitStyle k = MobileKitStyle::current();
    return _selected ? k.secondaryContainer : MobileKitStyle::withOpacity(k.surfaceContainerHighest, 0.5);
}

QColor MobileTagChip::textColour() const
{
    const MobileKitStyle k = MobileKitStyle::current();
    return _selected ? k.onSecondaryContainer : k.onSurface;
}

QSize MobileTagChip::sizeHint() const
{
    const QFontMetrics m(chipFont());
    // A 30-pixel text that is 15 high gives a chip of 54 × 27.
    return {12 + m.horizontalAdvance(text()) + 12, 6 + m.height() + 6};
}

void MobileTagChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(path, fillColour());
    if (controlState().interacting())
        p.fillPath(path, MobileKitStyle::withOpacity(MobileKitStyle::current().onSurface, 0.06));
    p.setFont(chipFont());
    p.setPen(textColour());
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
