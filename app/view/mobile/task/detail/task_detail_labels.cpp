/*
 * Turns task and activity records into the texts, glyphs, tones and counts that the detail page
 * shows. The functions keep no state and replace missing optional fields with defaults, so callers
 * can pass incomplete records. Status text, glyph and hero tone test completion first and urgency
 * second; a new status has to be added to all three to keep them in step.
 */
#include "app/view/mobile/task/detail/task_detail_labels.h"

#include "app/utils/zolt_date_utils.h"
#include "app/view/mobile/task/detail/task_detail_texts.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace tavrio {

namespace text = task_detail_text;

int TaskItemStats::percent() const
{
    // Avoids dividing by zero for an empty tree. 1 of 8 is 12.5 and shows 13; 199 of 200 is 99.5
    // and shows 100 although one item is open.
    const double value = total != 0 ? std::round(done * 100.0 / total) : double(emptyPercent);
    return std::clamp(int(value), 0, 100);
}

TaskItemStats TaskItemStats::of(const QList<TaskTreeNodePtr> &roots, const cloud_client::ZoltTask *task)
{
    TaskItemStats stats;
    for (const auto &root : roots)
        root->visit([&stats](const TaskTreeNodePtr &n) {
            ++stats.total;
            // An open item below a completed one counts as done, so a completed root with two open
            // children gives 3 of 3.
            stats.done += n->isCompleted() || n->hasParentCompleted() ? 1 : 0;
            return true;
        });
    // Set for every tree but read by percent() only when total is 0; a null task gives 0.
    stats.emptyPercent = task && task->isCompleted ? 100 : 0;
    return stats;
}

namespace task_detail_labels {

namespace {
// An unset urgency counts as not urgent.
bool urgent(const cloud_client::ZoltTask &task)
{
    return task.urgency.value_or(false);
}
} // namespace

QString statusLabel(const cloud_client::ZoltTask &task)
{
    // Completion wins: a finished task that is still flagged urgent reads as done.
    if (task.isCompleted)
        return text::kDone;
    return urgent(task) ? text::kUrgent : text::kOngoing;
}

QString statusGlyph(const cloud_client::ZoltTask &task)
{
    if (task.isCompleted)
        return QStringLiteral("check_circle");
    return urgent(task) ? QStringLiteral("schedule") : QStringLiteral("radio_button_unchecked");
}

QString priorityText(const cloud_client::ZoltTask &task)
{
    const bool important = task.importance.value_or(false);
    if (important)
        return urgent(task) ? text::kBothFlags : text::kImportantOnly;
    return urgent(task) ? text::kUrgentOnly : text::kPlain;
}

QString descriptionText(const cloud_client::ZoltTask &task)
{
    return task.description.value_or(QString()).trimmed();
}

QStringList tags(const cloud_client::ZoltTask &task)
{
    QStringList out;
    // Blank parts are dropped and duplicates kept, so "a, ,b,a" gives a, b, a.
    for (const QString &part : task.tags.value_or(QString()).split(QLatin1Char(',')))
        if (const QString tag = part.trimmed(); !tag.isEmpty())
            out << tag;
    return out;
}

qint64 difficulty(const cloud_client::ZoltTask &task)
{
    // Only an unset difficulty becomes 1; a stored 0 stays 0.
    return task.difficulty.value_or(1);
}

TaskHeroTone heroTone(const cloud_client::ZoltTask &task, const TaskDetailPalette &p)
{
    // The order within each tone is background, border, accent, soft, as TaskHeroTone declares
    // them.
    if (task.isCompleted)
        return {p.doneBg, p.doneBorder, p.primaryStrong, p.primarySoft};
    if (urgent(task))
        return {p.urgentBg, p.urgentBorder, p.amber, p.amberSoft};
    return {p.surface, p.line, p.primary, p.primarySoft};
}

QString activityTitle(const cloud_client::ZoltTaskNodeRecord &record)
{
    // A missing or unknown event type falls through to the general activity text.
    const QString type = record.eventType.value_or(QString());
    if (type == QStringLiteral("completed"))
        return text::kActivityDone;
    if (type == QStringLiteral("cancel"))
        return text::kActivityCancel;
    if (type == QStringLiteral("progress")) {
        // Trimmed first, so data of blanks alone gets the text for empty progress.
        const QString data = record.eventData.value_or(QString()).trimmed();
        return data.isEmpty() ? text::kActivityProgressEmpty : text::kActivityProgress + data;
    }
    return text::kActivityOther;
}

QString activityGlyph(const cloud_client::ZoltTaskNodeRecord &record)
{
    const QString type = record.eventType.value_or(QString());
    if (type == QStringLiteral("completed"))
        return QStringLiteral("check_circle");
    if (type == QStringLiteral("cancel"))
        return QStringLiteral("radio_button_unchecked");
    if (type == QStringLiteral("progress"))
        return QStringLiteral("history");
    return QStringLiteral("schedule");
}

QString activityDescription(const cloud_client::ZoltTaskNodeRecord &record)
{
    QStringList parts;
    if (record.taskNode) {
        const QString name = record.taskNode->name.value_or(QString()).trimmed();
        if (!name.isEmpty())
            parts << name;
    }
    // The time part is added even without an event time, when the formatter is given nullopt; the
    // item name and time spent are left out when empty or not positive.
    parts << ZoltDateUtils::formateSimpleDateTime(
        record.eventTime ? std::optional(QDateTime::fromMSecsSinceEpoch(record.eventTime->ms())) : std::nullopt);
    const qint64 spent = record.actualTime.value_or(0);
    if (spent > 0)
        parts << text::kSpent + ZoltDateUtils::formatDuration(spent);
    return parts.join(QStringLiteral(" · "));
}

} // namespace task_detail_labels

} // namespace tavrio
