/*
 * Draws one colour choice as a rounded square whose border shows the selection, with a dotted line
 * over it for keyboard focus. The colour and selection are fixed at construction.
 */
#include "app/view/mobile/note/export/note_export_swatch.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

NoteExportSwatch::NoteExportSwatch(const QColor &colour, bool selected, const QString &name, QWidget *parent)
    : DesktopPressable(name, parent), _colour(colour), _selected(selected)
{
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    setAccessibleDescription(colour.name(QColor::HexArgb));
}

void NoteExportSwatch::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = _selected ? 2.5 : 1.0;
    // A stroke is centred on its path, so half the border is taken off each side: 2.5 leaves a box
    // 29.5 wide and nothing is cut off.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    QPainterPath path;
    path.addRoundedRect(box, 8, 8);
    p.fillPath(path, _colour);
    p.strokePath(path, QPen(_selected ? k.primary : k.outlineVariant, border));
    if (hasKeyboardFocus())
        p.strokePath(path, QPen(MobileKitStyle::withOpacity(k.primary, 0.5), 1, Qt::DotLine));
}

} // namespace tavrio
