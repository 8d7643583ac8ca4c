/*
 * Flattens a task record into a QVariantMap under the header's keys, and reads the completion flag
 * and the uuid back out of such a map. A row is a detached copy, so a later change to the record
 * does not reach it.
 */
#include "app/view/mobile/task/task_row_map.h"

#include <QDateTime>

namespace tavrio::task_rows {

namespace {

template <typename T>
QVariant orNull(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

QVariant timeOrNull(const std::optional<base::DateTime> &value)
{
    return value ? QVariant(QDateTime::fromMSecsSinceEpoch(value->ms())) : QVariant();
}

} // namespace

QVariantMap toRow(const cloud_client::ZoltTask &task)
{
    QVariantMap row;
    row.insert(kUuid, task.uuid.toString());
    row.insert(kName, orNull(task.name));
    row.insert(kDescription, orNull(task.description));
    row.insert(kTags, orNull(task.tags));
    row.insert(kUrgency, orNull(task.urgency));
    row.insert(kImportance, orNull(task.importance));
    row.insert(kDifficulty, orNull(task.difficulty));
    row.insert(kIsCompleted, task.isCompleted);
    row.insert(kCreateTime, timeOrNull(task.createTime));
    row.insert(kCompleteDate, timeOrNull(task.completeDate));
    // Unlike the optional fields above, a missing amount becomes 0 here, so a reader can't tell it
    // from a stored 0.
    row.insert(kEstimatedTime, task.estimatedTime.value_or(0));
    row.insert(kActualTime, task.actualTime.value_or(0));
    return row;
}

bool isCompleted(const QVariantMap &row)
{
    // The type test matters because toBool() alone would also accept the number 1 or the text
    // "true". A missing key gives an invalid variant, which fails the test too.
    const QVariant value = row.value(kIsCompleted);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString uuidOf(const QVariantMap &row)
{
    const QVariant value = row.value(kUuid);
    return value.isNull() ? QString() : value.toString();
}

} // namespace tavrio::task_rows
