#pragma once

#include <QSizeF>
#include <QString>

namespace tavrio {

// "mm:ss", or "hh:mm:ss" from one whole hour on. Audio and video cards share
// it, so an hour-long recording never reads as a few minutes.
QString formatMediaDuration(qint64 milliseconds);
// Position over duration, 0 below 1 ms, clamped to 0..1.
double mediaSliderValue(qint64 positionMs, qint64 durationMs);
// The video area in `width`: frame ratio (16:9 while unknown), at most 300 high.
QSizeF videoCoverSize(double width, const QSize &frame);

} // namespace tavrio
