#pragma once

#include "editor/state/cursor_state.h"

#include <QPointF>

#include <deque>
#include <optional>

namespace editor {

// The parts of a pointer or key event the editor keeps.
struct PointerRecord
{
    QPointF position;
    qint64 timeMs = 0;
};

struct KeyRecord
{
    int key = 0;
    bool pressed = true;
};

enum class PointerKind
{
    press,
    move,
    release,
    hover,
    enter,
    exit,
};

// A pointer event in content coordinates; buttons as a bit set: 1 the
// primary, 2 the secondary, 4 the middle button.
struct PointerEvent
{
    PointerKind kind = PointerKind::hover;
    QPointF position;
    int buttons = 0;
};

// Recent pointer and key events, each queue bounded to the last maxSize.
class MouseKeyboardState final
{
public:
    static constexpr size_t maxSize = 10;

    std::deque<PointerRecord> hoverEvents;
    std::deque<PointerRecord> downEvents;
    std::deque<PointerRecord> moveEvents;
    std::deque<PointerRecord> secondaryDownEvents;
    std::deque<PointerRecord> secondaryMoveEvents;
    std::deque<PointerRecord> upEvents;
    std::deque<KeyRecord> keyEvents;
    bool isMouseDown = false;
    qint64 downTime = 0;
    qint64 lastClickTime = 0;
    std::optional<QPointF> downPosition;
    std::optional<QPointF> lastClickPosition;
    bool isDragging = false;
    double clickCount = 0;
    bool isHovering = true;
    double scrollSpeedX = 0;
    double scrollSpeedY = 0;

    template<typename T>
    static void append(std::deque<T> &queue, T event)
    {
        queue.push_back(std::move(event));
        while (queue.size() > maxSize)
            queue.pop_front();
    }

    void onKeyEvent(const KeyRecord &event) { append(keyEvents, event); }
    void onMouseEvent(const PointerEvent &event, qint64 nowMs)
    {
        if (event.kind == PointerKind::exit)
            isHovering = false;
        else if (event.kind == PointerKind::enter)
            isHovering = true;
        const PointerRecord record{event.position, nowMs};
        if (event.kind == PointerKind::press && event.buttons == 1)
            append(downEvents, record);
        else if (event.kind == PointerKind::move && event.buttons == 1)
            append(moveEvents, record);
        else if (event.kind == PointerKind::press && event.buttons == 2)
            append(secondaryDownEvents, record);
        else if (event.kind == PointerKind::move && event.buttons == 2)
            append(secondaryMoveEvents, record);
        else if (event.kind == PointerKind::hover)
            append(hoverEvents, record);
        else if (event.kind == PointerKind::release)
            append(upEvents, record);
    }

    // The drag auto-scroll, every 10 ms while it runs.
    static constexpr int scrollPeriodMs = 10;
    std::unique_ptr<PeriodicTimer> mouseScrollTimer;
    void stopMouseScrollTimer()
    {
        if (mouseScrollTimer)
            mouseScrollTimer->cancel();
        mouseScrollTimer.reset();
    }
};

} // namespace editor
