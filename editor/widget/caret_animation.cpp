/*
 * Works out where and how strongly the caret is painted at a given time, on its way from the last
 * values to the wanted ones. There is no timer here: the caller asks again for each paint and
 * learns from `running` whether another frame is needed. Opacity and the four geometry values have
 * a track each, with its own start time, so one can be retargeted without disturbing the others.
 */
#include "editor/widget/caret_animation.h"

#include <QEasingCurve>

#include <algorithm>

namespace editor {

namespace {

const QEasingCurve &easeIn()
{
    // The cubic (0.42, 0) (1, 1) of CSS's ease-in.
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(1, 1), QPointF(1, 1));
        return c;
    }();
    return curve;
}

} // namespace

double CaretAnimation::valueAt(const Track &track, qint64 nowMs, int durationMs, bool ease)
{
    // Clamping holds the value at `to` after the end. Halfway through a linear 30 ms move from 10
    // to 20, t is 0.5 and the result 15.
    const double t = std::clamp(double(nowMs - track.startMs) / durationMs, 0.0, 1.0);
    const double k = ease ? easeIn().valueForProgress(t) : t;
    return track.from + (track.to - track.from) * k;
}

void CaretAnimation::retarget(Track &track, double target, qint64 nowMs, int durationMs, bool ease)
{
    // An unchanged target must not restart the track, or a caret asked for at every paint would
    // never arrive.
    if (track.to == target)
        return;
    // A new target starts from wherever the caret is painted now.
    track.from = valueAt(track, nowMs, durationMs, ease);
    // Only now, as valueAt() above still needs the old `to` and `startMs`.
    track.to = target;
    track.startMs = nowMs;
}

std::optional<CaretAnimation::Frame> CaretAnimation::frame(const std::optional<QRectF> &target, double targetOpacity,
                                                           qint64 nowMs)
{
    if (!target) {
        _shown = false;
        return std::nullopt;
    }
    const double values[4] = {target->left(), target->top(), target->width(), target->height()};
    if (!_shown) {
        _shown = true;
        _opacity = Track{targetOpacity, targetOpacity, nowMs};
        for (int i = 0; i < 4; ++i)
            _geometry[i] = Track{values[i], values[i], nowMs};
        return Frame{*target, targetOpacity, false};
    }
    retarget(_opacity, targetOpacity, nowMs, opacityMs, true);
    double now[4];
    bool running = nowMs - _opacity.startMs < opacityMs && _opacity.from != _opacity.to;
    for (int i = 0; i < 4; ++i) {
        retarget(_geometry[i], values[i], nowMs, moveMs, false);
        now[i] = valueAt(_geometry[i], nowMs, moveMs, false);
        running = running || (nowMs - _geometry[i].startMs < moveMs && _geometry[i].from != _geometry[i].to);
    }
    return Frame{QRectF(now[0], now[1], now[2], now[3]), valueAt(_opacity, nowMs, opacityMs, true), running};
}

} // namespace editor
