#pragma once

#include "app/view/mobile/task/edit/task_estimate.h"
#include "cloud_client/src/protocol/task_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>

namespace tavrio {

class TagPopupController;
class TaskService;

// "编辑任务": one loaded task's name, description, tags, flags, difficulty and
// estimate, written back into the task on save.
class MobileTaskEditController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    // Null service: the task service of the current space.
    explicit MobileTaskEditController(cloud_client::ZoltTask task, TaskService *taskService = nullptr,
                                      QObject *parent = nullptr);
    ~MobileTaskEditController() override;

    cloud_client::ZoltTask task;
    QString name;
    QString description;
    QString estimateValue = QStringLiteral("10");
    QString estimateUnit = task_estimate::kMinute;
    int difficulty = 3;
    bool urgent = false;
    bool important = false;

    TagPopupController *tagPopupController();
    TaskService *taskService();

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void fetchTaskInfo();
    void updateUrgency(bool value);
    void updateImportance(bool value);
    void updateDifficulty(std::optional<int> value);
    void removeTag(const QString &tag);
    // False without saving when the trimmed name is empty.
    QCoro::Task<bool> submit();

private:
    TagPopupController *_tags = nullptr;
    TaskService *_taskService;
    task_estimate::Shown _shownEstimate;
};

} // namespace tavrio
