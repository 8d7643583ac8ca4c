#pragma once

#include <QString>

namespace tavrio {

class TaskService;

// Whether the app-wide timer runs for this task or for another one, as the
// "taskTimer." keys tell at this moment.
struct TaskTimerState
{
    bool thisTaskRuns = false;
    bool otherTaskRuns = false;

    static TaskTimerState read(const QString &taskUuid);
};

// The menus' "开始计时" / "停止计时": stops the timer when it runs for the
// task, else starts it, then records the event without waiting. Nothing while
// another task's timer runs.
void toggleTaskTimer(const QString &taskUuid, TaskService &service);

} // namespace tavrio
