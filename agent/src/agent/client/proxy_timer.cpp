/*
 * Runs a callback once after a delay, on a single-shot QTimer that needs a running Qt event loop
 * in its thread. Starting again replaces the pending callback.
 */
#include "agent/src/agent/client/proxy_timer.h"

#include <QTimer>

namespace agent {

ProxyTimer::~ProxyTimer() = default;

namespace {

class QtProxyTimer final : public ProxyTimer
{
public:
    QtProxyTimer()
    {
        _timer.setSingleShot(true);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            // The callback may restart or drop this timer.
            auto fire = std::move(_fire);
            // A moved-from std::function has no guaranteed content, so it is emptied; doing this
            // before the call keeps a callback set by a restart inside fire().
            _fire = nullptr;
            if (fire)
                fire();
        });
    }

    void start(int ms, std::function<void()> fire) override
    {
        _fire = std::move(fire);
        _timer.start(ms);
    }

    void cancel() override
    {
        _timer.stop();
        _fire = nullptr;
    }

    bool isActive() const override { return _timer.isActive(); }

private:
    QTimer _timer;
    std::function<void()> _fire;
};

} // namespace

ProxyTimerFactory qtProxyTimerFactory()
{
    return [] { return std::make_unique<QtProxyTimer>(); };
}

} // namespace agent
