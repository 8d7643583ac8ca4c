#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace tavrio {

class MobileTaskController;

// What a task row's menu and completion button do; each change ends with a
// refresh of the task tab.
namespace task_row_actions {

inline const QString kEdit = QStringLiteral("edit");
inline const QString kStartTimer = QStringLiteral("start_timer");
inline const QString kStopTimer = QStringLiteral("stop_timer");
inline const QString kCopy = QStringLiteral("copy");
inline const QString kDelete = QStringLiteral("delete");

// The "taskTimer." keys as a row reads them when built.
struct TimerState
{
    bool thisRuns = false;
    bool otherRuns = false;
};
TimerState timerState(const QString &uuid);

// Starts the task's timer and stores its record only when it really started.
QCoro::Task<bool> startTimer(MobileTaskController *tasks, QString uuid);
// Stops the running timer; the record goes to the task the timer ran for.
QCoro::Task<void> stopTimer(MobileTaskController *tasks, QString uuid);

QCoro::Task<void> handleMenuAction(QWidget *context, MobileTaskController *tasks, QString key, QString uuid);
QCoro::Task<void> toggleCompleted(QWidget *context, MobileTaskController *tasks, QString uuid, bool completed);

} // namespace task_row_actions
} // namespace tavrio
