/*
 * Holds one scroll position and reports its changes. Jumps, animation steps and new extents all
 * end in set(), which clamps the value and calls the callback only if it changed.
 */
#pragma once

#include "mindmap/controller/state/scheduler.h"

#include <QVariantAnimation>

#include <functional>
#include <optional>

namespace mindmap {

// One scroll direction of the canvas: a position kept inside its extents,
// with a linear animation for auto-scroll.
class CanvasAxis final : public ScrollAxis
{
public:
    explicit CanvasAxis(std::function<void()> onScroll) : _onScroll(std::move(onScroll))
    {
        _animation.setEasingCurve(QEasingCurve::Linear);
        // The connection captures `this`, so the object must stay at its address; the animation
        // member already rules out copying.
        QObject::connect(&_animation, &QVariantAnimation::valueChanged,
                         [this](const QVariant &v) { set(v.toDouble()); });
    }

    double pixels() const override { return _pixels; }
    double minExtent() const override { return _min; }
    double maxExtent() const override { return _max; }
    void jumpTo(double value) override
    {
        // A running animation would otherwise overwrite the new position at its next step.
        _animation.stop();
        set(value);
    }
    void animateTo(double value, int durationMs) override
    {
        _animation.stop();
        lastAnimationTarget = value;
        _animation.setStartValue(_pixels);
        // The target is not clamped here; set() holds the steps at the extent.
        _animation.setEndValue(value);
        _animation.setDuration(durationMs);
        _animation.start();
    }
    void setExtents(double min, double max)
    {
        _min = min;
        // Keeps max at or above min, as std::clamp requires.
        _max = std::max(min, max);
        set(_pixels);
    }

    // The last target as requested, before clamping; a later jumpTo leaves it unchanged.
    std::optional<double> lastAnimationTarget;

private:
    void set(double value)
    {
        value = std::clamp(value, _min, _max);
        if (value == _pixels)
            return;
        _pixels = value;
        if (_onScroll)
            _onScroll();
    }

    std::function<void()> _onScroll;
    QVariantAnimation _animation;
    double _pixels = 0;
    double _min = -1e9;
    double _max = 1e9;
};

} // namespace mindmap
