#pragma once

#include "editor/state/cursor_position.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <vector>

namespace editor {

// A selection handle (touch): its 24 × 24 box in view coordinates and where
// its caret sits in content coordinates.
struct SelectHandle
{
    QRectF box;
    QPointF anchor;
    bool isStart = true;
};

// The selection: `start` is where it began, `end` the moving end. Every
// change reaches the owner before the listeners.
class SelectState final
{
public:
    explicit SelectState(std::function<void()> onSelectChanged = {}) : _owner(std::move(onSelectChanged)) {}

    const std::optional<CursorPosition> &start() const { return _start; }
    const std::optional<CursorPosition> &end() const { return _end; }
    void setStart(std::optional<CursorPosition> position);
    void setEnd(std::optional<CursorPosition> position);
    void clearSelect();

    std::optional<CursorPosition> realStart() const;
    std::optional<CursorPosition> realEnd() const;
    bool hasSelect() const;
    bool hasSelectRange() const;
    qint64 selectLength() const;

    bool isHandleDragging = false;
    // While a selection handle is dragged: where the press was, in the
    // handle's coordinates, and where the dragged end's caret sits.
    std::optional<QPointF> handleDownPosition;
    std::optional<QPointF> handleAnchor;
    // Puts start before end; true when they were swapped.
    bool swapToRealSelect();

    void addListener(std::function<void()> listener) { _listeners.push_back(std::move(listener)); }

private:
    void changed();
    // True when start comes first in document order; none when either end
    // lacks its block or text position.
    std::optional<bool> startFirst() const;

    std::function<void()> _owner;
    std::vector<std::function<void()>> _listeners;
    std::optional<CursorPosition> _start;
    std::optional<CursorPosition> _end;
};

} // namespace editor
