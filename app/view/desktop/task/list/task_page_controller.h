#pragma once

#include "app/widgets/table/zolt_page_table_controller.h"
#include "cloud_client/src/protocol/task_records.h"

#include <QStringList>

#include <optional>

namespace tavrio {

class TaskService;

// One page of the task list: the status, tag and completion-day filters on
// top of the paged table's own, and each row's item progress ("(2/3)").
class TaskPageController final : public ZoltPageTableController
{
    Q_OBJECT

public:
    explicit TaskPageController(TaskService *service, QObject *parent = nullptr);

    // 0 all, 1 pending, 2 completed.
    int statusIndex = 1;
    // The completion day as text; the empty text narrows nothing.
    std::optional<QString> dateFilter;
    QStringList tags;
    TaskService *taskService;

    QCoro::Task<void> queryPage() override;
    QCoro::Task<std::vector<FilterItemPtr>> queryPageFilter(QString key,
                                                            QList<cloud_client::ZoltPageFilter> filters) override;
    QCoro::Task<void> fetchAllTaskProgress();
    static QString calculateTaskProgress(const QList<cloud_client::ZoltTaskNode> &items);

    // A load that comes while one runs is not dropped: the running one loads
    // once more when it ends, so the last filters always win.
    QCoro::Task<void> reload();
    // After the next load the row of this uuid is the selected one (-1 when gone).
    void reselectAfterLoad(const QString &uuid) { _reselect = uuid; }
    int loadCount() const { return _loads; }

    static cloud_client::ZoltTask rowTask(const TableRow &row);

private:
    QCoro::Task<void> loadOnce();

    bool _again = false;
    std::optional<QString> _reselect;
    int _loads = 0;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

public:
    ~TaskPageController() override;
};

} // namespace tavrio
