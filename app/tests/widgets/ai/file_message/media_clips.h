#pragma once

#include <QString>

namespace tavrio::test {

// Makes a clip with the ffmpeg command in `folder`: `seconds` long, a
// `width` x `height` picture (none for audio). Empty when ffmpeg is absent
// or fails.
QString makeClip(const QString &folder, const QString &name, int seconds, int width = 0, int height = 0);
bool haveFfmpeg();

} // namespace tavrio::test
