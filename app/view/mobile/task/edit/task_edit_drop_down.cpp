/*
 * Replaces the combo box's own painting with flat text and a chevron, and computes a size that
 * fits the widest item.
 */
#include "app/view/mobile/task/edit/task_edit_drop_down.h"

#include "app/view/mobile/task/edit/task_edit_palette.h"

#include <QFontMetrics>
#include <QPainter>

namespace tavrio {

namespace {

constexpr int kChevron = 8;
constexpr int kChevronGap = 8;

} // namespace

// A widest item of 40 pixels gives a width of 4 + 40 + 8 + 8 + 4 = 64; the height is at least 28.
QSize TaskEditDropDown::sizeHint() const
{
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(itemText(i)));
    return {4 + widest + kChevronGap + kChevron + 4, qMax(28, metrics.height() + 8)};
}

void TaskEditDropDown::paintEvent(QPaintEvent *)
{
    const TaskEditPalette colours = TaskEditPalette::of();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(font());
    p.setPen(colours.text);
    const QRect text = rect().adjusted(4, 0, -(kChevronGap + kChevron + 4), 0);
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font()).elidedText(currentText(), Qt::ElideRight, text.width()));
    const double x = width() - 4 - kChevron;
    // The chevron is half as tall as it is wide, so starting 2 pixels above the middle centres it:
    // at height 28 it runs from 12 to 16.
    const double y = height() / 2.0 - kChevron / 4.0;
    p.setPen(QPen(hasFocus() ? colours.accent : colours.mutedText, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF chevron[] = {{x, y}, {x + kChevron / 2.0, y + kChevron / 2.0}, {x + kChevron, y}};
    p.drawPolyline(chevron, 3);
}

} // namespace tavrio
