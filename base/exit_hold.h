#pragma once

#include "base/delete_later.h"
#include "base/pending_work.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class QTimer;

namespace base {

// Work the exit waits for that must not run its whole course then, as a reply
// still streaming: the hold keeps a PendingWork ticket, and once the exit
// starts draining it calls `onExit` once, so the work ends at its next safe
// point. The ending takes the ticket (take()) and gives it back when done;
// without an exit the ticket goes back with the hold. Main thread only.
class ExitHold final
{
public:
    static constexpr int kWatchMs = 25;

    ExitHold(QString what, std::function<void()> onExit);
    ~ExitHold();
    Q_DISABLE_COPY_MOVE(ExitHold)

    PendingWork::Ticket take();

private:
    PendingWork::Ticket _ticket;
    std::function<void()> _onExit;
    LaterPtr<QTimer> _watch;
};

} // namespace base
