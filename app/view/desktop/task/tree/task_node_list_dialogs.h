#pragma once

#include "app/view/desktop/task/tree/task_node_list_prompts.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace tavrio {

class DesktopDialogHost;

// The desktop dialogs of the item tree, shown on `context` while it lives:
// "任务完成" when the last item is ticked, "停止计时" when a timed task is completed,
// and a toast when a choice meets an item deleted meanwhile.
class TaskNodeListDialogs final : public TaskNodeListPrompts
{
public:
    explicit TaskNodeListDialogs(QWidget *context) : _context(context) {}

    QCoro::Task<bool> confirmTaskComplete() override;
    QCoro::Task<std::optional<bool>> askStopTimer() override;
    void tellDeleted() override;

    static DesktopDialogHost *createCompleteHost(QWidget *context);
    // Closes with true ("停止计时"), false ("取消") or "keep" ("继续计时").
    static DesktopDialogHost *createStopTimerHost(QWidget *context);

private:
    QPointer<QWidget> _context;
};

} // namespace tavrio
