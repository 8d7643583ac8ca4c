/*
 * Paints a short label centred on a rounded fill and sizes itself to that label.
 */
#include "app/view/desktop/task/detail/info/tint_chip.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {
constexpr int kPadH = 10;
constexpr int kPadV = 4;
constexpr int kRadius = 6;
} // namespace

TintChip::TintChip(const QString &text, QColor textColour, QColor fill, const QFont &font, QWidget *parent)
    : QWidget(parent)
{
    setFont(font);
    setLook(text, textColour, fill);
}

// A new text can change the size hint, so the layout is told as well as the painter; update()
// alone would leave the old width.
void TintChip::setLook(const QString &text, QColor textColour, QColor fill)
{
    _text = text;
    _textColour = std::move(textColour);
    _fill = std::move(fill);
    setAccessibleName(text);
    updateGeometry();
    update();
}

// Text plus padding on both sides: a label 40 wide and 16 high asks for 60 by 24.
QSize TintChip::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(_text) + 2 * kPadH, metrics.height() + 2 * kPadV};
}

void TintChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(_fill);
    p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.setPen(_textColour);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, _text);
}

} // namespace tavrio
