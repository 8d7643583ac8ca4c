/*
 * Small pure functions that turn player times and frame sizes into a label, a slider position and
 * a cover size, with fallbacks for values that are negative, zero or not yet known.
 */
#include "app/widgets/ai/file_message/media_duration.h"

#include <QSize>

#include <algorithm>

namespace tavrio {

QString formatMediaDuration(qint64 milliseconds)
{
    // Part seconds are dropped and negative times count as zero: 3,725,900 ms gives 3725 s and
    // reads "01:02:05", while -5 reads "00:00".
    const qint64 total = std::max<qint64>(0, milliseconds) / 1000;
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const qint64 hours = total / 3600;
    const QString rest = two((total / 60) % 60) + u':' + two(total % 60);
    return hours > 0 ? two(hours) + u':' + rest : rest;
}

double mediaSliderValue(qint64 positionMs, qint64 durationMs)
{
    if (durationMs < 1)
        return 0;
    return std::clamp(double(positionMs) / double(durationMs), 0.0, 1.0);
}

QSizeF videoCoverSize(double width, const QSize &frame)
{
    constexpr double kMaxHeight = 300;
    const double ratio = frame.width() > 0 && frame.height() > 0 ? double(frame.width()) / frame.height() : 16.0 / 9.0;
    const double height = width / ratio;
    // A tall frame is limited by height and made narrower to keep its ratio: 1080x1920 at width
    // 400 would be about 711 high, so the result is 168.75x300.
    if (height > kMaxHeight)
        return {ratio * kMaxHeight, kMaxHeight};
    return {width, height};
}

} // namespace tavrio
