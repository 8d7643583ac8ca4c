/*
 * Paints the small card that stands for a dragged row. showFor stores the icon and title, then
 * shows the card; moving it is left to the caller.
 */
#include "app/view/mobile/doc/tree/mobile_doc_tree_drag_feedback.h"

#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"
#include "app/view/mobile/widgets/mobile_kit_style.h"

#include <QPainter>
#include <QPainterPath>

namespace tavrio {

MobileDocTreeDragFeedback::MobileDocTreeDragFeedback(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mobileDocTreeDragFeedback"));
    // The card lies under the finger, so mouse events must pass through to the widgets below it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kWidth, kHeight);
    hide();
}

void MobileDocTreeDragFeedback::showFor(const cloud_client::DuvuZirNode &row)
{
    // A row without a type also gets the article icon.
    _icon = row.docNodeType == MobileDocTreeController::kMindMapType ? QStringLiteral("account_tree")
                                                                     : QStringLiteral("article");
    _title = row.title.value_or(QString());
    setAccessibleName(_title);
    show();
    // Lifts the card above its sibling widgets, which might otherwise cover it.
    raise();
    update();
}

void MobileDocTreeDragFeedback::paintEvent(QPaintEvent *)
{
    const MobileKitStyle k = MobileKitStyle::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(shape, k.surface);
    p.fillPath(shape, MobileKitStyle::withOpacity(k.primary, 0.15));
    p.setPen(QPen(k.primary, 1));
    p.drawPath(shape);
    MobileKitStyle::drawIcon(p, QRectF(8, 0, 20, height()), _icon, 18, k.primary);
    p.setFont(MobileKitStyle::font(14));
    p.setPen(k.onSurface);
    // The text runs from 36 to 192 of the 200 px, leaving 8 px on the right; a longer title is
    // elided.
    const QRectF text(36, 0, width() - 44, height());
    p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(_title, Qt::ElideRight, int(text.width())));
}

} // namespace tavrio
