/*
 * Draws the named glyph centred in a px-square box on a pixmap with twice the pixels, so it stays
 * sharp on dense screens while painting uses logical coordinates.
 */
#include "app/view/desktop/ai/employee/employee_tab/permission/field_glyph_icon.h"

#include <QPainter>
#include <QPixmap>

namespace tavrio {

QIcon fieldGlyphIcon(const QString &name, int px, const QColor &colour)
{
    QPixmap pixmap(px * 2, px * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont font(QStringLiteral("Material Icons"));
    font.setPixelSize(px);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(QRect(0, 0, px, px), Qt::AlignCenter, name);
    return QIcon(pixmap);
}

} // namespace tavrio
