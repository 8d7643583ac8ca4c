#include "app/widgets/app_bar_timer/timer_math.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavrio {

qint64 TimerReading::elapsedMs(qint64 nowMs) const
{
    return totalDurationMs + (lastTimeMs ? nowMs - *lastTimeMs : 0);
}

QString TimerReading::timeText(qint64 nowMs) const
{
    const qint64 remaining = maxDurationMs - elapsedMs(nowMs);
    const qint64 amount = remaining >= 0 ? remaining : -remaining;
    const qint64 seconds = amount / 1000;
    const QString text = QStringLiteral("%1:%2")
                             .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return remaining >= 0 ? text : QStringLiteral("-") + text;
}

double TimerReading::progress(qint64 nowMs) const
{
    if (maxDurationMs == 0)
        return 1;
    const double x = double(maxDurationMs - elapsedMs(nowMs)) / double(maxDurationMs);
    if (std::isnan(x) || x >= 0)
        return 1 - x;
    return 1;
}

bool TimerReading::isTimeout(qint64 nowMs) const
{
    return lastTimeMs && maxDurationMs < elapsedMs(nowMs);
}

qint64 TimerReading::countdownFromStored(std::optional<qint64> storedMs)
{
    const qint64 ms = storedMs.value_or(0);
    return ms / 60'000 == 0 ? 25 * 60'000 : ms;
}

QString taskItemProgress(const QList<cloud_client::ZoltTaskNode> &items)
{
    if (items.isEmpty())
        return QStringLiteral("-");
    QHash<QString, int> byUuid;
    for (int i = 0; i < items.size(); ++i)
        byUuid.insert(items[i].uuid.toString(), i);
    QList<QList<int>> children(items.size());
    QList<int> roots;
    for (int i = 0; i < items.size(); ++i) {
        const auto &parent = items[i].puuid;
        const auto it = parent ? byUuid.constFind(*parent) : byUuid.constEnd();
        if (it != byUuid.constEnd())
            children[*it].append(i);
        else
            roots.append(i);
    }
    int done = 0, total = 0;
    std::function<void(int, bool)> walk = [&](int index, bool ancestorDone) {
        const bool completed = items[index].isCompleted.value_or(false) || ancestorDone;
        ++total;
        if (completed)
            ++done;
        for (int child : children[index])
            walk(child, completed);
    };
    for (int root : roots)
        walk(root, false);
    if (total == 0)
        return QStringLiteral("-");
    return QStringLiteral("(%1/%2)").arg(done).arg(total);
}

QList<cloud_client::ZoltTask> pickTodoTasks(QList<cloud_client::ZoltTask> tasks)
{
    tasks.removeIf([](const cloud_client::ZoltTask &t) { return t.isCompleted; });
    std::stable_sort(tasks.begin(), tasks.end(), [](const auto &a, const auto &b) {
        const bool ua = a.urgency.value_or(false), ub = b.urgency.value_or(false);
        if (ua != ub)
            return ua;
        const bool ia = a.importance.value_or(false), ib = b.importance.value_or(false);
        if (ia != ib)
            return ia;
        return a.difficulty.value_or(1) > b.difficulty.value_or(1);
    });
    if (tasks.size() > 20)
        tasks.resize(20);
    return tasks;
}

cloud_client::ZoltTask quickCreateTask(const QString &name)
{
    cloud_client::ZoltTask task;
    task.name = name;
    task.createTime = base::DateTime::now();
    task.description = QString();
    task.estimatedTime = 600000;
    task.difficulty = 3;
    task.urgency = false;
    task.importance = false;
    return task;
}

} // namespace tavrio
