#include "app/view/desktop/import_export/import_box.h"

#include "app/theme/desktop_layout_tokens.h"
#include "app/widgets/desktop/desktop_kit_style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

ImportBox::ImportBox(Look look, QWidget *parent) : QWidget(parent), _look(std::move(look)) {}

void ImportBox::setLook(Look look)
{
    _look = std::move(look);
    update();
}

void ImportBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Only an outline needs the half-pixel inset; a one-pixel divider has none.
    const bool outlined = _look.outline.alpha() > 0;
    const QRectF box = outlined ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    p.setPen(outlined ? QPen(_look.outline, 1) : Qt::NoPen);
    p.setBrush(_look.fill);
    p.drawRoundedRect(box, _look.radius, _look.radius);
}

ImportGlyph::ImportGlyph(QString glyph, int pixels, QColor colour, QWidget *parent)
    : QWidget(parent), _glyph(std::move(glyph)), _pixels(pixels), _colour(colour)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImportGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    desktop_kit::drawGlyph(p, QRectF(rect()), _glyph, _pixels, _colour);
}

QLabel *importLabel(const QString &text, int px, QFont::Weight weight, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(DesktopLayoutTokens::current().font(px, weight));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace tavrio
