#pragma once

#include "app/view/mobile/main/mobile_tab_filters.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDate>
#include <QPointer>
#include <QStringList>

#include <map>
#include <optional>

namespace tavrio {

class TaskListController;
class TaskService;

// The whole task tab of the mobile home: the status segment, the tag and day
// filters, the task tags, the heat map and the three statistic texts the
// drawer shows. The list itself lives in `listController`.
class MobileTaskController final : public ui_kit::MvcContextController, public MobileTabFilters
{
    Q_OBJECT

public:
    // Null service: the task service of the current space, taken at first use.
    explicit MobileTaskController(TaskService *taskService = nullptr, QObject *parent = nullptr);
    ~MobileTaskController() override;

    std::optional<QDate> selectedDay;
    std::map<QDate, int> heatMap;
    QStringList tags;
    QStringList selectTags;
    std::optional<QString> weekCount;
    std::optional<QString> todayCount;
    std::optional<QString> todayUseTime;
    QPointer<TaskListController> listController;
    // 0 all, 1 pending, 2 completed.
    int completedStatus = 1;
    // While the quick-create sheet is open the note page hides its task buttons.
    bool createSheetOpen = false;

    TaskService *taskService();

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void onDispose() override;

    QCoro::Task<void> refresh();
    QCoro::Task<void> fetchTags();
    QCoro::Task<void> fetchStatistic();
    QCoro::Task<void> fetchHeartMap();
    QCoro::Task<void> syncAndRefresh();
    void switchCompletedStatus(int status);
    void setCreateSheetOpen(bool open);

    // The drawer's side.
    ui_kit::MvcController *notifier() override { return this; }
    QStringList tagNames() const override { return tags; }
    bool isSelectTag(const QString &tag) const override { return selectTags.contains(tag); }
    void toggleTag(const QString &tag) override;
    std::map<QDate, int> heatMapData() const override { return heatMap; }
    std::optional<QDate> selectDate() const override { return selectedDay; }
    void updateSelectDate(const QDate &day) override;
    void jumpToTop() override;
    std::optional<QString> weekTotal() const override { return weekCount; }
    std::optional<QString> todayTotal() const override { return todayCount; }
    std::optional<QString> todayTotalTime() const override { return todayUseTime; }

private:
    void initListController();
    void startRefresh();

    TaskService *_taskService;
};

} // namespace tavrio
