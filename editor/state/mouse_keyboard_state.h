#pragma once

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
};

} // namespace editor
