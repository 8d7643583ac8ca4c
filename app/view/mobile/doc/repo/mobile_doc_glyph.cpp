/*
 * Draws one icon in a fixed square 4 pixels larger than the icon, so 22 gives 26 by 26, and
 * resolves its colour role at each repaint.
 */
#include "app/view/mobile/doc/repo/mobile_doc_glyph.h"

#include <QPainter>

namespace tavrio {

MobileDocGlyph::MobileDocGlyph(const QString &icon, int pixels, MobileRole colour, QWidget *parent)
    : QWidget(parent), _icon(icon), _pixels(pixels), _colour(colour)
{
    setFixedSize(pixels + 4, pixels + 4);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MobileDocGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    MobileKitStyle::drawIcon(p, QRectF(rect()), _icon, _pixels, _colour.resolve());
}

} // namespace tavrio
