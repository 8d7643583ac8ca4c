#pragma once

#include "ui_kit/utils/mvc/mvc_controller.h"

#include <functional>

namespace tavrio {

// What the frame's floating panel shows; no builder means hidden.
class PinnedViewController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    using Builder = std::function<QWidget *(QWidget *context)>;
    using ui_kit::MvcController::MvcController;

    bool isShown() const { return bool(_builder); }
    void show(Builder builder);
    void hide();
    // Hidden by a press beside it: a show asked before pressEnded() is the
    // same click reaching the control that toggles it, and does nothing.
    void closeByPress();
    void pressEnded();
    bool closedByPress() const { return _closedByPress; }
    // The builder's view for the context; null when hidden or when it yields none.
    QWidget *buildChild(QWidget *context) const;

Q_SIGNALS:
    void focusRequested();

private:
    Builder _builder;
    bool _closedByPress = false;
};

} // namespace tavrio
