#pragma once

#include <QRectF>
#include <QtGlobal>

#include <optional>

namespace editor {

// Eases the painted caret towards where the controller wants it: opacity
// over 500 ms with an ease-in curve, position and size over 30 ms.
class CaretAnimation final
{
public:
    static constexpr int opacityMs = 500;
    static constexpr int moveMs = 30;

    struct Frame
    {
        QRectF rect;
        double opacity = 0;
        // More frames are needed to reach the target.
        bool running = false;
    };

    // The caret to paint at `nowMs` for this target; none while there is no
    // caret, after which the next caret starts where it is, unanimated.
    std::optional<Frame> frame(const std::optional<QRectF> &target, double targetOpacity, qint64 nowMs);
    void reset() { _shown = false; }

private:
    struct Track
    {
        double from = 0, to = 0;
        qint64 startMs = 0;
    };
    static double valueAt(const Track &track, qint64 nowMs, int durationMs, bool easeIn);
    static void retarget(Track &track, double target, qint64 nowMs, int durationMs, bool easeIn);

    bool _shown = false;
    Track _opacity;
    // Left, top, width and height.
    Track _geometry[4];
};

} // namespace editor
