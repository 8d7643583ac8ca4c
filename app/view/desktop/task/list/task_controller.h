#pragma once

#include "app/route/route_state.h"
#include "app/view/desktop/task/list/task_page_controller.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <map>
#include <optional>

namespace tavrio {

class SyncRefreshMixin;
class TaskService;

enum class TaskViewType { table, card };

// The task list of the current space: filters (status, tags, completion day,
// search), one page of tasks, the sidebar's tag names, heat map and figures,
// and the row and card actions. One controller is kept between visits of the
// list until the space is switched or the user signs out.
class TaskController final : public ui_kit::MvcController, public ui_kit::MvcMixin
{
    Q_OBJECT

public:
    // The task service of the current space unless one is given.
    explicit TaskController(TaskService *service = nullptr, QObject *parent = nullptr);
    ~TaskController() override;

    TaskViewType viewType = TaskViewType::table;
    TaskPageController *pageController() const { return _page; }
    TaskService *taskService() const { return _service; }
    // 0 all, 1 pending, 2 completed; none until a page of it started.
    std::optional<int> statusTab;
    std::optional<QDate> selectedDate;
    // Tasks per day, keyed by local midnight.
    std::map<QDateTime, int> heatMapData;
    QStringList tagList;
    // The chosen tag names: the page controller's own filter list.
    QStringList &selectTags() { return _page->tags; }
    const QStringList &selectTags() const { return _page->tags; }
    std::optional<QString> weekCompleteText;
    std::optional<QString> todayProgressText;
    std::optional<QString> todayUseTimeText;
    // Vertical position of the card list and table rows; horizontal of the table.
    int listScrollPosition = 0;
    int tableScrollPosition = 0;

    QString searchText() const { return _page->searchText; }
    void setSearchText(const QString &text) { _page->searchText = text; }
    void setStatusTab(int index);

    QCoro::Task<void> refresh();
    QCoro::Task<void> fetchTags();
    QCoro::Task<void> fetchTask();
    QCoro::Task<void> fetchHeartMap();
    QCoro::Task<void> fetchStatistic();
    void switchView(TaskViewType type);
    QCoro::Task<void> clearSearch();
    QCoro::Task<void> syncAndRefresh();
    QCoro::Task<void> deleteSelectTasks();
    QCoro::Task<void> updateSelectDate(QDate date);
    void toggleTag(const QString &name);
    bool isSelectTag(const QString &name) const { return selectTags().contains(name); }
    // The row of the task now listed; none when the list no longer holds it.
    TableRow rowOf(const QString &uuid) const;
    QCoro::Task<void> deleteTask(TableRow row);
    QCoro::Task<void> updateTaskStaus(TableRow row, bool completed);
    QCoro::Task<void> updateTaskUrgency(TableRow row, bool urgent);
    QCoro::Task<void> updateTaskImportance(TableRow row, bool important);
    QCoro::Task<void> updateDifficulty(TableRow row, int level);
    QCoro::Task<void> copyTask(TableRow row);
    // The task as stored now: a choice made on a list loaded earlier changes
    // only what it changes. None when it was deleted meanwhile: the page is
    // told and the list loads again.
    QCoro::Task<std::optional<cloud_client::ZoltTask>> storedTask(QString uuid);
    static inline const QString kDeleted = QStringLiteral("该任务已被删除");

    // Page start and end, called by the page that shows the controller.
    void onInit(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onReplace(QWidget *context, ui_kit::MvcController *old) override;
    void onDispose() override;
    bool started() const { return _started; }
    bool syncListenerRegistered() const;

    // The kept controller of the list (none after a space switch or sign-out).
    static TaskController *cached();
    static void setCached(TaskController *controller);
    static void clearCache();
    // The controller of one visit of "/task": a fresh one on {refresh: true}
    // or when none is kept, else the kept one, with the visit's search text and
    // day taken over. `hadCached` tells that a refresh is due after the next
    // frame. Controllers no page shows and none keeps are released here.
    static TaskController *forVisit(const RouteState &state, QObject *owner, bool *hadCached);

    static inline const QString kStateRefresh = QStringLiteral("refresh");
    static inline const QString kStateSearch = QStringLiteral("search");
    static inline const QString kStateDate = QStringLiteral("date");

Q_SIGNALS:
    // A word for the person, shown by the page that shows the list.
    void noticeRequested(const QString &text);

private:
    TaskService *_service;
    TaskPageController *_page;
    SyncRefreshMixin *_sync;
    bool _started = false;
    // Each reload asks with a new number; an answer older than the one shown is dropped.
    struct Generations
    {
        int asked = 0;
        int shown = 0;
    };
    Generations _tagsGen, _heatGen, _statsGen;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tavrio
