/*
 * Draws a tag as a pill sized to its text, with the same font for measuring and painting so that
 * the two agree.
 */
#include "app/view/mobile/doc/repo/mobile_doc_pill_chip.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileDocPillChip::MobileDocPillChip(const QString &tag, double pixels, int weight, QWidget *parent)
    : DesktopPressable(tag, parent), _font(MobileKitStyle::font(pixels, weight))
{
    setAccessibleName(tag);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MobileDocPillChip::sizeHint() const
{
    const QFontMetrics m(_font);
    // A text 40 wide and 16 high gives a pill of 64 × 24.
    return {12 + m.horizontalAdvance(text()) + 12, 4 + m.height() + 4};
}

void MobileDocPillChip::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset keeps the 1 pixel border inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
    p.fillPath(path, MobileKitStyle::withOpacity(k.primary, 0.12));
    if (controlState().interacting() || hasKeyboardFocus())
        p.fillPath(path, MobileKitStyle::withOpacity(k.primary, 0.08));
    p.strokePath(path, QPen(MobileKitStyle::withOpacity(k.primary, 0.22), 1));
    p.setFont(_font);
    p.setPen(k.primary);
    // The hint leaves 24 pixels beside the text and only 16 are held back here, so the text is
    // elided only when the pill is made narrower than its hint.
    p.drawText(rect(), Qt::AlignCenter, QFontMetrics(_font).elidedText(text(), Qt::ElideRight, width() - 16));
}

} // namespace tavrio
