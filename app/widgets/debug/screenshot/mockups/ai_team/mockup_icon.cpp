/*
 * Paints one named glyph through the shared desktop glyph drawing, in a widget of fixed size.
 */
#include "app/widgets/debug/screenshot/mockups/ai_team/mockup_icon.h"

#include "app/widgets/desktop/desktop_kit_style.h"

#include <QPainter>

namespace tavrio {

MockupIcon::MockupIcon(QString glyph, int pixels, QColor colour, int box, QWidget *parent)
    : QWidget(parent), _glyph(std::move(glyph)), _pixels(pixels), _colour(std::move(colour))
{
    // A box of 0 or less falls back to the glyph size: 22 pixels with no box gives a 22 by 22
    // widget.
    setFixedSize(box > 0 ? box : pixels, box > 0 ? box : pixels);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MockupIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    desktop_kit::drawGlyph(p, QRectF(rect()), _glyph, _pixels, _colour);
}

} // namespace tavrio
