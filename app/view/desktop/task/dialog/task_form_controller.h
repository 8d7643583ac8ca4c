#pragma once

#include "app/view/desktop/task/dialog/task_estimate.h"
#include "ui_kit/utils/mvc/mvc_controller.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio {

class TagPopupController;
class TaskService;

// The seven values the create and edit dialogs share: name, description,
// tags, the two flags, difficulty and the estimate. A controller lives for one
// opening of its dialog.
class TaskFormController : public ui_kit::MvcContextController
{
    Q_OBJECT

public:
    static constexpr int kDefaultDifficulty = 3;

    explicit TaskFormController(QObject *parent = nullptr);
    ~TaskFormController() override;

    QString name;
    QString description;
    TaskEstimate estimate = TaskEstimate::createDefault();
    int difficulty = kDefaultDifficulty;
    bool urgent = false;
    bool important = false;
    // The message under the estimate while the typed one does not parse.
    QString estimateError;

    TagPopupController &tagPopupController();
    // Selected tag names in selection order, blanks dropped.
    QStringList selectedTags() const;
    QString tagsText() const { return selectedTags().join(u','); }

    void updateDifficulty(std::optional<int> value);
    void updateUrgency(bool value);
    void updateImportance(bool value);
    void updateUnit(const QString &unit);
    void removeTag(const QString &name);

    // Stores the task; false (dialog kept open) when the estimate does not parse.
    virtual QCoro::Task<bool> submit() = 0;
    bool isSubmitting() const { return _submitting; }

    // The task service of the current space unless a test set one.
    TaskService &taskService();
    void setTaskService(TaskService *service) { _service = service; }

Q_SIGNALS:
    // The task is stored: the dialog closes.
    void submitted();

protected:
    // The estimate to store, or false with the message set.
    bool resolveEstimate(std::optional<qint64> *out);
    TaskEstimateEdit _estimateEdit;
    bool _submitting = false;

private:
    TagPopupController *_tags = nullptr;
    TaskService *_service = nullptr;
};

} // namespace tavrio
