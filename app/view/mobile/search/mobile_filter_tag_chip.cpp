/*
 * Draws a pill-shaped tag chip and sizes it to its text. The selected state is set once in the
 * constructor and decides the font weight, the width and the colours, so measuring and painting
 * have to agree on it.
 */
#include "app/view/mobile/search/mobile_filter_tag_chip.h"

#include "app/view/mobile/search/mobile_search_look.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileFilterTagChip::MobileFilterTagChip(const QString &tag, bool selected, QWidget *parent)
    : DesktopPressable(tag, parent), _selected(selected)
{
    setCursor(Qt::PointingHandCursor);
    // The size is taken once, after the base has the text and `_selected` is set; a text changed
    // later would not resize the chip.
    setFixedSize(sizeHint());
}

// Used for both measuring and drawing: the selected weight can be wider, and a size taken with the
// normal one could cut the label.
QFont MobileFilterTagChip::labelFont() const
{
    return MobileKitStyle::font(13, _selected ? QFont::Medium : QFont::Normal);
}

QSize MobileFilterTagChip::sizeHint() const
{
    const QFontMetrics m(labelFont());
    // 28 is the 14 pixel margin on both sides, and 18 makes room for the check mark. A text 40
    // pixels wide gives a chip of 68, or 86 when selected.
    return {m.horizontalAdvance(text()) + 28 + (_selected ? 18 : 0), 32};
}

void MobileFilterTagChip::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // The half pixel inset keeps the one pixel outline inside the widget; drawn on the edge
    // itself, half of it would be cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    if (_selected)
        p.fillPath(pill, k.primaryContainer);
    // Laid over the selected fill and under the outline, so hover, press and focus tint the chip
    // without hiding its state.
    if (controlState().interacting() || hasKeyboardFocus())
        p.fillPath(pill, MobileKitStyle::withOpacity(k.onSurface, 0.06));
    p.strokePath(pill,
                 QPen(_selected ? MobileKitStyle::withOpacity(k.primary, 0.22) : mobile_search_look::outline(), 1));
    QRect label = rect().adjusted(14, 0, -14, 0);
    if (_selected) {
        MobileKitStyle::drawIcon(p, QRectF(12, 0, 16, height()), QStringLiteral("check"), 16, k.primary);
        // The icon spans 12 to 28 and the text then starts at 32. Only the left edge moves, so a
        // chip of 86 still leaves the text its 40 pixels.
        label.setLeft(label.left() + 18);
    }
    p.setFont(labelFont());
    p.setPen(_selected ? k.primary : k.onSurfaceVariant);
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace tavrio
