#pragma once

#include <functional>

namespace mindmap {

// Deferred work of the view: after the next frame, and one-shot timers.
// Tests drive a manual one; the app uses the event loop.
class MindScheduler
{
public:
    virtual ~MindScheduler() = default;
    virtual void postFrame(std::function<void()> task) = 0;
    virtual int startTimer(int ms, std::function<void()> task) = 0;
    virtual void cancelTimer(int id) = 0;

    static MindScheduler &eventLoop();
};

// One direction of the canvas's scroll view.
class ScrollAxis
{
public:
    virtual ~ScrollAxis() = default;
    virtual double pixels() const = 0;
    virtual double minExtent() const = 0;
    virtual double maxExtent() const = 0;
    virtual void jumpTo(double value) = 0;
    virtual void animateTo(double value, int durationMs) = 0;
};

} // namespace mindmap
