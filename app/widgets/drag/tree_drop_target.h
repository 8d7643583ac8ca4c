#pragma once

#include <QPointF>

#include <any>

namespace tavrio {

// A row that takes dragged tree nodes. The drag layer calls these in order:
// will-accept on entering, move while over it, then leave or accept. The
// dragged node travels as the payload its row handed to the layer.
class TreeDropTarget
{
public:
    virtual ~TreeDropTarget() = default;

    virtual bool dragWillAcceptPayload(const std::any &dragged) = 0;
    virtual void dragMoveAt(const QPointF &globalPointer) = 0;
    virtual void dragLeave() = 0;
    virtual void dragAcceptPayload(const std::any &dragged) = 0;
};

// A drop target of one node type; a payload of another type is refused, so
// a row of one tree never takes a node dragged out of another kind of tree.
template <typename Node>
class TypedTreeDropTarget : public TreeDropTarget
{
public:
    virtual bool dragWillAccept(const Node &dragged) = 0;
    virtual void dragAccept(const Node &dragged) = 0;

    bool dragWillAcceptPayload(const std::any &dragged) final
    {
        const Node *node = std::any_cast<Node>(&dragged);
        return node && dragWillAccept(*node);
    }
    void dragAcceptPayload(const std::any &dragged) final
    {
        if (const Node *node = std::any_cast<Node>(&dragged))
            dragAccept(*node);
    }
};

} // namespace tavrio
