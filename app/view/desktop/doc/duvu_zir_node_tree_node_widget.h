#pragma once

#include "app/view/desktop/doc/doc_menu_toggle.h"
#include "app/view/desktop/doc/doc_tree_drop_target.h"
#include "app/widgets/drag/drag_position.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tavrio {

class CreateDocButton;
class DesktopIconButton;
class DocTreeDragLayer;
class DuvuZirTreeController;

// One row of the document tree: indentation, the expand toggle or type icon, the
// title, a "+" for a child and the action menu. It paints itself and its drop
// overlay; the pane's list reuses it for other nodes as it scrolls.
class DuvuZirNodeTreeNodeWidget final : public QWidget, public DocTreeDropTarget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static constexpr int kIndentStep = 12;
    static constexpr int kCenterZone = 96;
    static inline const QString kRename = QStringLiteral("重命名");
    static inline const QString kDelete = QStringLiteral("删除");
    static inline const QString kMoveUp = QStringLiteral("移动到上面");
    static inline const QString kMoveDown = QStringLiteral("移动到下面");
    static inline const QString kOpenRight = QStringLiteral("在右侧打开");
    static inline const QString kMoreName = QStringLiteral("更多操作");
    static inline const QString kDropTop = QStringLiteral("移动到此项上面");
    static inline const QString kDropBottom = QStringLiteral("移动到此项下面");
    static inline const QString kDropInside = QStringLiteral("移动到里面");
    static inline const QString kDropZone = QStringLiteral("拖入>>");
    static inline const QString kExpand = QStringLiteral("展开");
    static inline const QString kCollapse = QStringLiteral("折叠");

    DuvuZirNodeTreeNodeWidget(DuvuZirTreeController *controller, DocTreeDragLayer *dragLayer,
                              QWidget *parent = nullptr);

    // `sectionIndent` is the group section's inset (0 outside a section).
    void setNode(DuvuZirTreeNodePtr node, int sectionIndent);
    const DuvuZirTreeNodePtr &node() const { return _node; }
    bool selected() const;
    DragPosition dropPosition() const { return _position; }
    bool acceptsDrag() const { return _accept; }
    CreateDocButton *createButton() const { return _create; }
    DesktopIconButton *toggleButton() const { return _toggle; }
    DesktopIconButton *moreButton() const { return _more; }
    // Where the title sits, for tests that click on it.
    QRect titleRect() const;

    void showActionMenu();
    void showContextMenu(const QPoint &globalPos);
    void runAction(const QString &value);

    bool dragWillAccept(const DuvuZirTreeNodePtr &dragged) override;
    void dragMoveAt(const QPointF &globalPointer) override;
    void dragLeave() override;
    void dragAccept(const DuvuZirTreeNodePtr &dragged) override;

    QSize sizeHint() const override { return {240, kHeight}; }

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
    void showButtons();
    int contentLeft() const;
    void toggleExpanded();
    void openDocNode();
    // A menu entry's action, which outlives the row.
    std::function<void()> menuAction(const QString &value) const;
    void paintOverlay(QPainter &p);

    DuvuZirTreeController *_controller;
    DocTreeDragLayer *_dragLayer;
    DuvuZirTreeNodePtr _node;
    int _sectionIndent = 0;
    DragPosition _position = DragPosition::none;
    bool _accept = false;
    bool _hovered = false;
    bool _pressed = false;
    DesktopIconButton *_toggle;
    CreateDocButton *_create;
    DesktopIconButton *_more;
    DocMenuToggle _menu;
};

} // namespace tavrio
