#pragma once

#include <QWidget>

namespace ui_kit {

// Wraps a view that handles the pointer over its whole area; shields inside it
// keep their controls' pointer events from reaching the view's own handlers.
class IgnoreParentMousePointerContainer final : public QWidget
{
    Q_OBJECT

public:
    explicit IgnoreParentMousePointerContainer(QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return _child; }

private:
    QWidget *_child;
};

} // namespace ui_kit
