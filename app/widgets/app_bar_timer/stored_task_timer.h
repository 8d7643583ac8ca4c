#pragma once

#include "app/widgets/app_bar_timer/timer_math.h"

#include <QString>

namespace tavrio {

// The app-wide task timer as its "taskTimer." keys hold it at this moment.
// The one interpreter of those keys for readers: the status bar's chip and
// the task pages' timer controller both read through it.
struct StoredTaskTimer
{
    TimerReading reading;
    bool isRunning = false;
    // The task whose time runs; empty when none was ever started.
    QString taskId;

    static StoredTaskTimer read();
};

} // namespace tavrio
