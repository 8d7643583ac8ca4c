/*
 * Lays out a title above a caller-supplied content widget and paints the palette's card look
 * behind both, with colours fetched again at each paint.
 */
#include "app/view/mobile/task/edit/task_edit_card.h"

#include "app/view/mobile/task/edit/task_edit_palette.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"
#include "app/view/mobile/widgets/mobile_text.h"

#include <QPainter>
#include <QVBoxLayout>

namespace tavrio {

TaskEditCard::TaskEditCard(const QString &title, QWidget *content, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 16);
    column->setSpacing(12);
    column->addWidget(new MobileText(title, MobileKitStyle::font(15, QFont::DemiBold), &MobileKitStyle::onSurface));
    // Adding it to the layout makes the card its parent and owner.
    column->addWidget(content);
}

void TaskEditCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    TaskEditPalette::of().cardDecoration(p, QRectF(rect()));
}

} // namespace tavrio
