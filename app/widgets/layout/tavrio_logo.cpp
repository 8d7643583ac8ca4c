#include "app/widgets/layout/tavrio_logo.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
// The product's name as people read it; "tavrio" is only its folder and window id.
const QString kName = QStringLiteral("Tavrio");
} // namespace

TavrioLogo::TavrioLogo(int height, QWidget *parent) : QWidget(parent), _height(height)
{
    setFixedHeight(height);
    // The name is painted: assistive tools read it here.
    setAccessibleName(kName);
}

QSize TavrioLogo::sizeHint() const
{
    QFont font = this->font();
    font.setPixelSize(_height / 2);
    font.setBold(true);
    return {_height + _height / 4 + QFontMetrics(font).horizontalAdvance(kName), _height};
}

void TavrioLogo::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = palette().color(QPalette::Highlight);
    const QRectF tile(0, 0, _height, _height);
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawRoundedRect(tile, _height * 0.22, _height * 0.22);

    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(int(_height * 0.6));
    p.setFont(font);
    p.setPen(palette().color(QPalette::HighlightedText));
    p.drawText(tile, Qt::AlignCenter, QStringLiteral("T"));

    font.setPixelSize(_height / 2);
    p.setFont(font);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(QRectF(_height + _height / 4.0, 0, width() - _height, _height), Qt::AlignVCenter | Qt::AlignLeft, kName);
}

} // namespace tavrio
