/*
 * Paints one tag sheet row by hand in layers: box, hover or press overlay, leading icon, optional
 * check mark, then the label cut to the room that is left. Selection and style are fixed at
 * construction, so a changed selection needs a new row, while colours are looked up from the
 * style's palette at each paint.
 */
#include "app/view/mobile/widgets/tag_picker_row.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

TagPickerRow::TagPickerRow(const QString &label, const QString &icon, bool selected, TagPickerStyle style,
                           QWidget *parent)
    : DesktopPressable(label, parent), _label(label), _icon(icon), _selected(selected), _style(style)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(44);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
    if (selected)
        setAccessibleDescription(QStringLiteral("已选择"));
}

void TagPickerRow::paintEvent(QPaintEvent *)
{
    const TagPickerPalette c = TagPickerPalette::of(_style);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Half a pixel in on each side, so the 1 px outline falls wholly inside the widget instead of
    // being cut at its edge.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    if (_selected) {
        p.fillPath(box, MobileKitStyle::withOpacity(c.accent, 0.12));
        p.strokePath(box, QPen(MobileKitStyle::withOpacity(c.accent, 0.55), 1));
    } else {
        p.fillPath(box, c.field);
    }
    const ControlState state = controlState();
    if (state.interacting() || hasKeyboardFocus())
        p.fillPath(box, MobileKitStyle::withOpacity(c.onSurface, state.pressed ? 0.10 : 0.05));

    const QRectF icon(12, 0, 20, height());
    MobileKitStyle::drawIcon(p, icon, _icon, 18, _selected ? c.accent : c.onSurfaceVariant);
    // The label's right limit: in a 300 px wide row the text starts at 42 and may run to 288, or
    // to 260 when the check mark takes its 20 px box and 8 px gap.
    int right = width() - 12;
    if (_selected) {
        const QRectF check(width() - 12 - 20, 0, 20, height());
        MobileKitStyle::drawIcon(p, check, QStringLiteral("check"), 18, c.accent);
        right = int(check.left()) - 8;
    }
    const QFont font = MobileKitStyle::font(14, _selected ? QFont::Bold : c.unselectedWeight);
    p.setFont(font);
    p.setPen(_selected ? c.accent : c.onSurface);
    const int left = int(icon.right()) + 10;
    // qMax covers rows too narrow for the fixed parts, where right - left would be negative.
    const QString shown = QFontMetrics(font).elidedText(_label, Qt::ElideRight, qMax(0, right - left));
    p.drawText(QRect(left, 0, right - left, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}

} // namespace tavrio
