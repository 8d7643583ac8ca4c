/*
 * Places each child next to its own anchor and reports every new layout through laidOut, which the
 * popup around it uses to refresh the area that takes the pointer. The order list and the position
 * table hold the same children and must change together. Adding a child, moving it or resizing the
 * stack lays out all of them again.
 */
#include "ui_kit/popup/popup_stack.h"

#include <QRegion>

namespace ui_kit {

PopupStack::PopupStack(QWidget *parent)
    : QWidget(parent)
{
}

PopupStack::~PopupStack()
{
    // The children die after this object; their goodbyes must not reach it,
    // also those of children removed from the order but still parented here.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        disconnect(child, nullptr, this, nullptr);
}

void PopupStack::setPosition(QWidget *child, const PopupPosition &position)
{
    // A child already known is neither connected nor listed a second time; it only gets the new
    // position and is raised.
    if (!_positions.contains(child)) {
        child->setParent(this);
        _order.append(child);
        connect(child, &QObject::destroyed, this, [this, child] { removeChild(child); });
        child->show();
    }
    _positions.insert(child, position);
    child->raise();
    relayout();
}

void PopupStack::removeChild(QWidget *child)
{
    // The child is not deleted or reparented here. Without the disconnect, its later destruction
    // would call this again.
    disconnect(child, &QObject::destroyed, this, nullptr);
    _order.removeAll(child);
    _positions.remove(child);
    Q_EMIT laidOut();
}

QRegion PopupStack::hitRegion() const
{
    QRegion region;
    // The children's own hidden flag is tested, so the region is right even before the stack
    // itself is shown.
    for (QWidget *child : _order)
        if (!child->isHidden())
            region += child->geometry();
    return region;
}

void PopupStack::relayout()
{
    const QSizeF stack = size();
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (QWidget *child : _order) {
        const PopupPosition &p = _positions[child];
        // The size comes first, since both the offset from the anchor and the final placement
        // depend on it.
        const QSizeF s = popupChildSize(p, child->sizeHint(), stack);
        const QPointF offset = placePopupChild(p, popupStackOffset(p, s, stack, rtl), s, stack);
        child->setGeometry(QRectF(offset, s).toRect());
    }
    Q_EMIT laidOut();
}

void PopupStack::resizeEvent(QResizeEvent *)
{
    relayout();
}

} // namespace ui_kit
