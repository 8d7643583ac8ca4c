#include "app/view/mobile/task/mobile_task_tab.h"

#include "app/service/config/config_change_event.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/content/content_support.h"
#include "app/view/desktop/task/detail/timer/zolt_task_timer_controller.h"
#include "app/view/mobile/note/mobile_note_fab.h"
#include "app/view/mobile/task/mobile_task_controller.h"
#include "app/view/mobile/task/mobile_task_create_sheet.h"
#include "app/view/mobile/task/mobile_task_list_view.h"
#include "app/view/mobile/task/task_list_controller.h"
#include "app/view/mobile/task/task_row_actions.h"
#include "app/view/mobile/task/task_row_map.h"
#include "app/view/mobile/task/timer/task_time_view.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/widgets/app/toast.h"

#include <QStackedWidget>

#include <QVBoxLayout>
#include <algorithm>

namespace tavrio {

namespace {

constexpr int kFabGap = 12;
constexpr int kFabMargin = 16;

bool timerRunning()
{
    return ConfigServiceImpl::instance().readValue(ZoltTaskTimerController::kRunningKey).toBool();
}

} // namespace

MobileTaskTab::MobileTaskTab(MobileTaskController *tasks, QWidget *parent) : QWidget(parent), _tasks(tasks)
{
    setObjectName(QStringLiteral("mobileTaskTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _states = new QStackedWidget;
    column->addWidget(_states);
    auto *spinnerBox = new QWidget;
    (new QVBoxLayout(spinnerBox))->addWidget(new MobileSpinner(28), 0, Qt::AlignCenter);
    _states->addWidget(spinnerBox);

    _startFab = new MobileNoteFab(QStringLiteral("play_arrow"), QStringLiteral("开始计时"), this);
    connect(_startFab, &QAbstractButton::clicked, this,
            [this] { content::startDetached(startFirstTask(), QStringLiteral("开始计时失败")); });
    _createFab = new MobileNoteFab(QStringLiteral("add"), QStringLiteral("创建任务"), this);
    connect(_createFab, &QAbstractButton::clicked, this,
            [this] { content::startDetached(openCreateSheet(), QStringLiteral("打开创建任务失败")); });

    connect(&ConfigServiceImpl::instance(), &ConfigServiceImpl::configChanged, this,
            [this](const ConfigChangeEvent &event) {
        if (event.key == ZoltTaskTimerController::kRunningKey)
            rebuild();
    });
    if (_tasks)
        connect(_tasks, &ui_kit::MvcController::changed, this, &MobileTaskTab::rebuild);
    rebuild();
}

TaskTimeView *MobileTaskTab::timerView() const
{
    return _timerView;
}

QString MobileTaskTab::shownState() const
{
    if (_timerView && _states->currentWidget() == _timerView)
        return QStringLiteral("timer");
    return _states->currentIndex() == 0 ? QStringLiteral("spinner") : QStringLiteral("list");
}

void MobileTaskTab::rebuild()
{
    TaskListController *list = _tasks ? _tasks->listController.data() : nullptr;
    if (list && (!_listView || _listView->property("list").value<QObject *>() != list)) {
        if (_listView) {
            _states->removeWidget(_listView);
            _listView->deleteLater();
        }
        _listView = new MobileTaskListView(list, _tasks);
        _listView->setProperty("list", QVariant::fromValue<QObject *>(list));
        _states->addWidget(_listView);
    }
    const bool running = timerRunning();
    // The running-timer view lives only while a timer runs, so each run finds
    // its task afresh.
    if (running && !_timerView) {
        _timerView = new TaskTimeView(_tasks);
        _states->addWidget(_timerView);
    } else if (!running && _timerView) {
        _states->removeWidget(_timerView);
        _timerView->hide();
        _timerView->deleteLater();
        _timerView = nullptr;
    }
    if (running)
        _states->setCurrentWidget(_timerView);
    else if (!list)
        _states->setCurrentIndex(0);
    else
        _states->setCurrentWidget(_listView);
    const bool fabs = !running && !(_tasks && _tasks->createSheetOpen);
    _startFab->setVisible(fabs);
    _createFab->setVisible(fabs);
    placeFabs();
}

void MobileTaskTab::openMenu()
{
    if (!_tasks)
        return;
    QPointer<MobileTaskTab> self(this);
    const int status = _tasks->completedStatus;
    const auto pick = [self](int value) {
        return [self, value] {
            if (self && self->_tasks)
                self->_tasks->switchCompletedStatus(value);
        };
    };
    const auto mark = [status](int value) {
        return status == value ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked");
    };
    QList<MobileActionSheetItem> items{{QStringLiteral("add_circle"), QStringLiteral("创建任务"), std::nullopt,
                                        [self] {
        if (self)
            content::startDetached(self->openCreateSheet(), QStringLiteral("打开创建任务失败"));
                                        }},
                                       {mark(0), QStringLiteral("全部任务"), std::nullopt, pick(0)},
                                       {mark(1), QStringLiteral("未完成任务"), std::nullopt, pick(1)},
                                       {mark(2), QStringLiteral("已完成任务"), std::nullopt, pick(2)}};
    content::startDetached(showMobileActionSheet(this, items, QStringLiteral("任务")),
                           QStringLiteral("打开任务菜单失败"));
}

QCoro::Task<void> MobileTaskTab::openCreateSheet()
{
    QPointer<MobileTaskTab> self(this);
    QPointer<MobileTaskController> tasks = _tasks;
    if (!tasks)
        co_return;
    tasks->setCreateSheetOpen(true);
    const bool created = co_await MobileTaskCreateSheet::show(this, tasks->taskService());
    if (!tasks)
        co_return;
    tasks->setCreateSheetOpen(false);
    if (created)
        content::startDetached(tasks->refresh(), QStringLiteral("刷新任务失败"));
}

QCoro::Task<void> MobileTaskTab::startFirstTask()
{
    QPointer<MobileTaskController> tasks = _tasks;
    if (!tasks || !tasks->listController)
        co_return;
    const QList<QVariantMap> rows = tasks->listController->tasks;
    if (rows.isEmpty()) {
        Toast::show(this, QStringLiteral("暂无任务，请先创建任务"));
        co_return;
    }
    const auto first = std::find_if(rows.begin(), rows.end(),
                                    [](const QVariantMap &row) { return !task_rows::isCompleted(row); });
    if (first == rows.end()) {
        Toast::show(this, QStringLiteral("暂无未完成的任务"));
        co_return;
    }
    const QString uuid = task_rows::uuidOf(*first);
    if (!uuid.isEmpty())
        co_await task_row_actions::startTimer(tasks, uuid);
}

void MobileTaskTab::placeFabs()
{
    const int x = width() - kFabMargin - MobileNoteFab::kSize;
    const int lower = height() - kFabMargin - MobileNoteFab::kSize;
    _createFab->move(x, lower);
    _startFab->move(x, lower - kFabGap - MobileNoteFab::kSize);
    _startFab->raise();
    _createFab->raise();
}

void MobileTaskTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeFabs();
}

} // namespace tavrio
