#include "app/view/desktop/task/detail/info/task_edit_door.h"

#include "app/widgets/app/toast.h"

namespace tavrio {

void openTaskEditDialog(QWidget *context, std::shared_ptr<cloud_client::ZoltTask>, std::function<void()> onClosed)
{
    // The task dialogs are not part of the app yet: say so and redraw as after a close.
    Toast::show(context, QStringLiteral("编辑任务尚未开放"));
    if (onClosed)
        onClosed();
}

} // namespace tavrio
