#pragma once

#include "editor/state/cursor_position.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <vector>

namespace editor {

// A periodic timer; the editor uses a QTimer, tests tick a fake by hand.
class PeriodicTimer
{
public:
    virtual ~PeriodicTimer() = default;
    virtual void cancel() = 0;
};
using PeriodicTimerFactory = std::function<std::unique_ptr<PeriodicTimer>(int periodMs, std::function<void()> tick)>;
PeriodicTimerFactory qtTimerFactory();

// The caret blink: every tick calls back until cancelled.
class CursorTimer final
{
public:
    static constexpr int periodMs = 900;
    CursorTimer(const PeriodicTimerFactory &factory, std::function<void()> callback);
    void cancel();
    bool cancelled() const { return _cancelled; }

private:
    bool _cancelled = false;
    std::function<void()> _callback;
    std::unique_ptr<PeriodicTimer> _timer;
};

class CursorState final
{
public:
    explicit CursorState(PeriodicTimerFactory factory = qtTimerFactory()) : _factory(std::move(factory)) {}

    const std::optional<CursorPosition> &cursorPosition() const { return _cursorPosition; }
    void setCursorPosition(std::optional<CursorPosition> position);

    // Shows the caret at once, then flips it on every tick.
    void startCursorTimer(std::function<void()> callback);
    void stopCursorTimer();

    std::optional<QPointF> pointerPosition;
    std::optional<CursorPosition> hoverCursorPosition;
    bool blinkHidden = false;
    const CursorTimer *cursorTimer() const { return _timer.get(); }

    void addListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }

private:
    PeriodicTimerFactory _factory;
    std::unique_ptr<CursorTimer> _timer;
    std::optional<CursorPosition> _cursorPosition;
    std::vector<std::function<void()>> _listeners;
};

// The last caret positions, oldest first, and the caret's remembered column.
class CursorRecord final
{
public:
    int maxSize = 10;
    std::vector<CursorPosition> positions;
    double windowX = 0;
    double windowY = 0;

    void updateCursorPosition(const CursorPosition &position);
    void updateCursorWindowPosition(const CursorPosition &position, double scrollOffset);
};

} // namespace editor
