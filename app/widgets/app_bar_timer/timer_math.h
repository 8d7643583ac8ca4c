#pragma once

#include "cloud_client/src/protocol/task_records.h"

#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

// The countdown of the task timer as the status bar shows it.
struct TimerReading
{
    qint64 maxDurationMs = 25 * 60'000;
    qint64 totalDurationMs = 0;
    std::optional<qint64> lastTimeMs;

    qint64 elapsedMs(qint64 nowMs) const;
    // "mm:ss", minutes not reduced modulo 60; "-mm:ss" once exceeded.
    QString timeText(qint64 nowMs) const;
    // The elapsed fraction, held at 1 once the countdown is exceeded.
    double progress(qint64 nowMs) const;
    bool isTimeout(qint64 nowMs) const;

    // A stored length under one whole minute means the default 25 minutes.
    static qint64 countdownFromStored(std::optional<qint64> storedMs);
};

// "(done/total)" over a task's item tree, an item counting as done when it or
// an ancestor is; "-" without items.
QString taskItemProgress(const QList<cloud_client::ZoltTaskNode> &items);

// The open tasks, most pressing first, at most 20.
QList<cloud_client::ZoltTask> pickTodoTasks(QList<cloud_client::ZoltTask> tasks);

// The task the todo popup's one-line field creates.
cloud_client::ZoltTask quickCreateTask(const QString &name);

} // namespace tavrio
