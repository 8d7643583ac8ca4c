/*
 * Lays an optional child out edge to edge; shields recognise this widget by its type when they
 * climb their parents.
 */
#include "ui_kit/utils/pointer/ignore_parent_mouse_pointer_container.h"

#include <QVBoxLayout>

namespace ui_kit {

IgnoreParentMousePointerContainer::IgnoreParentMousePointerContainer(QWidget *child, QWidget *parent)
    : QWidget(parent), _child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
}

} // namespace ui_kit
