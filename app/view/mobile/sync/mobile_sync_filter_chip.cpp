/*
 * Draws one pill-shaped choice whose look depends on a single flag. The owner sets the flag
 * through setSelected(), which repaints; a click does not change it, so the chip follows whatever
 * state the owner keeps. The size is worked out from the label in the constructor and stays fixed.
 */
#include "app/view/mobile/sync/mobile_sync_filter_chip.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>

namespace tavrio {

MobileSyncFilterChip::MobileSyncFilterChip(const QString &label, bool selected, QWidget *parent)
    : DesktopPressable(label, parent), _selected(selected)
{
    setAccessibleName(label);
    setCheckable(false);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void MobileSyncFilterChip::setSelected(bool selected)
{
    _selected = selected;
    update();
}

QSize MobileSyncFilterChip::sizeHint() const
{
    // Measured in Medium, the weight of the selected look, so the width does not have to change on
    // selection. A label 26 px wide gives 54 x 32.
    const QFontMetrics metrics(MobileKitStyle::font(13, QFont::Medium));
    return {metrics.horizontalAdvance(text()) + 28, 32};
}

void MobileSyncFilterChip::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the 1 px pen falls on whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(_selected ? k.primary : k.outlineVariant, 1));
    p.setBrush(_selected ? MobileKitStyle::withOpacity(k.primary, 0.12) : QColor(Qt::transparent));
    p.drawRoundedRect(box, 16, 16);
    if (hasKeyboardFocus()) {
        p.setPen(QPen(MobileKitStyle::withOpacity(k.primary, 0.6), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), 15, 15);
    }
    p.setFont(MobileKitStyle::font(13, _selected ? QFont::Medium : QFont::Normal));
    p.setPen(_selected ? k.primary : k.onSurfaceVariant);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
