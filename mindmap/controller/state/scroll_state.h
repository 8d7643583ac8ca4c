#pragma once

#include "mindmap/controller/state/scheduler.h"
#include "mindmap/data/mind_node.h"

#include <QPointF>

namespace mindmap {

class MindMapController;

class MindScrollState
{
public:
    MindScrollState(MindMapController &controller, MindScheduler &scheduler)
        : _controller(controller), _scheduler(scheduler) {}
    ~MindScrollState();
    MindScrollState(const MindScrollState &) = delete;
    MindScrollState &operator=(const MindScrollState &) = delete;

    // The canvas attaches its two directions; none attached before the first build.
    ScrollAxis *xAxis = nullptr;
    ScrollAxis *yAxis = nullptr;
    std::optional<double> lastXOffset;
    std::optional<double> lastYOffset;
    std::function<void()> onChanged;

    std::optional<double> xOffset() const { return xAxis ? std::optional(xAxis->pixels()) : std::nullopt; }
    std::optional<double> yOffset() const { return yAxis ? std::optional(yAxis->pixels()) : std::nullopt; }
    QPointF getScrollOffset() const { return {xOffset().value_or(0), yOffset().value_or(0)}; }
    QPointF xScrollExtent() const { return xAxis ? QPointF(xAxis->minExtent(), xAxis->maxExtent()) : QPointF(); }
    QPointF yScrollExtent() const { return yAxis ? QPointF(yAxis->minExtent(), yAxis->maxExtent()) : QPointF(); }
    void jumpTo(QPointF offset);
    void scrollToNode(const MindNodePtr &node, bool expand);
    void onScrollEnd();

    // Opening a map: once its stored offsets are applied and the canvas has a size, a map
    // standing past one edge of the view while the other side is empty moves in, as far as
    // it can without pushing its root out. The canvas calls `placeOpenedMap` when sized.
    void expectOpening();
    void openingRestored();
    void placeOpenedMap();
    static constexpr double kOpenMargin = 50;

private:
    MindMapController &_controller;
    MindScheduler &_scheduler;
    std::optional<int> _scrollEndTimer;
    bool _placePending = false;
    bool _restored = false;
};

} // namespace mindmap
