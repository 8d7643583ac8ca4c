/*
 * Surrounds a child with eight handles and turns a move on one of them into a request for growth.
 * The container never resizes the child itself: the callback does that, and the relayout that
 * follows reads the child's new size and fits the container and its handles around it.
 */
#include "editor/widget/drag_resize_container.h"

#include "editor/widget/move_gesture_widget.h"
#include "ui_kit/utils/app_color.h"

#include <QRegion>

#include <cmath>

namespace editor {

namespace {

// Row i of `specs` describes handle i of `DragResizeContainer::Handle`, so both must keep the same
// order. A sign of 0 mutes an axis: moving the left handle by (-5, 3) reports a growth of (5, 0).
struct HandleSpec
{
    Qt::CursorShape cursor;
    int sx; // sign of Δx in the reported growth
    int sy;
};

// Edges first, then corners, so a corner lies above the edges it meets.
constexpr HandleSpec specs[] = {
    {Qt::SizeHorCursor, -1, 0},    // left
    {Qt::SizeVerCursor, 0, -1},    // top
    {Qt::SizeHorCursor, 1, 0},     // right
    {Qt::SizeVerCursor, 0, 1},     // bottom
    {Qt::SizeFDiagCursor, -1, -1}, // top-left
    {Qt::SizeBDiagCursor, 1, -1},  // top-right
    {Qt::SizeBDiagCursor, -1, 1},  // bottom-left
    {Qt::SizeFDiagCursor, 1, 1},   // bottom-right
};

} // namespace

DragResizeContainer::DragResizeContainer(QWidget *child, double thickness, Resize onResize, QWidget *parent)
    : QWidget(parent), _child(child), _t(thickness), _onResize(std::move(onResize))
{
    if (_child)
        _child->setParent(this);
    QPointer<DragResizeContainer> self(this);
    for (size_t i = 0; i < std::size(specs); ++i) {
        const HandleSpec spec = specs[i];
        auto *handle = new MoveGestureWidget(
            spec.cursor,
            [self, spec](const HandleMove &move) {
            if (!self)
                return;
            if (self->_onResize)
                self->_onResize(spec.sx * move.delta.x(), spec.sy * move.delta.y());
            // Tested again because the callback may have destroyed the container.
            if (self)
                self->relayout();
            },
            this);
        handle->onRelease = [self] {
            if (self && self->onResizeEnd)
                self->onResizeEnd();
        };
        _handles[i] = handle;
    }
    // The bottom edge lets the editor see its presses too.
    _handles[bottom]->shielded = false;
    relayout();
}

DragResizeContainer::~DragResizeContainer() = default;

void DragResizeContainer::relayout()
{
    const int t = int(std::lround(_t));
    const QSize inner = _child ? _child->size() : QSize();
    // The handles straddle the child's edge, half the thickness outside on each side. A child of
    // 100 x 50 with t = 8 gives a container of 108 x 58 and a child at (4, 4).
    const int w = inner.width() + t;
    const int h = inner.height() + t;
    setFixedSize(w, h);
    if (_child)
        _child->move(t / 2, t / 2);
    _handles[left]->setGeometry(0, 0, t, h);
    _handles[top]->setGeometry(0, 0, w, t);
    _handles[right]->setGeometry(w - t, 0, t, h);
    _handles[bottom]->setGeometry(0, h - t, w, t);
    _handles[topLeft]->setGeometry(0, 0, t, t);
    _handles[topRight]->setGeometry(w - t, 0, t, t);
    _handles[bottomLeft]->setGeometry(0, h - t, t, t);
    _handles[bottomRight]->setGeometry(w - t, h - t, t, t);
    const QColor primary = ui_kit::appColor().primary();
    for (size_t i = 0; i < _handles.size(); ++i) {
        MoveGestureWidget *handle = _handles[i];
        handle->passThroughTarget = parentWidget();
        handle->mark = !paintHandles          ? MoveGestureWidget::Mark::none
                       : i >= size_t(topLeft) ? MoveGestureWidget::Mark::square
                                              : MoveGestureWidget::Mark::line;
        handle->markColor = primary;
        // Raising in table order puts the corners above the edges and all handles above the child.
        handle->raise();
    }
    // The mask leaves a ring as wide as the handles; at 108 x 58 and t = 8 the hole is 92 x 42.
    if (childPassesPointer)
        setMask(QRegion(rect()).subtracted(QRegion(rect().adjusted(t, t, -t, -t))));
    else
        clearMask();
}

} // namespace editor
