#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"
#include "app/widgets/drag/drag_position.h"
#include "app/widgets/drag/tree_drop_target.h"

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace ui_kit {
class PopupWindowWidget;
}

namespace tavrio {

class MobileTaskItemGlyphButton;
class MobileTaskItemRowHost;
class TaskNodeListController;
class TreeDragLayer;
struct MobileTaskItemMenuEntry;
struct MobileTaskItemMenuTints;

// One row of a task's item tree on the mobile pages. `detail` paints from the
// task detail tokens and adds children through the item sheet; `timer` paints
// from the theme and adds them through a name dialog; `plain` is the timer
// look without drag, menu or trailing button (the task tab's timer view).
// A long press starts a drag; every row but a plain one is a drop target.
class MobileTaskItemRow final : public QWidget, public TypedTreeDropTarget<TaskTreeNodePtr>
{
    Q_OBJECT

public:
    enum class Kind { detail, timer, plain };

    static constexpr int kLongPressMs = 500;
    // The right-most strip of a row that drops inside it.
    static constexpr int kInsideZone = 96;

    MobileTaskItemRow(Kind kind, MobileTaskItemRowHost *host, TreeDragLayer *dragLayer, QWidget *parent = nullptr);
    ~MobileTaskItemRow() override;

    // A drag layer over `area` (the widget holding the rows) that keeps the
    // tree's last drag pointer position up to date.
    static TreeDragLayer *makeDragLayer(QWidget *area, TaskNodeListController *tree, QObject *parent);

    void setNode(TaskTreeNodePtr node, int index);
    const TaskTreeNodePtr &node() const { return _node; }
    int index() const { return _index; }
    Kind kind() const { return _kind; }
    bool selected() const;
    DragPosition dropPosition() const { return _position; }
    bool willAccept() const { return _willAccept; }
    bool dragArmed() const { return _dragArmed; }

    MobileTaskItemGlyphButton *expandButton() const { return _expand; }
    MobileTaskItemGlyphButton *completionButton() const { return _complete; }
    // Add-child (detail), three dots (timer), none (plain).
    MobileTaskItemGlyphButton *trailingButton() const { return _trailing; }

    QString shownName() const;
    // The detail rows' second line: progress and used time, or empty.
    QString secondLine() const;
    bool struckThrough() const;

    QList<MobileTaskItemMenuEntry> menuEntries() const;
    ui_kit::PopupWindowWidget *showMenu();
    // Runs a menu entry by its value; the dialogs it opens are awaited.
    QCoro::Task<void> runAction(QString value);
    QCoro::Task<void> toggleCompleted();

    bool dragWillAccept(const TaskTreeNodePtr &dragged) override;
    void dragMoveAt(const QPointF &globalPointer) override;
    void dragLeave() override;
    void dragAccept(const TaskTreeNodePtr &dragged) override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // After a tap selected the row (the detail rows open their menu then).
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Geometry
    {
        int left;
        int top;
        int right;
        int bottom;
        int minHeight;
        int control;
    };
    Geometry geometry() const;
    QRect textRect(int width) const;
    QStringList nameLines(int width) const;
    QFont nameFont() const;
    void refreshChildren();
    void layoutChildren();
    void tap();
    void armDrag();
    void paintOverlay(QPainter &p);
    MobileTaskItemMenuTints menuTints() const;
    TaskNodeListController *tree() const;
    QCoro::Task<void> addChild(TaskTreeNodePtr node);
    QCoro::Task<void> renameNode(TaskTreeNodePtr node);
    QCoro::Task<void> deleteWithConfirm(TaskTreeNodePtr node);

    Kind _kind;
    MobileTaskItemRowHost *_host;
    QPointer<TreeDragLayer> _dragLayer;
    TaskTreeNodePtr _node;
    int _index = -1;
    DragPosition _position = DragPosition::none;
    bool _willAccept = false;
    bool _pressed = false;
    bool _moved = false;
    bool _dragArmed = false;
    QPoint _pressGlobal;
    QTimer _longPress;
    QMetaObject::Connection _nodeChanged;
    MobileTaskItemGlyphButton *_expand;
    MobileTaskItemGlyphButton *_complete;
    MobileTaskItemGlyphButton *_trailing = nullptr;
};

} // namespace tavrio
