/*
 * Turns comma-separated tag text into a list: " a, ,b," gives "a" and "b", and absent text gives
 * an empty list.
 */
#include "app/view/mobile/task/timer/timer_task_tags.h"

namespace tavrio {

QStringList timerTaskTags(const std::optional<QString> &tags)
{
    QStringList out;
    if (!tags)
        return out;
    for (const QString &piece : tags->split(QLatin1Char(','))) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

} // namespace tavrio
