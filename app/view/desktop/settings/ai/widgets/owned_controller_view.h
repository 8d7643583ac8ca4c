#pragma once

#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

namespace tavrio {

// A view over a controller that outlives it: the view holds the controller
// while shown and hands it back to its owner when it goes, so plain fields
// survive between visits of a settings pane.
template<typename T>
class OwnedControllerView : public ui_kit::MvcView<T>
{
public:
    OwnedControllerView(T *controller, QObject *owner, QWidget *parent)
        : ui_kit::MvcView<T>(controller, {}, parent), _owner(owner)
    {
    }
    ~OwnedControllerView() override
    {
        if (_owner)
            this->controller()->setParent(_owner);
    }

private:
    QPointer<QObject> _owner;
};

} // namespace tavrio
