#pragma once

#include "app/view/desktop/task/dialog/task_form_controller.h"
#include "cloud_client/src/protocol/task_records.h"

namespace tavrio {

// The edit-task dialog's state over one task: the values are read from it when
// the dialog opens and written back into it on submit.
class ZoltTaskEditController : public TaskFormController
{
    Q_OBJECT

public:
    explicit ZoltTaskEditController(cloud_client::ZoltTask task, QObject *parent = nullptr);

    // The task as last submitted (as opened until then).
    cloud_client::ZoltTask task;

    void onInitState(QWidget *context, ui_kit::MvcViewBase *state) override;
    void fetchTaskInfo();
    QCoro::Task<bool> submit() override;
};

} // namespace tavrio
