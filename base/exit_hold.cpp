#include "base/exit_hold.h"

#include <QTimer>

namespace base {

ExitHold::ExitHold(QString what, std::function<void()> onExit)
    : _ticket(PendingWork::begin(std::move(what))), _onExit(std::move(onExit)), _watch(new QTimer)
{
    _watch->setInterval(kWatchMs);
    // The drain announces itself only through isDraining(); it runs the event loop, so the watch fires.
    QObject::connect(_watch.get(), &QTimer::timeout, _watch.get(), [this] {
        if (!PendingWork::isDraining())
            return;
        _watch->stop();
        // May end the hold itself: the timer goes later, not inside its own signal.
        if (const std::function<void()> onExit = std::exchange(_onExit, {}))
            onExit();
    });
    _watch->start();
}

ExitHold::~ExitHold()
{
    _watch->stop();
    QObject::disconnect(_watch.get(), nullptr, nullptr, nullptr);
}

PendingWork::Ticket ExitHold::take()
{
    return std::move(_ticket);
}

} // namespace base
