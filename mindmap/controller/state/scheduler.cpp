/*
 * Runs deferred work on the Qt event loop, with a frame task as a zero-delay shot and a timer task
 * as a QTimer filed by id. An id leaves the table when it fires or is cancelled, whichever comes
 * first.
 */
#include "mindmap/controller/state/scheduler.h"

#include <QHash>
#include <QPointer>
#include <QTimer>

namespace mindmap {

namespace {

class EventLoopScheduler final : public MindScheduler
{
public:
    void postFrame(std::function<void()> task) override { QTimer::singleShot(0, std::move(task)); }
    int startTimer(int ms, std::function<void()> task) override
    {
        const int id = ++_next;
        auto *timer = new QTimer();
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, [this, id, timer, task = std::move(task)] {
            // The id goes first, so a task that cancels its own timer finds nothing.
            _timers.remove(id);
            // Deletion waits for the event loop, so the running closure outlives its task.
            timer->deleteLater();
            task();
        });
        _timers.insert(id, timer);
        timer->start(ms);
        return id;
    }
    void cancelTimer(int id) override
    {
        if (auto *timer = _timers.take(id)) {
            timer->stop();
            timer->deleteLater();
        }
    }

private:
    int _next = 0;
    QHash<int, QTimer *> _timers;
};

} // namespace

MindScheduler &MindScheduler::eventLoop()
{
    static EventLoopScheduler scheduler;
    return scheduler;
}

} // namespace mindmap
