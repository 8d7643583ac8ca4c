#pragma once

#include <QPointF>

namespace tavrio {

class MobileDocTreeNodeWidget;

// The panel that runs a row's long-press drag: the pressed row hands on the
// finger's global positions; the panel moves the feedback and tells the row
// under the finger.
class MobileDocTreeDragHost
{
public:
    virtual ~MobileDocTreeDragHost() = default;
    virtual void dragStarted(MobileDocTreeNodeWidget *source, const QPointF &finger) = 0;
    virtual void dragMoved(const QPointF &finger) = 0;
    virtual void dragEnded(const QPointF &finger) = 0;
    virtual bool dragging() const = 0;
};

} // namespace tavrio
