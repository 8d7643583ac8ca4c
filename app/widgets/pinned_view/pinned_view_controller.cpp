#include "app/widgets/pinned_view/pinned_view_controller.h"

namespace tavrio {

void PinnedViewController::show(Builder builder)
{
    _builder = std::move(builder);
    Q_EMIT focusRequested();
    updateView();
}

void PinnedViewController::hide()
{
    _builder = {};
    updateView();
}

QWidget *PinnedViewController::buildChild(QWidget *context) const
{
    return _builder ? _builder(context) : nullptr;
}

} // namespace tavrio
