/*
 * Computes how a scroll position answers a drag and a release, without timers or widgets.
 * createBallisticSimulation() turns position and velocity into a BallisticMotion, or into nothing
 * for a slow release in range; the caller then samples x() and isDone() with the seconds since the
 * release. Both rely on dx(), which stays at zero once deceleration has used the velocity up.
 */
#include "ui_kit/utils/scroll/slow_scroll_physicals.h"

#include <algorithm>
#include <cmath>

namespace ui_kit {

namespace {

constexpr double drag = 0.135;          // friction of the bouncing fling, per second
constexpr double minFlingVelocity = 50; // below it a release in range does not fling

double sign(double v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

double BallisticMotion::dx(double t) const
{
    if (kind == Kind::springBack)
        return 0;
    // Exponential friction plus a constant pull against the motion. A change of sign means the
    // motion has ended: from 1000 px/s with a deceleration of 700, 0.5 s gives about 367 - 350 =
    // 17, while 1 s gives 135 - 700 and so 0.
    const double v = velocity * std::pow(drag, t) - sign(velocity) * constantDeceleration * t;
    return sign(v) == sign(velocity) ? v : 0;
}

double BallisticMotion::x(double t) const
{
    if (kind == Kind::springBack)
        return std::clamp(start, leadingExtent, trailingExtent);
    // Stop at the moment the velocity reaches zero.
    double end = t;
    // Past the stop the formula would run backwards, so forty halvings narrow down the stopping
    // time and the position freezes there.
    if (dx(t) == 0 && velocity != 0) {
        double lo = 0;
        double hi = t;
        for (int i = 0; i < 40; ++i) {
            const double mid = (lo + hi) / 2;
            (dx(mid) == 0 ? hi : lo) = mid;
        }
        end = hi;
    }
    // The integral of the velocity in dx() from 0 to end.
    const double moved = velocity * (std::pow(drag, end) - 1) / std::log(drag)
        - sign(velocity) * constantDeceleration * end * end / 2;
    return std::clamp(start + moved, leadingExtent, trailingExtent);
}

bool BallisticMotion::isDone(double t) const
{
    if (kind == Kind::springBack)
        return true;
    const double pos = x(t);
    return dx(t) == 0 || pos <= leadingExtent || pos >= trailingExtent;
}

SlowScrollPhysicals SlowScrollPhysicals::applyTo(const SlowScrollPhysicals &) const
{
    return SlowScrollPhysicals(ScrollDecelerationRate::normal);
}

double SlowScrollPhysicals::applyPhysicsToUserOffset(const ScrollMetrics &position, double offset) const
{
    if (!position.outOfRange())
        return offset;
    const double pastStart = std::max(position.minScrollExtent - position.pixels, 0.0);
    const double pastEnd = std::max(position.pixels - position.maxScrollExtent, 0.0);
    const double past = std::max(pastStart, pastEnd);
    // A positive offset lowers pixels, so past the start a negative one leads back into range and
    // meets no resistance.
    const bool easing = (pastStart > 0 && offset < 0) || (pastEnd > 0 && offset > 0);
    if (easing)
        return offset;
    const double k = _rate == ScrollDecelerationRate::normal ? 0.52 : 0.26;
    const double ratio = position.viewportDimension > 0 ? past / position.viewportDimension : 1;
    // Resistance grows with the overshoot: at the normal rate, 100 px past the end of a 400 px
    // viewport gives 0.52 * 0.75² = 0.2925, so a 10 px pull moves 2.925 px.
    const double friction = k * std::pow(1 - ratio, 2);
    const double a = std::abs(offset);
    double result = a;
    if (past > 0) {
        if (friction <= 0)
            result = 0;
        else if (a < past / friction)
            result = a * friction;
        else
            result = past + (a - past / friction);
    }
    return sign(offset) * result;
}

std::optional<BallisticMotion> SlowScrollPhysicals::createBallisticSimulation(const ScrollMetrics &position,
                                                                              double velocity) const
{
    const double clamped = std::clamp(velocity, -maxFlingVelocity, maxFlingVelocity);
    // Tested before the minimum velocity, so a slow release outside the range still springs back.
    if (position.outOfRange()) {
        BallisticMotion back;
        back.kind = BallisticMotion::Kind::springBack;
        back.leadingExtent = position.minScrollExtent;
        back.trailingExtent = position.maxScrollExtent;
        back.start = position.pixels;
        return back;
    }
    if (std::abs(clamped) < minFlingVelocity)
        return std::nullopt;
    BallisticMotion fling;
    fling.kind = BallisticMotion::Kind::bouncing;
    fling.leadingExtent = position.minScrollExtent;
    fling.trailingExtent = position.maxScrollExtent;
    fling.start = position.pixels;
    fling.velocity = clamped;
    fling.constantDeceleration = extraDeceleration;
    return fling;
}

} // namespace ui_kit
