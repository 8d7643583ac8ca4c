#pragma once

#include "app/view/desktop/doc/duvu_zir_tree_node.h"
#include "app/widgets/drag/drag_position.h"

#include <QPointer>
#include <QWidget>

class QTimer;

namespace tavrio {

class MobileDocTreeController;
class MobileDocTreeDragHost;
class MobileDocTreeIconAction;
class MobileText;

// One node row of the tree panel, 48 px high: indent, expand arrow or type
// icon, title, "新建子节点" and "更多操作". A tap opens the node; a long press
// of 500 ms drags it; while a drag hovers it shows where the drop would land.
class MobileDocTreeNodeWidget final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 48;
    static constexpr int kIndent = 24;

    MobileDocTreeNodeWidget(MobileDocTreeController *controller, DuvuZirTreeNodePtr node, int depthOffset,
                            MobileDocTreeDragHost *dragHost, QWidget *parent = nullptr);
    ~MobileDocTreeNodeWidget() override;

    const DuvuZirTreeNodePtr &node() const { return _node; }
    DragPosition zone() const { return _zone; }
    bool accepted() const { return _accepted; }
    MobileDocTreeIconAction *expandButton() const { return _expand; }
    MobileDocTreeIconAction *addButton() const { return _add; }
    MobileDocTreeIconAction *moreButton() const { return _more; }

    // A drag came over, moved over (the finger in global coordinates), left or dropped on this row.
    void dragEntered(const DuvuZirTreeNode &dragged);
    void dragMovedOver(const QPointF &finger);
    void dragLeft();
    void dropped(const DuvuZirTreeNodePtr &dragged);

    void openNode();

    // The list places rows by these.
    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override { return {200, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setZone(DragPosition zone);
    QWidget *menuContext();

    QPointer<MobileDocTreeController> _controller;
    DuvuZirTreeNodePtr _node;
    int _depthOffset = 0;
    MobileDocTreeDragHost *_dragHost;
    MobileDocTreeIconAction *_expand = nullptr;
    MobileDocTreeIconAction *_add = nullptr;
    MobileDocTreeIconAction *_more = nullptr;
    MobileText *_title = nullptr;
    QTimer *_longPress;
    DragPosition _zone = DragPosition::none;
    bool _accepted = false;
    bool _pressed = false;
    bool _draggingThis = false;
    QPointF _pressGlobal;
};

} // namespace tavrio
