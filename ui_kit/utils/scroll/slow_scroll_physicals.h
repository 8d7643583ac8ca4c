#pragma once

#include <optional>

namespace ui_kit {

struct ScrollMetrics
{
    double pixels = 0;
    double minScrollExtent = 0;
    double maxScrollExtent = 0;
    double viewportDimension = 0;

    bool outOfRange() const { return pixels < minScrollExtent || pixels > maxScrollExtent; }
};

enum class ScrollDecelerationRate { normal, fast };

// A fling that runs under friction and springs back at the ends, or a plain
// spring back into the range.
struct BallisticMotion
{
    enum class Kind { bouncing, springBack };

    Kind kind = Kind::bouncing;
    double leadingExtent = 0;
    double trailingExtent = 0;
    double start = 0;
    double velocity = 0;
    double constantDeceleration = 0; // px/s², on top of the friction

    double x(double seconds) const;
    double dx(double seconds) const;
    bool isDone(double seconds) const;
};

// Bouncing scroll behaviour with a softer pull past the ends and shorter flings.
class SlowScrollPhysicals final
{
public:
    static constexpr double maxFlingVelocity = 2000;
    static constexpr double extraDeceleration = 700;

    explicit SlowScrollPhysicals(ScrollDecelerationRate rate = ScrollDecelerationRate::normal)
        : _rate(rate)
    {
    }

    ScrollDecelerationRate decelerationRate() const { return _rate; }
    SlowScrollPhysicals applyTo(const SlowScrollPhysicals &ancestor) const;

    double applyPhysicsToUserOffset(const ScrollMetrics &position, double offset) const;
    std::optional<BallisticMotion> createBallisticSimulation(const ScrollMetrics &position, double velocity) const;

private:
    ScrollDecelerationRate _rate;
};

} // namespace ui_kit
