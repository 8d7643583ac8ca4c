/*
 * Turns an asset path into an icon-font glyph and paints it centred at a fixed size. The static
 * paint also serves other widgets, so it restores the painter it is lent.
 */
#include "app/view/mobile/doc/folder/doc_svg_icon.h"

#include <QFileInfo>
#include <QPainter>

namespace tavrio {

DocSvgIcon::DocSvgIcon(QString asset, int size, MobileRole colour, QWidget *parent)
    : QWidget(parent), _asset(std::move(asset)), _colour(colour)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString DocSvgIcon::glyphOf(const QString &asset, bool *mirrored)
{
    // Folder and last suffix go: assets/icons/doc/panel-left.svg gives panel-left.
    const QString name = QFileInfo(asset).completeBaseName();
    if (mirrored)
        *mirrored = name == QLatin1String("panel-left");
    if (name == QLatin1String("panel-left"))
        return QStringLiteral("view_sidebar");
    // Other asset names follow the glyph names with '-' for '_'.
    return QString(name).replace(QLatin1Char('-'), QLatin1Char('_'));
}

void DocSvgIcon::paint(QPainter &painter, const QRectF &box, const QString &asset, const QColor &colour)
{
    bool mirrored = false;
    const QString glyph = glyphOf(asset, &mirrored);
    // A 38 × 38 box has its centre at 19, so the glyph spans 9 to 29.
    const QRectF drawn(box.center() - QPointF(kDrawn / 2.0, kDrawn / 2.0), QSizeF(kDrawn, kDrawn));
    painter.save();
    if (mirrored) {
        // Flips about the glyph's own centre; scaling alone would move it across the origin.
        painter.translate(drawn.center());
        painter.scale(-1, 1);
        painter.translate(-drawn.center());
    }
    MobileKitStyle::drawIcon(painter, drawn, glyph, kDrawn, colour);
    painter.restore();
}

void DocSvgIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QRectF(rect()), _asset, _colour.resolve());
}

} // namespace tavrio
