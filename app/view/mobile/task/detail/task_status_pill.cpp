/*
 * Draws an icon and a label on a rounded pill whose size is worked out from the label once, at
 * construction, and then fixed.
 */
#include "app/view/mobile/task/detail/task_status_pill.h"

#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

TaskStatusPill::TaskStatusPill(const QString &glyph, const QString &label, QColor accent, QColor soft, QWidget *parent)
    : QWidget(parent), _glyph(glyph), _label(label), _accent(accent), _soft(soft)
{
    setAccessibleName(label);
    setFixedSize(sizeHint());
}

QSize TaskStatusPill::sizeHint() const
{
    const QFontMetrics m(MobileKitStyle::font(12, QFont::DemiBold));
    // Left padding, icon, gap, text and right padding: a label 40 wide gives 83. The first three
    // add up to the 31 at which paintEvent() starts the text, and both must use the same font.
    return {10 + 16 + 5 + m.horizontalAdvance(_label) + 12, 28};
}

void TaskStatusPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    p.fillPath(pill, _soft);
    MobileKitStyle::drawIcon(p, QRectF(10, 0, 16, height()), _glyph, 16, _accent);
    p.setFont(MobileKitStyle::font(12, QFont::DemiBold));
    p.setPen(_accent);
    p.drawText(QRectF(31, 0, width() - 31, height()), Qt::AlignVCenter | Qt::AlignLeft, _label);
}

} // namespace tavrio
