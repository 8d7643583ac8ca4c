/*
 * Shows the folders and nodes as a list of rows and steers a drag between them. New data marks a
 * rebuild as pending, and a zero timer runs it once control is back in the event loop, so several
 * requests in one turn cost one rebuild. A drag holds its node from start to end and puts rebuilds
 * off meanwhile. During it the view moves the feedback and tells rows when the finger enters,
 * moves over or leaves them; on release the row under the finger gets the drop.
 */
#include "app/view/mobile/doc/tree/mobile_doc_tree_view.h"

#include "app/service/content/content_support.h"
#include "app/view/mobile/doc/tree/mobile_doc_group_root_tile.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_drag_feedback.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_drop_zone.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_menus.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_node_widget.h"
#include "app/view/mobile/doc/tree/mobile_doc_tree_texts.h"
#include "ui_kit/utils/indexed_list/indexed_list_view.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tavrio {

using T = MobileDocTreeTexts;

namespace {

// The room under the last row.
class TailSpace final : public QWidget
{
public:
    QSize sizeHint() const override { return {0, MobileDocTreeView::kTailMargin}; }
};

} // namespace

MobileDocTreeView::MobileDocTreeView(MobileDocTreeController *controller, QList<cloud_client::DuvuZirGroup> groups,
                                     std::optional<cloud_client::DuvuZirGroup> activeGroup, QString activeGroupId,
                                     GroupCallback onGroupTap, GroupCallback onGroupMore, QWidget *parent)
    : ui_kit::MvcView<MobileDocTreeController>(controller, {}, parent), _groups(std::move(groups)),
      _activeGroup(std::move(activeGroup)), _activeGroupId(std::move(activeGroupId)),
      _onGroupTap(std::move(onGroupTap)), _onGroupMore(std::move(onGroupMore))
{
    setObjectName(QStringLiteral("mobileDocTreeView"));
    setAccessibleName(T::kPanel);
    initialize();
}

MobileDocTreeView::~MobileDocTreeView() = default;

void MobileDocTreeView::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Starts with no items; the rebuild below sets the real count.
    _list = ui_kit::IndexedListView::builder(
        controller()->scrollController(), [this](QWidget *, int index, QWidget *) { return buildItem(index); }, 0,
        this);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setAutoFillBackground(false);
    _list->viewport()->setAutoFillBackground(false);
    _list->setAccessibleName(T::kPanel);
    column->addWidget(_list);
    _feedback = new MobileDocTreeDragFeedback(this);
    // With the flag set, rebuild() does its work at once instead of queueing itself for a later
    // turn.
    _rebuildPending = true;
    rebuild();
}

void MobileDocTreeView::setGroups(QList<cloud_client::DuvuZirGroup> groups,
                                  std::optional<cloud_client::DuvuZirGroup> activeGroup, QString activeGroupId)
{
    // Reduces the folders to what their rows display: uuid and title, in order, with the active
    // folder last. Equal lists and an equal active id mean the same rows, so a repeated call
    // leaves the list alone.
    const auto shown =
        [](const QList<cloud_client::DuvuZirGroup> &list, const std::optional<cloud_client::DuvuZirGroup> &active) {
        QStringList keys;
        for (const auto &g : list)
            keys << g.uuid.toString() + QLatin1Char('/') + g.title.value_or(QString());
        if (active)
            keys << active->uuid.toString() + QLatin1Char('/') + active->title.value_or(QString());
        return keys;
    };
    if (activeGroupId == _activeGroupId && shown(groups, activeGroup) == shown(_groups, _activeGroup))
        return;
    _groups = std::move(groups);
    _activeGroup = std::move(activeGroup);
    _activeGroupId = std::move(activeGroupId);
    scheduleRebuild();
}

void MobileDocTreeView::scheduleRebuild()
{
    if (_rebuildPending)
        return;
    _rebuildPending = true;
    QPointer<MobileDocTreeView> self(this);
    QTimer::singleShot(0, this, [self] {
        // The flag is tested again because flush() may have done the work before the timer fired.
        if (self && self->_rebuildPending)
            self->rebuild();
    });
}

void MobileDocTreeView::flush()
{
    // For callers that need the rows now. During a drag the rebuild still waits.
    if (_rebuildPending)
        rebuild();
}

void MobileDocTreeView::rebuild()
{
    // Rows are rebuilt from a later turn: the row that asked may be inside its own event.
    if (!_rebuildPending) {
        scheduleRebuild();
        return;
    }
    // The pressed row keeps the finger's grab: a drag in progress defers the rebuild to its end.
    if (_dragged)
        return;
    // Cleared before the work, so that a request made while building is queued and not lost.
    _rebuildPending = false;
    _entries = MobileDocTreeEntry::build(MobileDocTreeEntry::visibleGroups(_groups, _activeGroup), _activeGroupId,
                                         controller()->visibleNodes());
    // One item more than there are entries: two folders with three nodes give five entries and six
    // items, and index 5 is the space at the end.
    _list->rebuildItems([this](QWidget *, int index, QWidget *) { return buildItem(index); }, int(_entries.size()) + 1);
    update();
}

