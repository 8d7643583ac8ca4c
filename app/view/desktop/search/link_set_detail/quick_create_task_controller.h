#pragma once

#include "app/view/desktop/task/dialog/zolt_task_create_controller.h"

namespace tavrio {

// The quick task of a link set: the create-task dialog's values, stored as
// given; an estimate that is no whole number stores 0.
class QuickCreateTaskController final : public ZoltTaskCreateController
{
    Q_OBJECT

public:
    using ZoltTaskCreateController::ZoltTaskCreateController;

    // The estimate in milliseconds: the number as a whole number (0 when it
    // is none) times the unit.
    static qint64 estimateMs(const TaskEstimate &estimate);

    QCoro::Task<bool> submit() override;
};

} // namespace tavrio
