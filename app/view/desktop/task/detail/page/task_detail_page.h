#pragma once

#include "app/view/desktop/task/detail/page/task_detail_controller.h"
#include "app/view/desktop/task/tree/task_node_detail_host.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class QLabel;
class QStackedWidget;

namespace ui_kit {
class SplitLayout;
}

namespace tavrio {

class DesktopPageWrapper;
class TaskDeletedNotice;
class TaskDetailTabBar;
class TaskInfoPage;
class TaskNodeInfoView;
class TaskNodeListDialogs;
class TaskNodeListPage;
class TaskNodeTerminalView;
class ZoltAppBar;
class ZoltTaskTimerView;

// The desktop page of one task: the task information above the item tree on
// the left; the item's figures and the timer above the six item tabs in the
// centre. The page stays while a new controller of the same task takes over,
// so it is the item tree's host and forwards to whichever controller it has.
class TaskDetailPage final : public ui_kit::MvcView<TaskDetailController>, public TaskNodeDetailHost
{
    Q_OBJECT

public:
    static inline const QString kCollapseTip = QStringLiteral("折叠任务详情");
    static inline const QString kExpandTip = QStringLiteral("展开任务详情");
    static inline const QString kTaskCrumb = QStringLiteral("任务");
    // The status bar's trail: "任务", then the task's name once loaded.
    QStringList breadcrumbTrail() const;
    static constexpr int kBandHeight = 260;
    static constexpr int kTimerWidth = 280;

    explicit TaskDetailPage(TaskDetailController *controller, QWidget *parent = nullptr);
    ~TaskDetailPage() override;

    void openTaskNode(const cloud_client::ZoltTaskNode &item) override;
    QCoro::Task<void> setTaskCompleted(bool completed) override;
    void refreshActualTime() override;
    void openTerminalTab() override;

    DesktopPageWrapper *frame() const;
    ZoltAppBar *appBar() const { return _appBar; }
    ui_kit::SplitLayout *mainSplit() const { return _mainSplit; }
    TaskInfoPage *taskInfoPage() const { return _taskInfo; }
    TaskNodeListPage *taskNodeListPage() const { return _tree; }
    TaskNodeInfoView *taskNodeInfoView() const { return _nodeInfo; }
    ZoltTaskTimerView *timerView() const { return _timer; }
    TaskDetailTabBar *tabBar() const { return _tabBar; }
    QStackedWidget *tabViews() const { return _tabs; }
    TaskNodeTerminalView *terminalView() const { return _terminal; }
    TaskDeletedNotice *deletedNotice() const { return _deletedNotice; }

    static void registerPage();

protected:
    void onInitState() override;
    void build() override;
    void rebuild() override;

private:
    void buildFrame();
    QWidget *buildLeftPane();
    QWidget *buildCentrePane();

    std::unique_ptr<TaskNodeListDialogs> _dialogs;
    QPointer<DesktopPageWrapper> _frame;
    ZoltAppBar *_appBar = nullptr;
    QPointer<QWidget> _body;
    QStringList _shownTrail;
    bool _shownTreeOpen = true;
    bool _framePending = false;
    ui_kit::SplitLayout *_mainSplit = nullptr;
    TaskDeletedNotice *_deletedNotice = nullptr;
    TaskInfoPage *_taskInfo = nullptr;
    TaskNodeListPage *_tree = nullptr;
    TaskNodeInfoView *_nodeInfo = nullptr;
    ZoltTaskTimerView *_timer = nullptr;
    TaskDetailTabBar *_tabBar = nullptr;
    QStackedWidget *_tabs = nullptr;
    TaskNodeTerminalView *_terminal = nullptr;
};

} // namespace tavrio
