/*
 * Turns a task's difficulty, flags and tags text into colours, labels and chip names.
 * importanceUrgencyColor and quadrantLabel test the flags in the same order and must change
 * together, or a chip's colour and text disagree.
 */
#include "app/view/desktop/task/detail/info/task_info_palette.h"

#include <algorithm>

namespace tavrio::task_info_palette {

const QList<QRgb> &difficultColors()
{
    static const QList<QRgb> colours = [] {
        // Written from green to red and then reversed, so entry 0 is 0xFFEF5350 and entry 4 is
        // 0xFF43A047.
        QList<QRgb> list{0xFF43A047, 0xFF1E88E5, 0xFFD81B60, 0xFFFB8C00, 0xFFEF5350};
        std::reverse(list.begin(), list.end());
        return list;
    }();
    return colours;
}

QRgb difficultyColor(std::optional<qint64> difficulty)
{
    const auto &colours = difficultColors();
    if (!difficulty)
        return colours[0];
    // A negative stored value still picks an entry.
    const qint64 index = ((*difficulty % 5) + 5) % 5;
    return colours[int(index)];
}

QRgb importanceUrgencyColor(std::optional<bool> importance, std::optional<bool> urgency)
{
    const auto &colours = difficultColors();
    // One missing flag counts like two unset ones: important with unknown urgency still takes
    // entry 4.
    if (importance && urgency) {
        if (*importance && *urgency)
            return colours[0];
        if (*importance)
            return colours[1];
        if (*urgency)
            return colours[2];
    }
    return colours[4];
}

QString quadrantLabel(std::optional<bool> importance, std::optional<bool> urgency)
{
    if (importance && urgency) {
        if (*importance && *urgency)
            return QStringLiteral("重要且紧急");
        if (*importance)
            return QStringLiteral("重要不紧急");
        if (*urgency)
            return QStringLiteral("紧急不重要");
    }
    return QStringLiteral("不重要不紧急");
}

QStringList tagChips(const std::optional<QString> &tags)
{
    QStringList chips;
    // Absent tags split into one empty part, which is dropped, so the list is empty.
    for (const QString &part : tags.value_or(QString()).split(u','))
        if (const QString name = part.trimmed(); !name.isEmpty())
            chips << name;
    return chips;
}

} // namespace tavrio::task_info_palette
