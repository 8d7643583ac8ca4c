#pragma once

#include "app/view/mobile/doc/tree/mobile_doc_tree_controller.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_drag_host.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_entry.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>

#include <functional>

namespace ui_kit {
class IndexedListView;
}

namespace tavrio {

class MobileDocGroupRootTile;
class MobileDocTreeDragFeedback;
class MobileDocTreeNodeWidget;

// The tree panel of the folder page: the repository's folders as header rows
// and, under the open folder, its nodes as an indented, collapsible tree built
// lazily by index. It runs the rows' long-press drags.
class MobileDocTreeView final : public ui_kit::MvcView<MobileDocTreeController>, public MobileDocTreeDragHost
{
    Q_OBJECT

public:
    using GroupCallback = std::function<void(const cloud_client::DuvuZirGroup &)>;
    static constexpr int kTailMargin = 32;

    MobileDocTreeView(MobileDocTreeController *controller, QList<cloud_client::DuvuZirGroup> groups,
                      std::optional<cloud_client::DuvuZirGroup> activeGroup, QString activeGroupId,
                      GroupCallback onGroupTap, GroupCallback onGroupMore, QWidget *parent = nullptr);
    ~MobileDocTreeView() override;

    // The folder page's folders changed.
    void setGroups(QList<cloud_client::DuvuZirGroup> groups, std::optional<cloud_client::DuvuZirGroup> activeGroup,
                   QString activeGroupId);

    const QList<MobileDocTreeEntry> &entries() const { return _entries; }
    ui_kit::IndexedListView *list() const { return _list; }
    // The rows built now, top to bottom.
    QList<MobileDocTreeNodeWidget *> nodeRows() const;
    QList<MobileDocGroupRootTile *> groupRows() const;
    MobileDocTreeNodeWidget *nodeRow(const QString &uuid) const;
    QWidget *dragFeedback() const;
    // Runs a pending rebuild now.
    void flush();

    void dragStarted(MobileDocTreeNodeWidget *source, const QPointF &finger) override;
    void dragMoved(const QPointF &finger) override;
    void dragEnded(const QPointF &finger) override;
    bool dragging() const override { return bool(_dragged); }

protected:
    void build() override;
    void rebuild() override;

private:
    void scheduleRebuild();
    QWidget *buildItem(int index);
    MobileDocTreeNodeWidget *rowUnder(const QPointF &finger) const;

    QList<cloud_client::DuvuZirGroup> _groups;
    std::optional<cloud_client::DuvuZirGroup> _activeGroup;
    QString _activeGroupId;
    GroupCallback _onGroupTap;
    GroupCallback _onGroupMore;
    QList<MobileDocTreeEntry> _entries;
    ui_kit::IndexedListView *_list = nullptr;
    MobileDocTreeDragFeedback *_feedback = nullptr;
    DuvuZirTreeNodePtr _dragged;
    QPointer<MobileDocTreeNodeWidget> _hovered;
    bool _rebuildPending = false;
};

} // namespace tavrio
