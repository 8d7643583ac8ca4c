#pragma once

#include "cloud_client/src/protocol/entity_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

class TaskService;

// The task information pane: the task the detail page loaded (the very
// record, changed in place) with its used time in total and today.
class TaskInfoController final : public ui_kit::MvcController
{
    Q_OBJECT

public:
    using Task = cloud_client::ZoltTask;

    explicit TaskInfoController(QObject *parent = nullptr);

    std::shared_ptr<Task> task;
    std::optional<qint64> todayActualTime;

    static inline const QString kNoDescription = QStringLiteral("暂无任务描述");

    void setTask(std::shared_ptr<Task> value);
    QCoro::Task<void> refreshTaskActualTimer();
    QCoro::Task<void> toggleCompleted();
    // Told after this pane changed the task's completion.
    void setOnChanged(std::function<void()> onChanged) { _onChanged = std::move(onChanged); }
    // After the task was edited elsewhere (the edit dialog): the page reloads it.
    void notifyChanged()
    {
        if (_onChanged)
            _onChanged();
    }

    QString description() const;
    QString createSimpleDate() const;
    QString completedSimpleDate() const;
    QString usedText() const;
    QString todayText() const;
    QString estimateText() const;

private:
    TaskService &taskService();

    TaskService *_taskService = nullptr;
    std::function<void()> _onChanged;
};

} // namespace tavrio
