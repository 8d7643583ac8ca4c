/*
 * Stacks a small label over a bolder value and paints a soft rounded box behind them. The texts
 * get their colours at construction, the box reads its own at each paint.
 */
#include "app/view/mobile/task/detail/task_quick_item.h"

#include "app/view/mobile/task/detail/task_detail_tokens.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace tavrio {

TaskQuickItem::TaskQuickItem(const QString &label, const QString &value, QWidget *parent) : QWidget(parent)
{
    const TaskDetailPalette &t = TaskDetailTokens::current();
    setMinimumHeight(58);
    // Joins both texts into one phrase, so assistive tools announce the value together with what
    // it belongs to.
    setAccessibleName(label + QStringLiteral(" ") + value);
    auto *column = new QVBoxLayout(this);
    // These margins are the only padding, since the box is painted across the full widget.
    column->setContentsMargins(10, 9, 10, 9);
    column->setSpacing(4);
    column->addWidget(new MobileText(label, MobileKitStyle::font(11), t.muted, 1));
    _value = new MobileText(value, MobileKitStyle::font(13, QFont::DemiBold), t.text, 1);
    column->addWidget(_value);
}

QString TaskQuickItem::value() const
{
    return _value->text();
}

void TaskQuickItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(box, TaskDetailTokens::current().surfaceSoft);
}

} // namespace tavrio
