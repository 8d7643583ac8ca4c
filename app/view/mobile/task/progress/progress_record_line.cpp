/*
 * Turns task records into what the timeline shows. shown() picks and orders the records, and
 * ProgressRecordLine::of() makes the icon, title and detail text of a single one. Missing optional
 * fields are read as empty, so a sparse record still gets a title.
 */
#include "app/view/mobile/task/progress/progress_record_line.h"

#include "app/utils/zolt_date_utils.h"
#include "app/view/mobile/task/progress/progress_texts.h"
#include "base/date_time.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace tavrio {

namespace texts = progress_texts;

ProgressRecordLine ProgressRecordLine::of(const cloud_client::ZoltTaskNodeRecord &record)
{
    const QString type = record.eventType.value_or(QString());
    const QString item = record.taskNode ? record.taskNode->name.value_or(QString()).trimmed() : QString();
    const QString note = record.eventData.value_or(QString()).trimmed();
    ProgressRecordLine line;
    QStringList parts;
    if (type == texts::kCompletedEvent) {
        line.icon = QStringLiteral("check_circle");
        // With an item named "Design" the title is the completed text, the colon and "Design";
        // without a name a general item text follows instead.
        line.title = texts::kCompleted + (item.isEmpty() ? texts::kCompletedItem : texts::kColon + item);
        if (!note.isEmpty())
            parts << note;
    } else if (type == texts::kCancelEvent) {
        line.icon = QStringLiteral("radio_button_unchecked");
        line.danger = true;
        line.title = item.isEmpty() ? texts::kCancelled : texts::kCancelled + texts::kColon + item;
        if (!note.isEmpty())
            parts << note;
    } else {
        line.icon = QStringLiteral("history");
        // Here the note is the title and the item moves to the detail, the reverse of the two
        // cases above.
        line.title = note.isEmpty() ? texts::kNewProgress : note;
        if (!item.isEmpty())
            parts << item;
    }
    const std::optional<QDateTime> when = record.eventTime ? std::optional(
                                              QDateTime::fromMSecsSinceEpoch(record.eventTime->ms(), base::localZone()))
                                                           : std::nullopt;
    parts << ZoltDateUtils::formateSimpleDateTime(when);
    // A missing, zero or negative time adds no part, so no dangling separator appears either.
    if (record.actualTime.value_or(0) > 0)
        parts << texts::kSpentPrefix + ZoltDateUtils::formatDuration(record.actualTime);
    line.detail = parts.join(texts::kJoin);
    return line;
}

namespace progress_records {

// Keeps the three known event types and sorts them newest first.
QList<cloud_client::ZoltTaskNodeRecord> shown(QList<cloud_client::ZoltTaskNodeRecord> records, qint64 nowMs)
{
    QList<cloud_client::ZoltTaskNodeRecord> out;
    for (auto &record : records) {
        const QString type = record.eventType.value_or(QString());
        if (type == texts::kCompletedEvent || type == texts::kCancelEvent || type == texts::kProgressEvent)
            out << std::move(record);
    }
    // One fixed nowMs serves all comparisons; reading the clock inside would let the order shift
    // during the sort.
    const auto time = [nowMs](const cloud_client::ZoltTaskNodeRecord &r) {
        return r.eventTime ? r.eventTime->ms() : nowMs;
    };
    // Equal times keep their incoming order: with now at 1000, the times 900 (a), none (b), 900
    // (c) come out as b, a, c.
    std::stable_sort(out.begin(), out.end(), [&](const auto &a, const auto &b) { return time(a) > time(b); });
    return out;
}

} // namespace progress_records

} // namespace tavrio