QWidget *MobileDocTreeView::buildItem(int index)
{
    if (index < 0 || index >= _entries.size())
        return new TailSpace;
    const MobileDocTreeEntry &entry = _entries[index];
    if (entry.node)
        return new MobileDocTreeNodeWidget(controller(), entry.node, entry.depthOffset, this);
    // An entry without a node was made by folder(), so its group is set. It is copied because the
    // callbacks below outlive this call, while a rebuild replaces the entries.
    const cloud_client::DuvuZirGroup group = *entry.group;
    const bool expanded = group.uuid.toString() == _activeGroupId;
    QPointer<MobileDocTreeView> self(this);
    std::function<void()> onCreate;
    // Just the active folder gets a create action, and its new nodes go to the top level, as no
    // parent is passed.
    if (expanded)
        onCreate = [self] {
            if (self)
                content::startDetached(
                    MobileDocTreeMenus::showCreateSheet(self, self->controller(), std::nullopt, T::kNewNode),
                    QStringLiteral("新建节点失败"));
        };
    return new MobileDocGroupRootTile(
        group, expanded,
        [self, group] {
        if (self && self->_onGroupTap)
            self->_onGroupTap(group);
        },
        std::move(onCreate),
        [self, group] {
        if (self && self->_onGroupMore)
            self->_onGroupMore(group);
    });
}

QList<MobileDocTreeNodeWidget *> MobileDocTreeView::nodeRows() const
{
    QList<MobileDocTreeNodeWidget *> rows;
    // Shown as rows of the tree, whether the tree's pane shows now or not.
    for (auto *row : _list->viewport()->findChildren<MobileDocTreeNodeWidget *>(Qt::FindDirectChildrenOnly))
        if (row->isVisibleTo(_list->viewport()))
            rows << row;
    // The order of child widgets need not match the screen, so the rows are sorted from top to
    // bottom.
    std::sort(rows.begin(), rows.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
    return rows;
}

QList<MobileDocGroupRootTile *> MobileDocTreeView::groupRows() const
{
    QList<MobileDocGroupRootTile *> rows;
    for (auto *row : _list->viewport()->findChildren<MobileDocGroupRootTile *>(Qt::FindDirectChildrenOnly))
        if (row->isVisibleTo(_list->viewport()))
            rows << row;
    std::sort(rows.begin(), rows.end(), [](auto *a, auto *b) { return a->y() < b->y(); });
    return rows;
}

// Searches the rows now shown, so a node under a collapsed parent or in another folder may give
// null.
MobileDocTreeNodeWidget *MobileDocTreeView::nodeRow(const QString &uuid) const
{
    for (auto *row : nodeRows())
        if (row->node()->uuid() == uuid)
            return row;
    return nullptr;
}

QWidget *MobileDocTreeView::dragFeedback() const
{
    return _feedback;
}

// Takes the finger itself, not the offset corner that the row later tests for its zone.
MobileDocTreeNodeWidget *MobileDocTreeView::rowUnder(const QPointF &finger) const
{
    for (auto *row : nodeRows())
        if (QRectF(row->mapToGlobal(QPointF(0, 0)), QSizeF(row->size())).contains(finger))
            return row;
    return nullptr;
}

void MobileDocTreeView::dragStarted(MobileDocTreeNodeWidget *source, const QPointF &finger)
{
    if (!source)
        return;
    // From here on the held node marks a running drag: rebuild() returns early while it is set,
    // and dragMoved() and dragEnded() do nothing without it.
    _dragged = source->node();
    _feedback->showFor(*_dragged->docNode);
    dragMoved(finger);
}

void MobileDocTreeView::dragMoved(const QPointF &finger)
{
    if (!_dragged)
        return;
    _feedback->move(mapFromGlobal(MobileDocTreeDropZone::testedPoint(finger)).toPoint());
    MobileDocTreeNodeWidget *under = rowUnder(finger);
    // Leaving comes before entering, so the old row drops its mark before the new one is asked
    // whether it accepts the node.
    if (under != _hovered) {
        if (_hovered)
            _hovered->dragLeft();
        _hovered = under;
        if (_hovered)
            _hovered->dragEntered(*_dragged);
    }
    // Also runs right after an entry, which resets the zone, so the mark appears with the same
    // move.
    if (_hovered)
        _hovered->dragMovedOver(finger);
}

void MobileDocTreeView::dragEnded(const QPointF &finger)
{
    if (!_dragged)
        return;
    // Brings the hovered row and its zone up to the release point, which may differ from the last
    // move.
    dragMoved(finger);
    // Taken out of the member before the drop, so that the drag counts as over and a rebuild is
    // possible again.
    const DuvuZirTreeNodePtr dragged = std::move(_dragged);
    _dragged.reset();
    _feedback->hide();
    QPointer<MobileDocTreeNodeWidget> target = _hovered;
    _hovered = nullptr;
    if (target)
        target->dropped(dragged);
    // A rebuild put off by the drag left the flag set although its timer has already fired.
    // Without this reset scheduleRebuild() would return early and the rows would stay out of date.
    _rebuildPending = false;
    scheduleRebuild();
}

} // namespace tavrio
