#pragma once

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrio::task_info_palette {

// Red, orange, pink, blue, green: the difficulty and quadrant hues of a task.
const QList<QRgb> &difficultColors();
// Entry (difficulty modulo 5); a task without difficulty takes entry 0.
QRgb difficultyColor(std::optional<qint64> difficulty);
// Both flags: entry 0, importance only: 1, urgency only: 2, otherwise 4.
QRgb importanceUrgencyColor(std::optional<bool> importance, std::optional<bool> urgency);
QString quadrantLabel(std::optional<bool> importance, std::optional<bool> urgency);
// The chips of a task's "a, b,,c" tags text: trimmed, empty parts left out.
QStringList tagChips(const std::optional<QString> &tags);
// The text of the "未完成" badge.
inline constexpr QRgb kOpenBadgeColor = 0xFFC95B68;

} // namespace tavrio::task_info_palette
