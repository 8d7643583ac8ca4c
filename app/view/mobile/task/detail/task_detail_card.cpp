/*
 * Paints a rounded box in two colours. Roles are pointers to palette members, resolved at each
 * paint, so a card follows a changed palette on its next repaint unless fixed colours are set.
 */
#include "app/view/mobile/task/detail/task_detail_card.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

TaskDetailCard::TaskDetailCard(Role background, Role border, QWidget *parent)
    : QWidget(parent), _background(background), _border(border)
{
}

void TaskDetailCard::setRoles(Role background, Role border)
{
    _background = background;
    _border = border;
    // An invalid colour means "use the role"; without this reset, earlier fixed colours would hide
    // the new roles.
    _fixedBackground = {};
    _fixedBorder = {};
    update();
}

void TaskDetailCard::setColours(const QColor &background, const QColor &border)
{
    _fixedBackground = background;
    _fixedBorder = border;
    update();
}

QColor TaskDetailCard::background() const
{
    // Background and border fall back separately, so one can be fixed alone.
    return _fixedBackground.isValid() ? _fixedBackground : TaskDetailTokens::current().*_background;
}

void TaskDetailCard::paintEvent(QPaintEvent *)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(box, background());
    p.setPen(QPen(_fixedBorder.isValid() ? _fixedBorder : t.*_border, 1));
    p.drawPath(box);
}

} // namespace tavrio
