/*
 * Draws a tag centred on an outlined pill that is sized to its text at construction and takes its
 * colours from the active palette at each paint.
 */
#include "app/view/mobile/task/detail/task_tag_pill.h"

#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

TaskTagPill::TaskTagPill(const QString &tag, QWidget *parent) : QWidget(parent), _tag(tag)
{
    setAccessibleName(tag);
    setFixedSize(sizeHint());
}

QSize TaskTagPill::sizeHint() const
{
    // The extra 20 leaves 10 on each side of the centred text, provided paintEvent() keeps the
    // same font.
    return {QFontMetrics(MobileKitStyle::font(11)).horizontalAdvance(_tag) + 20, 23};
}

void TaskTagPill::paintEvent(QPaintEvent *)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    // Half a pixel in, the 1-wide outline stays sharp; at height 23 the box is 22 high and its
    // radius 11.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    p.fillPath(pill, t.primarySoft);
    p.setPen(QPen(TaskDetailTokens::withAlpha(t.primary, 0.18), 1));
    p.drawPath(pill);
    p.setFont(MobileKitStyle::font(11));
    p.setPen(t.primary);
    p.drawText(rect(), Qt::AlignCenter, _tag);
}

} // namespace tavrio
