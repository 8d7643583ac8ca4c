#include "editor/state/cursor_state.h"

#include "editor/block/zolt_block.h"

#include <QTimer>

namespace editor {

namespace {
class QtPeriodicTimer final : public PeriodicTimer
{
public:
    QtPeriodicTimer(int periodMs, std::function<void()> tick)
    {
        _timer.setInterval(periodMs);
        QObject::connect(&_timer, &QTimer::timeout, std::move(tick));
        _timer.start();
    }
    void cancel() override { _timer.stop(); }

private:
    QTimer _timer;
};
} // namespace

PeriodicTimerFactory qtTimerFactory()
{
    return [](int periodMs, std::function<void()> tick) -> std::unique_ptr<PeriodicTimer> {
        return std::make_unique<QtPeriodicTimer>(periodMs, std::move(tick));
    };
}

CursorTimer::CursorTimer(const PeriodicTimerFactory &factory, std::function<void()> callback)
    : _callback(std::move(callback))
{
    _timer = factory(periodMs, [this] {
        if (!_cancelled && _callback)
            _callback();
    });
}

void CursorTimer::cancel()
{
    if (_cancelled)
        return;
    _cancelled = true;
    if (_timer)
        _timer->cancel();
}

void CursorState::setCursorPosition(std::optional<CursorPosition> position)
{
    _cursorPosition = std::move(position);
    for (const auto &listener : _listeners)
        listener();
}

void CursorState::startCursorTimer(std::function<void()> callback)
{
    stopCursorTimer();
    if (callback)
        callback();
    _timer = std::make_unique<CursorTimer>(_factory, [this, callback] {
        blinkHidden = !blinkHidden;
        if (callback)
            callback();
    });
}

void CursorState::stopCursorTimer()
{
    blinkHidden = false;
    if (_timer) {
        _timer->cancel();
        _timer.reset();
    }
}

void CursorRecord::updateCursorPosition(const CursorPosition &position)
{
    if (!positions.empty() && positions.back() == position)
        positions.pop_back();
    positions.push_back(position.copy());
    if (int(positions.size()) > maxSize)
        positions.erase(positions.begin());
}

void CursorRecord::updateCursorWindowPosition(const CursorPosition &position, double scrollOffset)
{
    if (position.rect)
        windowX = position.rect->center().x();
    const double y = position.rect ? position.rect->center().y() : 0;
    const double blockTop = position.block ? position.block->top : 0;
    windowY = y + blockTop - scrollOffset;
}

} // namespace editor
