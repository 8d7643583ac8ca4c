#pragma once

#include "app/widgets/table/zolt_page_table_controller.h"
#include "cloud_client/src/protocol/task_records.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QColor>
#include <QPointer>
#include <QStringList>

#include <optional>

namespace tavrio {

class TagPopupController;
class TaskController;
class TaskService;

// One card of the task list's card view over its row map (shared with the
// list, written in place). Made anew for each card on every redraw.
class TaskCardController final : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    TaskCardController(TableRow taskData, TaskController *taskController, QObject *parent = nullptr);
    ~TaskCardController() override;

    TableRow taskData;
    QPointer<TaskController> taskController;

    static inline const QString kUnnamed = QStringLiteral("未命名任务");

    cloud_client::ZoltTask task() const;
    QString title() const;
    std::optional<base::DateTime> createTime() const;
    bool isCompleted() const;
    QString statusText() const;
    QString progressText() const;
    std::optional<qint64> estimatedTime() const;
    QString formattedEstimatedTime() const;
    int difficulty() const;
    QColor difficultyColor() const;
    bool isImportant() const;
    bool isUrgent() const;
    QColor importanceColor() const;
    QColor urgencyColor() const { return importanceColor(); }
    std::optional<QString> tags() const;
    // The tag text split at commas; blank entries dropped, others as written.
    QStringList tagList() const;
    // Whether the list filters on the tag.
    bool isFilterTag(const QString &name) const;

    void openTask(QObject *context);
    void selectTag(const QString &name);
    TagPopupController &tagPopupController();
    // Stores the picker's selection as the task's tags.
    QCoro::Task<void> updateTags();

    TaskService &taskService();

private:
    TagPopupController *_tags = nullptr;
    TaskService *_service = nullptr;
};

} // namespace tavrio
