#pragma once

#include <QColor>

#include <array>

namespace tavrio::task_tag_colors {

// The colours of a task's tags wherever they are drawn: the task pages reach
// them through ZoltTaskUtils, the breadcrumb's open-task menu directly.
// Green, blue, purple, orange, red.
inline constexpr std::array<QRgb, 5> kDifficulty = {0xFF43A047, 0xFF1E88E5, 0xFF9C27B0, 0xFFFB8C00, 0xFFEF5350};

// Level 1 is the first colour; the cycle wraps both ways (0 is red, 6 green).
constexpr QRgb difficulty(qint64 level)
{
    const qint64 count = qint64(kDifficulty.size());
    return kDifficulty[std::size_t((((level - 1) % count) + count) % count)];
}

constexpr QRgb importanceUrgency(bool important, bool urgent)
{
    return kDifficulty[important && urgent ? 4 : urgent ? 3 : important ? 1 : 0];
}

} // namespace tavrio::task_tag_colors
