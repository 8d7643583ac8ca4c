#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QWidget;

namespace tavrio {

// How the app ends once its event loop has returned, whatever asked for it
// (the window's close button, the menu's quit entry, SIGTERM, SIGINT):
//   1. the window goes with its pages; a page with unsaved edits starts its
//      save as it is disposed and holds a base::PendingWork ticket for it;
//   2. pending work (those saves, queued database jobs, box writes) drains
//      within kDrainBound; what is still pending then is logged by name;
//   3. the app context ends every service, latest made first.
// The event loop's status is the process's. TAVRIO_EXIT_TIMING prints how
// long each step took.
class OrderlyExit final
{
public:
    static constexpr std::chrono::milliseconds kDrainBound{5000};

    static int finish(std::unique_ptr<QWidget> window, int code, std::chrono::milliseconds drainBound = kDrainBound);
    // The log line for work still pending when the bound ran out.
    static QString pendingLine(const QStringList &pending, std::chrono::milliseconds drainBound);
};

} // namespace tavrio
