/*
 * Declares a reusable row widget that shows one tree node at a time and also takes part in drag
 * and drop. setNode() gives the row its node and index, and the drag overrides receive other nodes
 * of the same type as candidates to drop on it. The drop position and acceptance are readable
 * through accessors, so the row's drag state can be inspected from outside.
 */
#pragma once

#include "app/view/desktop/doc/doc_menu_toggle.h"
#include "app/view/desktop/task/tree/task_tree_node.h"
#include "app/widgets/drag/drag_position.h"
#include "app/widgets/drag/tree_drop_target.h"

#include <QMetaObject>
#include <QWidget>

namespace tavrio {

class DesktopIconButton;
class TaskNodeCheckBox;
class TaskNodeExpander;
class TaskNodeListController;
class TreeDragLayer;

// One row of the item tree: indentation, expander, checkbox, name, the
// terminal button while the item has a live terminal, and the action menu.
// Every row is draggable and a drop target; the list reuses rows as it scrolls.
class TaskNodeWidget final : public QWidget, public TypedTreeDropTarget<TaskTreeNodePtr>
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static constexpr int kIndentStep = 24;
    static constexpr int kCenterZone = 96;

    TaskNodeWidget(TaskNodeListController *controller, TreeDragLayer *dragLayer, QWidget *parent = nullptr);
    ~TaskNodeWidget() override;

    void setNode(TaskTreeNodePtr node, int index);
    // Returns a reference to the member, so it follows later changes of the row's node; copy the
    // pointer to keep hold of one particular node.
    const TaskTreeNodePtr &node() const { return _node; }
    int index() const { return _index; }
    bool selected() const;
    DragPosition dropPosition() const { return _position; }
    bool willAccept() const { return _willAccept; }
    TaskNodeCheckBox *checkBox() const { return _check; }
    TaskNodeExpander *expander() const { return _expander; }
    // Null until a button is made, so callers must check it; the row starts without one.
    DesktopIconButton *terminalButton() const { return _terminal; }
    DesktopIconButton *moreButton() const { return _more; }
    QRect nameRect() const;

    // The menu's values: "add", "rename", "moveUp", "moveDown", "delete".
    struct MenuEntry
    {
        // This is the string runAction() takes, so it must stay stable while the label may vary.
        QString value;
        QString label;
        bool enabled;
    };
    QList<MenuEntry> menuEntries() const;
    void showActionMenu();
    void runAction(const QString &value);

    bool dragWillAccept(const TaskTreeNodePtr &dragged) override;
    void dragMoveAt(const QPointF &globalPointer) override;
    void dragLeave() override;
    void dragAccept(const TaskTreeNodePtr &dragged) override;

    QSize sizeHint() const override { return {320, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void layoutChildren();
    void makeTerminalButton();
    void refreshChildren();
    int contentLeft() const;
    void paintOverlay(QPainter &p);

    TaskNodeListController *_controller;
    TreeDragLayer *_dragLayer;
    TaskTreeNodePtr _node;
    // With -1, a null node and DragPosition::none, a fresh row stands for no item yet.
    int _index = -1;
    DragPosition _position = DragPosition::none;
    bool _willAccept = false;
    bool _hovered = false;
    bool _pressed = false;
    // Kept because a reused row must be able to drop its link to the earlier node; destroying or
    // overwriting the handle does not disconnect it.
    QMetaObject::Connection _nodeChanged;
    TaskNodeExpander *_expander;
    TaskNodeCheckBox *_check;
    DesktopIconButton *_terminal = nullptr;
    DesktopIconButton *_more;
    DocMenuToggle _menu;
};

} // namespace tavrio
