#include "app/widgets/drag/drag_position_provider.h"

#include <QVBoxLayout>

namespace tavrio {

DragPositionProvider::DragPositionProvider(QWidget *child, QWidget *parent) : QWidget(parent), _child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (_child)
        layout->addWidget(_child);
}

DragPositionProvider *DragPositionProvider::of(const QWidget *widget)
{
    for (QWidget *w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *provider = qobject_cast<DragPositionProvider *>(w))
            return provider;
    return nullptr;
}

} // namespace tavrio
