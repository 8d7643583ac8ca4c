#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <functional>

namespace editor {

// One pointer move on a handle: the movement since the previous one.
struct HandleMove
{
    QPointF delta;
    QPointF globalPosition;
};

// A handle that takes the pointer on press, so no enclosing drag (scrolling,
// drag selection) gets it, and reports every move until release, also
// outside the handle.
class MoveGestureWidget final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MoveGestureWidget)

public:
    MoveGestureWidget(Qt::CursorShape cursor, std::function<void(const HandleMove &)> onMove,
                      QWidget *parent = nullptr);
    ~MoveGestureWidget() override;

    // Without the shield a press is also handed to the widget under the
    // container, which then sees it as its own.
    bool shielded = true;
    QWidget *passThroughTarget = nullptr;
    // How the handle shows itself above the child: a frame line along its
    // middle or a filled square; nothing by default.
    enum class Mark { none, line, square };
    Mark mark = Mark::none;
    QColor markColor;
    // Told when the pointer is released after a press on the handle.
    std::function<void()> onRelease;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(const HandleMove &)> _onMove;
    bool _tracking = false;
    QPointF _last;
};

} // namespace editor
