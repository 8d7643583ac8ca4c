#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace tavrio {

// The waits of a batch import: its start delay and its elapsed ticker. Tests
// replace them with timers they advance by hand.
class ImportTimers
{
public:
    // Stops its ticks when destroyed.
    class Ticker
    {
    public:
        virtual ~Ticker();
    };

    virtual ~ImportTimers();
    virtual QCoro::Task<void> delay(int milliseconds) = 0;
    virtual std::unique_ptr<Ticker> every(int milliseconds, std::function<void()> tick) = 0;

    // Qt's timers on the UI event loop.
    static ImportTimers &system();
};

} // namespace tavrio
