#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui_kit {
class SplitLayoutController;
}

namespace tavrio {

struct DataKindChange;
class TaskInfoController;
class TaskNodeInfoController;
class TaskNodeListController;
class TaskNodeListPrompts;
class TaskNodeTerminalController;
class TaskNodeNoteController;
class TaskNodeIssueController;
class TaskNodeProgressController;
class TaskNodeLinkController;
class TaskNodeFileController;
class TaskService;
class ZoltTaskTimerController;

// The controllers of the detail page's panes; a controller taking over the
// page takes them all, so the views on screen keep theirs.
struct TaskDetailPanes
{
    TaskInfoController *taskInfoController = nullptr;
    TaskNodeListController *taskNodeListController = nullptr;
    TaskNodeInfoController *taskNodeInfoController = nullptr;
    TaskNodeTerminalController *taskNodeTerminalController = nullptr;
    TaskNodeNoteController *taskNodeNoteController = nullptr;
    TaskNodeIssueController *taskNodeIssueController = nullptr;
    TaskNodeProgressController *taskNodeProgressController = nullptr;
    TaskNodeLinkController *taskNodeLinkController = nullptr;
    TaskNodeFileController *taskNodeFileController = nullptr;
    ZoltTaskTimerController *taskTimerController = nullptr;
    ui_kit::SplitLayoutController *mainSplitController = nullptr;
    ui_kit::SplitLayoutController *sideSplitController = nullptr;

    // Every item pane of the tabs: what it is told when an item opens and
    // when the task is loaded.
    struct ItemPane
    {
        QPointer<QObject> controller;
        std::function<void(const cloud_client::ZoltTaskNode &, quint64 generation)> open;
        std::function<void(const cloud_client::ZoltTask &)> setTask;
    };
    std::vector<ItemPane> itemPanes;

    QList<QObject *> all() const;
};

// One task's detail page: the task, the pane controllers, the tab shown and
// the task's countdown timer. Opens an item in every item pane at once,
// writes the timer's records and completes the task.
class TaskDetailController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    using Task = cloud_client::ZoltTask;
    using Item = cloud_client::ZoltTaskNode;
    using Record = cloud_client::ZoltTaskNodeRecord;

    // Tab order: note, issues, links, files, terminal, progress.
    static constexpr int kTabCount = 6;
    static constexpr int kTerminalTab = 4;
    static constexpr double kSideInitialWidth = 400;
    static constexpr double kSideDefaultWidth = 300;
    static constexpr double kInfoHeight = 180;
    static inline const QString kUntitled = QStringLiteral("任务详情");
    // Shown in place of the panes once the task is deleted, here or on another device.
    static inline const QString kDeletedTitle = QStringLiteral("该任务已被删除");
    static inline const QString kDeletedHint = QStringLiteral("请返回任务列表或打开其它任务");

    explicit TaskDetailController(QString taskId, std::optional<QString> initialTaskItemId = std::nullopt,
                                  QObject *parent = nullptr);
    ~TaskDetailController() override;

    QString taskId;
    std::optional<QString> initialTaskItemId;
    std::shared_ptr<Task> task;
    QList<Record> activityRecords;
    TaskDetailPanes panes;

    // Registers an item pane of the tabs: its controller's openTaskNode and,
    // when it has one, setTask.
    template <typename Pane>
    Pane *addItemPane(Pane *controller);

    QCoro::Task<void> refresh();
    // The task the page showed is deleted now: the page says so and offers no edit, which
    // would write the task or its items back.
    bool isTaskDeleted() const { return _taskDeleted; }
    void openTaskNode(const Item &item);
    quint64 nodeGeneration() const { return _nodeGeneration; }
    void refreshActualTime();
    void toggleTaskTree();
    bool isTaskTreeOpen() const;
    void onStartTimer();
    void onStopTimer();
    QCoro::Task<void> setTaskCompleted(bool completed);

    int tabIndex() const { return _tabIndex; }
    void selectTab(int index);
    void openTerminalTab() { selectTab(kTerminalTab); }

    // Who asks "停止计时" when the task is completed while its timer runs.
    void setPrompts(TaskNodeListPrompts *prompts) { _prompts = prompts; }
    TaskNodeListPrompts *prompts() const { return _prompts; }

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;

Q_SIGNALS:
    void tabChanged(int index);

private:
    QCoro::Task<void> reloadActivityRecords();
    QCoro::Task<void> jumpAfterLoad(QCoro::Task<void> load, QString itemId);
    void setupTaskContext();
    QCoro::Task<void> writeTimerRecord(QString eventType);
    void followTreeRecord();
    void wirePanes();
    // Reads the task again after a write of it, from anywhere: a delete is said, any other
    // change is shown.
    QCoro::Task<void> followStoredTask();
    // Items written anywhere that the tree shows, or new ones that may be this task's: the
    // tree reads them again.
    bool showsItemsOf(const DataKindChange &change) const;

    TaskService *_taskService;
    TaskNodeListPrompts *_prompts = nullptr;
    quint64 _nodeGeneration = 0;
    int _tabIndex = 0;
    bool _taskDeleted = false;
    // Where the page's toasts show.
    QPointer<QWidget> _page;
    QMetaObject::Connection _treeUpdates;
};

template <typename Pane>
Pane *TaskDetailController::addItemPane(Pane *controller)
{
    TaskDetailPanes::ItemPane pane;
    pane.controller = controller;
    QPointer<Pane> guard(controller);
    pane.open = [guard](const Item &item, quint64 generation) {
        if (guard)
            guard->openTaskNode(item, generation);
    };
    if constexpr (requires(Pane * p, const Task &t) { p->setTask(t); })
        pane.setTask = [guard](const Task &task) {
            if (guard)
                guard->setTask(task);
        };
    panes.itemPanes.push_back(std::move(pane));
    return controller;
}

} // namespace tavrio
