#pragma once

#include "app/service/task/task_service.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <map>
#include <optional>

namespace tavrio {

class MobileTaskController;
class TaskServiceImpl;

// The task tab's list: every task of the current filters as row maps, split
// by status, with one progress text per task and the two counts.
class TaskListController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    // The task service answers at most this many live tasks.
    static constexpr int kMaxTasks = 500;

    TaskListController(int completedStatus, MobileTaskController *parentController, std::optional<QDate> selectDate,
                       QStringList selectTags, TaskService *taskService, QObject *parent = nullptr);

    TaskService *taskService;
    int completedStatus;
    QStringList selectTags;
    std::optional<QDate> selectDate;
    QPointer<MobileTaskController> parentController;

    QList<QVariantMap> tasks;
    std::map<int, QList<QVariantMap>> tasksByStatus{{0, {}}, {1, {}}, {2, {}}};
    QHash<QString, QString> taskProgress;
    int pendingCount = 0;
    int completedCount = 0;

    QCoro::Task<void> fetchTask(bool showLoading = true);
    QCoro::Task<void> refresh();
    void updateCompletedStatus(int status);
    QList<QVariantMap> taskListForStatus(int status) const;
    QCoro::Task<void> syncAndRefresh();

    // Sorts pending before completed, then urgent, important, easier first.
    static void sortTasks(QList<cloud_client::ZoltTask> &tasks);

Q_SIGNALS:
    // The segment list scrolls back to its top.
    void jumpToTopRequested();

private:
    void refilterTasks();
    QCoro::Task<void> fetchAllTaskProgress(QList<QVariantMap> rows);
};

} // namespace tavrio
