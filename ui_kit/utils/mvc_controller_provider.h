#pragma once

#include <QWidget>

namespace ui_kit {

// Shows its child unchanged; drag feedback is wrapped in one so that the
// feedback finds the controller of the view that started the drag.
class MvcControllerProvider final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MvcControllerProvider)

public:
    explicit MvcControllerProvider(QWidget *child, QWidget *parent = nullptr);
    ~MvcControllerProvider() override;
    QWidget *child() const { return _child; }

private:
    QWidget *_child;
};

} // namespace ui_kit
