#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

namespace editor {

class MoveGestureWidget;

// Eight resize handles around a child of fixed size; a move on one reports
// the growth it asks for. The receiver applies it: no limits here.
class DragResizeContainer final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DragResizeContainer)

public:
    enum Handle { left, top, right, bottom, topLeft, topRight, bottomLeft, bottomRight };
    using Resize = std::function<void(double dx, double dy)>;

    DragResizeContainer(QWidget *child, double thickness, Resize onResize, QWidget *parent = nullptr);
    ~DragResizeContainer() override;

    MoveGestureWidget *handle(Handle which) const { return _handles[size_t(which)]; }
    QWidget *child() const { return _child; }
    // Places the child and the handles for the child's current size.
    void relayout();
    // Shows the handles' frame lines and corner squares.
    bool paintHandles = true;
    // Told when a drag of any handle ends.
    std::function<void()> onResizeEnd;
    // Presses inside the handles go to the widget below, not to the child:
    // for a child the widget below paints itself.
    bool childPassesPointer = false;

private:
    QPointer<QWidget> _child;
    double _t;
    Resize _onResize;
    std::array<MoveGestureWidget *, 8> _handles{};
};

} // namespace editor
