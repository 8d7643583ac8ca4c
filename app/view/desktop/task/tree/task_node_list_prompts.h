#pragma once

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// The questions the item tree asks its user, put by the view that shows it
// (desktop dialogs or mobile sheets). Without a view nothing is asked.
class TaskNodeListPrompts
{
public:
    virtual ~TaskNodeListPrompts() = default;

    // "任务完成": true when the user chose to complete the task.
    virtual QCoro::Task<bool> confirmTaskComplete() = 0;
    // "停止计时": true stops the timer, false cancels, none goes on with the timer running.
    virtual QCoro::Task<std::optional<bool>> askStopTimer() = 0;
    // A choice was made on an item deleted meanwhile: "该任务项已被删除".
    virtual void tellDeleted() = 0;
};

} // namespace tavrio
