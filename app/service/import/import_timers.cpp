#include "app/service/import/import_timers.h"

#include <qcoro/qcorotimer.h>

#include <QTimer>

#include <chrono>

namespace tavrio {

namespace {

class QtTicker final : public ImportTimers::Ticker
{
public:
    QtTicker(int milliseconds, std::function<void()> tick)
    {
        _timer.setInterval(milliseconds);
        QObject::connect(&_timer, &QTimer::timeout, std::move(tick));
        _timer.start();
    }

private:
    QTimer _timer;
};

class QtImportTimers final : public ImportTimers
{
public:
    QCoro::Task<void> delay(int milliseconds) override
    {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(std::chrono::milliseconds(milliseconds));
        co_await timer;
    }

    std::unique_ptr<Ticker> every(int milliseconds, std::function<void()> tick) override
    {
        return std::make_unique<QtTicker>(milliseconds, std::move(tick));
    }
};

} // namespace

ImportTimers::Ticker::~Ticker() = default;
ImportTimers::~ImportTimers() = default;

ImportTimers &ImportTimers::system()
{
    static QtImportTimers timers;
    return timers;
}

} // namespace tavrio
