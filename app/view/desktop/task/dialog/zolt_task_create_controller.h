#pragma once

#include "app/view/desktop/task/dialog/task_form_controller.h"
#include "cloud_client/src/protocol/task_records.h"

#include <optional>

namespace tavrio {

// The create-task dialog's state: empty name and description, 10 minutes,
// difficulty 3, both flags off, no tags.
class ZoltTaskCreateController : public TaskFormController
{
    Q_OBJECT

public:
    explicit ZoltTaskCreateController(QObject *parent = nullptr);

    // Builds the task from the values, stores it and closes the dialog.
    QCoro::Task<bool> submit() override;

    // The task the last submit stored.
    const std::optional<cloud_client::ZoltTask> &createdTask() const { return _created; }

protected:
    cloud_client::ZoltTask buildTask(std::optional<qint64> estimatedTime) const;

    std::optional<cloud_client::ZoltTask> _created;
};

} // namespace tavrio
