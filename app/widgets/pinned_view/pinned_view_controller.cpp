#include "app/widgets/pinned_view/pinned_view_controller.h"

namespace tavrio {

void PinnedViewController::show(Builder builder)
{
    // The click whose press closed it, ending on the control that toggles it,
    // leaves it closed.
    if (_closedByPress)
        return;
    _builder = std::move(builder);
    Q_EMIT focusRequested();
    updateView();
}

void PinnedViewController::hide()
{
    _builder = {};
    updateView();
}

void PinnedViewController::closeByPress()
{
    _closedByPress = true;
    hide();
}

void PinnedViewController::pressEnded()
{
    _closedByPress = false;
}

QWidget *PinnedViewController::buildChild(QWidget *context) const
{
    return _builder ? _builder(context) : nullptr;
}

} // namespace tavrio
