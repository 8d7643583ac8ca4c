#pragma once

#include "app/view/desktop/doc/doc_tree_drop_target.h"
#include "cloud_client/src/protocol/doc_records.h"

#include <QWidget>

#include <functional>

namespace tavrio {

class CreateDocButton;
class DesktopIconButton;
class DuvuZirTreeController;

// A group's header row in the tree pane: toggle, folder, title and "+"; any dragged
// node may be dropped on it and then goes to the end of the group's roots.
class DocGroupTreeItem final : public QWidget, public DocTreeDropTarget
{
    Q_OBJECT

public:
    static constexpr int kHeight = 36;
    static inline const QString kCollapseTip = QStringLiteral("折叠分组");
    static inline const QString kExpandTip = QStringLiteral("展开分组");

    struct Callbacks
    {
        std::function<void()> onToggle;
        std::function<void(const DuvuZirTreeNodePtr &)> onWillAccept;
        std::function<void(const DuvuZirTreeNodePtr &)> onAccept;
    };

    DocGroupTreeItem(DuvuZirTreeController *controller, QWidget *parent = nullptr);

    void setGroup(const cloud_client::DuvuZirGroup &group, bool expanded, Callbacks callbacks);
    const cloud_client::DuvuZirGroup &group() const { return _group; }
    bool expanded() const { return _expanded; }
    bool dragHighlighted() const { return _dragOver; }
    DesktopIconButton *toggleButton() const { return _toggle; }
    CreateDocButton *createButton() const { return _create; }

    bool dragWillAccept(const DuvuZirTreeNodePtr &dragged) override;
    void dragMoveAt(const QPointF &) override {}
    void dragLeave() override;
    void dragAccept(const DuvuZirTreeNodePtr &dragged) override;

    QSize sizeHint() const override { return {240, kHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void layoutChildren();

    DuvuZirTreeController *_controller;
    cloud_client::DuvuZirGroup _group;
    bool _expanded = false;
    bool _dragOver = false;
    Callbacks _callbacks;
    DesktopIconButton *_toggle = nullptr;
    CreateDocButton *_create;
};

} // namespace tavrio
