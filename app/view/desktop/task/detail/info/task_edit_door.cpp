/*
 * Runs the edit dialog as a detached coroutine and calls back once it has finished.
 */
#include "app/view/desktop/task/detail/info/task_edit_door.h"

#include "app/service/content/content_support.h"
#include "app/view/desktop/task/dialog/zolt_task_edit_view.h"

#include <QPointer>
#include <QWidget>

namespace tavrio {

void openTaskEditDialog(QWidget *context, std::shared_ptr<cloud_client::ZoltTask> task, std::function<void()> onClosed)
{
    // Without a task no dialog opens, yet the callback still runs.
    if (!task) {
        if (onClosed)
            onClosed();
        return;
    }
    // State is passed as parameters because the coroutine frame keeps those, while captures would
    // die with the temporary lambda.
    content::startDetached(
        [](QPointer<QWidget> context, cloud_client::ZoltTask task, std::function<void()> onClosed) -> QCoro::Task<void> {
            co_await ZoltTaskEditView::show(context, std::move(task));
            if (onClosed)
                onClosed();
        }(context, *task, std::move(onClosed)),
        QStringLiteral("[TaskInfoPage] edit"));
}

} // namespace tavrio
