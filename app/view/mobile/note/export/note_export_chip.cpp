/*
 * Draws a pill-shaped choice button whose size and selection are settled in the constructor. A
 * change of selection therefore needs a new chip, which is how the page's syncChips() uses it.
 */
#include "app/view/mobile/note/export/note_export_chip.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
QFont chipFont(bool bold)
{
    return MobileKitStyle::font(13, bold ? QFont::Bold : QFont::Normal);
}
} // namespace

NoteExportChip::NoteExportChip(const QString &text, bool selected, QWidget *parent)
    : DesktopPressable(text, parent), _selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize NoteExportChip::sizeHint() const
{
    // Measured in bold even for an unselected chip, so the width stays the same when the selection
    // moves. The 28 leaves 14 on either side of the text.
    return {QFontMetrics(chipFont(true)).horizontalAdvance(text()) + 28, 34};
}

void NoteExportChip::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double border = _selected ? 2 : 1;
    QPainterPath path;
    // Insetting by half the border keeps the whole stroke inside the widget: a selected chip of
    // height 34 gets a box of 32 and a radius of 16.
    const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
    path.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(path, _selected ? k.primaryContainer : MobileKitStyle::withOpacity(k.surfaceContainerHighest, 0.5));
    p.strokePath(path, QPen(_selected ? k.primary : k.outlineVariant, border));
    // Laid over the fill and border but under the text, which keeps its full colour.
    if (hasKeyboardFocus() || controlState().interacting())
        p.fillPath(path, MobileKitStyle::withOpacity(k.onSurface, 0.06));
    p.setFont(chipFont(_selected));
    p.setPen(k.onSurface);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
