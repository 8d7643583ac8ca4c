/*
 * Paints an outlined push button by hand and reports its natural width from its label. The label
 * font comes from one helper, so the measured and the painted text match.
 */
#include "app/view/mobile/doc/create/mobile_outlined_button.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
constexpr int kHeight = 42;
QFont labelFont()
{
    return MobileKitStyle::font(15, QFont::DemiBold);
}
} // namespace

MobileOutlinedButton::MobileOutlinedButton(const QString &text, QWidget *parent) : DesktopPressable(text, parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MobileOutlinedButton::sizeHint() const
{
    // 32 is the room beside the label, 16 a side: a 60-wide label gives 92 × 42.
    return {QFontMetrics(labelFont()).horizontalAdvance(text()) + 32, kHeight};
}

void MobileOutlinedButton::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1-wide line on whole pixels and keeps it from being cut at the
    // edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    if (controlState().interacting())
        p.fillPath(path, MobileKitStyle::withOpacity(k.primary, 0.08));
    p.setPen(QPen(hasKeyboardFocus() ? k.primary : k.outlineVariant, hasKeyboardFocus() ? 1.4 : 1));
    p.drawPath(path);
    p.setFont(labelFont());
    p.setPen(k.primary);
    p.drawText(rect(), Qt::AlignCenter, text());
}

} // namespace tavrio
