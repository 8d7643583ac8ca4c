/*
 * Paints a single icon and looks its colour up at each paint, not once at construction.
 */
#include "app/view/mobile/user/kit/mobile_glyph.h"

#include <QPainter>

namespace tavrio {

MobileGlyph::MobileGlyph(const QString &icon, int pixels, MobileRole colour, int box, QWidget *parent)
    : QWidget(parent), _icon(icon), _pixels(pixels), _colour(colour)
{
    // Without a box the widget is as large as the icon; 24 pixels with a box of 40 gives a 40 by
    // 40 widget.
    setFixedSize(box > 0 ? box : pixels, box > 0 ? box : pixels);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MobileGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, _pixels, _colour.resolve());
}

} // namespace tavrio
