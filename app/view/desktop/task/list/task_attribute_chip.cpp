/*
 * Paints a small rounded label that sizes itself to its text. The constructor fixes the size from
 * sizeHint(), and paintEvent() draws with the same font, so the two must stay in step.
 */
#include "app/view/desktop/task/list/task_attribute_chip.h"

#include "app/theme/desktop_layout_tokens.h"

#include <QPainter>

namespace tavrio {

namespace {

QFont chipFont()
{
    return DesktopLayoutTokens::current().font(12, QFont::DemiBold);
}

} // namespace

TaskAttributeChip::TaskAttributeChip(QString text, QColor colour, QWidget *parent)
    : QWidget(parent), _text(std::move(text)), _colour(std::move(colour))
{
    setAccessibleName(_text);
    setFixedSize(sizeHint());
}

QSize TaskAttributeChip::sizeHint() const
{
    // 10 px of room on each side of the centred text: a 36 px text gives a 56 by 24 chip.
    return {QFontMetrics(chipFont()).horizontalAdvance(_text) + 20, 24};
}

void TaskAttributeChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = _colour;
    fill.setAlphaF(0.1);
    QColor border = _colour;
    border.setAlphaF(0.24);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(_colour);
    p.setFont(chipFont());
    p.drawText(rect(), Qt::AlignCenter, _text);
}

} // namespace tavrio
