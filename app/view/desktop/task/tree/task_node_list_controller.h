#pragma once

#include "app/view/desktop/task/tree/task_tree_node.h"
#include "app/widgets/drag/drag_position.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

class SyncRefreshMixin;
class TaskNodeDetailHost;
class TaskNodeListPrompts;
class TaskService;

// The item tree of one task: loads the items, builds them into nodes, keeps
// which are expanded and which is selected, and carries out every change a
// user makes to the tree through the task service of the space that was
// current when it was made. Desktop and mobile views share it, so it holds
// no widget: dialogs come through `TaskNodeListPrompts`.
class TaskNodeListController final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TaskNodeListController)

public:
    using Task = cloud_client::ZoltTask;
    using Item = cloud_client::ZoltTaskNode;

    static constexpr int kRowHeight = 36;
    static inline const QString kCompletedEvent = QStringLiteral("completed");
    static inline const QString kCancelEvent = QStringLiteral("cancel");
    static inline const QString kStopTimerEvent = QStringLiteral("stopTimer");

    explicit TaskNodeListController(QObject *parent = nullptr);
    ~TaskNodeListController() override;

    // Attach: the enclosing detail page (none in popups), the view that asks
    // the user; starts listening to terminal states and to synchronisation.
    void onInit(TaskNodeDetailHost *detail, TaskNodeListPrompts *prompts);
    void onDispose();
    void setPrompts(TaskNodeListPrompts *prompts) { _prompts = prompts; }
    TaskNodeDetailHost *detailController() const { return _detail; }
    TaskService &taskService() const { return *_taskService; }

    std::optional<Task> task;
    QList<TaskItemPtr> taskNodes;
    QList<TaskTreeNodePtr> rootNodes;
    QList<TaskTreeNodePtr> visibleNodes;
    QSet<QString> expandedIds;
    QString progressText;
    TaskTreeNodePtr selectedNode;
    QPoint dragPointer;

    // The inline input's text; the view mirrors it.
    const QString &inputText() const { return _inputText; }
    void setInputText(const QString &text);

    // Bumped by every load and every rebuild; a load that returns after a
    // newer one started drops its answer.
    quint64 generation() const { return _generation; }

    QCoro::Task<void> setTask(std::optional<Task> task);
    QCoro::Task<void> refresh();
    void buildNodeTree(QList<TaskItemPtr> list);
    void toggleExpand(const TaskTreeNodePtr &node);
    void setNodeParentExpanded(const TaskTreeNodePtr &node);
    void updateExpandedNodes();
    void setSelectedNode(const TaskTreeNodePtr &node);
    void jumpToNode(const std::optional<QString> &uuid);
    TaskTreeNodePtr findNode(const QString &uuid) const;
    // The item's row among the visible nodes; -1 when it shows none.
    int visibleIndexOf(const QString &uuid) const;
    // The selected item's node in the current tree, none when it has left it.
    TaskTreeNodePtr currentSelection() const;
    bool isSelected(const TaskTreeNodePtr &node) const;
    bool isTerminalConnected(const QString &itemUuid) const;

    // How an item stored without an order index sorts and trades places:
    // the phone pages count its row id, the desktop tree 0.
    enum class MissingOrder { zero, rowId };
    void setMissingOrder(MissingOrder missing);
    qint64 orderKey(const Item &item) const;
    // The order index a new item takes: after every item under `parent`
    // (the top level when none), so it is stored with its place.
    qint64 nextOrderIndex(const TaskTreeNodePtr &parent) const;

    // The item as stored now, read by its uuid, with the edits made here to the
    // tree's copy and not yet saved (the detail pane's difficulty): a choice made
    // from a list loaded earlier changes only what it changes, on what another
    // writer left. None when it was deleted meanwhile: the person is told and the
    // tree loads again.
    QCoro::Task<std::optional<Item>> storedItem(QString uuid);
    // The person is told that the item a choice was for is gone; the tree loads again.
    QCoro::Task<void> itemWasDeleted();

    QCoro::Task<void> createTaskNode(TaskTreeNodePtr parent, QString name);
    QCoro::Task<void> createTaskNodeFromInput(QString text);
    QCoro::Task<void> createTaskNodeAsChild(QString text);
    QCoro::Task<void> rename(TaskTreeNodePtr node, QString name);
    QCoro::Task<void> deleteNode(TaskTreeNodePtr node);
    QCoro::Task<void> moveUp(int position);
    QCoro::Task<void> moveDown(int position);
    // Whether the row at `position` may trade places with its neighbour above / below.
    bool canMoveUp(int position) const;
    bool canMoveDown(int position) const;
    QCoro::Task<void> moveTaskNodeByDrag(TaskTreeNodePtr target, TaskTreeNodePtr dragged, DragPosition position);

    QCoro::Task<void> changeTaskCompleted(TaskTreeNodePtr node);
    QCoro::Task<void> setCurrentTaskNodeCompleted(bool completed);
    QCoro::Task<void> setTaskCompleted(bool completed);
    void openTerminal();

Q_SIGNALS:
    void updateView();
    void inputTextChanged(const QString &text);
    // After the frame the inline input takes the keyboard focus.
    void focusInputRequested();
    // The list brings the row at `index` to its middle.
    void scrollToIndexRequested(int index);

private:
    // Loads the task's items and builds the tree; false when a newer load or
    // rebuild came first and this answer was dropped.
    QCoro::Task<bool> reload();
    // The task's live items as stored now with this tree's unsaved edits, by their uuid in lower case.
    QCoro::Task<QHash<QString, Item>> storedItems();
    void updateProgress();
    void recomputeVisible();
    QCoro::Task<void> updateTaskNodeOrder();
    QCoro::Task<void> moveBy(int position, int step);
    QCoro::Task<void> writeCompletion(TaskItemPtr item, bool completed);
    void checkAndShowTaskCompleteDialog();
    QCoro::Task<void> showTaskCompleteDialog();
    void finishInput();
    Item newItem(const QString &name, std::optional<QString> parentUuid) const;

    TaskService *_taskService;
    TaskNodeDetailHost *_detail = nullptr;
    TaskNodeListPrompts *_prompts = nullptr;
    SyncRefreshMixin *_syncRefresh = nullptr;
    QMetaObject::Connection _linkStates;
    QString _inputText;
    // The items as the last load read them: what the tree's copies differ in is edited here.
    QHash<QString, Item> _loaded;
    quint64 _generation = 0;
    MissingOrder _missingOrder = MissingOrder::zero;
};

} // namespace tavrio
