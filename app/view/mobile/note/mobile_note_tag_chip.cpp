/*
 * Sizes and paints a rounded label from its text, using one small font for both measuring and
 * drawing so that the hint matches the painted name.
 */
#include "app/view/mobile/note/mobile_note_tag_chip.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tavrio {

namespace {
QFont chipFont()
{
    return MobileKitStyle::font(11);
}
} // namespace

MobileNoteTagChip::MobileNoteTagChip(const QString &tag, QWidget *parent) : DesktopPressable(tag, parent)
{
    setAccessibleName(tag);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MobileNoteTagChip::sizeHint() const
{
    const QFontMetrics m(chipFont());
    // Text 30 wide gives a chip 50 wide. paintEvent() then allows 50 - 16 = 34 for the text, so
    // the name is shortened only when the chip is narrower than its hint.
    return {10 + m.horizontalAdvance(text()) + 10, 3 + m.height() + 3};
}

void MobileNoteTagChip::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(path, k.primaryContainer);
    // The translucent tint goes on before the text, which therefore keeps its full colour.
    if (controlState().interacting())
        p.fillPath(path, MobileKitStyle::withOpacity(k.primary, 0.08));
    p.setFont(chipFont());
    p.setPen(k.primary);
    p.drawText(rect(), Qt::AlignCenter, QFontMetrics(chipFont()).elidedText(text(), Qt::ElideRight, width() - 16));
}

} // namespace tavrio
