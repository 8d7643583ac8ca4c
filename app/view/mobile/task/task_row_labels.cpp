/*
 * Derives the short date and scope labels of a task row from its loosely typed map. Values may
 * arrive in several variant types, so readDate() and scopeLabel() branch on the type and fall back
 * when nothing usable is found: the date label to today, the scope to a general word.
 */
#include "app/view/mobile/task/task_row_labels.h"

#include "app/view/mobile/task/task_row_map.h"
#include "base/date_time.h"

namespace tavrio::task_row_labels {

namespace {

const QString kTaskScope = QStringLiteral("任务");

// Skips blank parts, so " , work" gives "work", and text with only commas gives the general word.
QString firstPart(const QString &text)
{
    for (const QString &part : text.split(QLatin1Char(',')))
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            return trimmed;
    return kTaskScope;
}

} // namespace

std::optional<QDateTime> readDate(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime: return value.toDateTime();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    // Integers are taken as milliseconds since the epoch, not seconds.
    case QMetaType::ULongLong: return QDateTime::fromMSecsSinceEpoch(value.toLongLong());
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isEmpty())
            return std::nullopt;
        if (const auto parsed = base::DateTime::parse(text))
            return QDateTime::fromMSecsSinceEpoch(parsed->ms());
        return std::nullopt;
    }
    default: return std::nullopt;
    }
}

QString dateLabel(const QVariantMap &row, const QDateTime &now)
{
    std::optional<QDateTime> date;
    if (task_rows::isCompleted(row))
        date = readDate(row.value(task_rows::kCompleteDate));
    // Reached for open tasks and also for completed ones whose completion date is missing or
    // unreadable.
    if (!date)
        date = readDate(row.value(task_rows::kCreateTime));
    if (!date)
        return QStringLiteral("今天");
    const QDate day = date->toLocalTime().date();
    // Both sides are reduced to local calendar days, so hours don't matter: 23:59 last night seen
    // at 00:01 gives -1, which is yesterday.
    const qint64 diff = now.toLocalTime().date().daysTo(day);
    if (diff == 0)
        return QStringLiteral("今天");
    if (diff == 1)
        return QStringLiteral("明天");
    if (diff == -1)
        return QStringLiteral("昨天");
    return QStringLiteral("%1 月 %2 日").arg(day.month()).arg(day.day());
}

QString scopeLabel(const QVariantMap &row)
{
    const QVariant tags = row.value(task_rows::kTags);
    // Both list types are accepted, and toList() turns either into variants; an empty list falls
    // through to the general word.
    if (tags.typeId() == QMetaType::QStringList || tags.typeId() == QMetaType::QVariantList) {
        const QVariantList list = tags.toList();
        if (!list.isEmpty())
            return list.first().toString();
    }
    if (tags.typeId() != QMetaType::QString)
        return kTaskScope;
    const QString text = tags.toString().trimmed();
    if (text.isEmpty())
        return kTaskScope;
    // Handles a list written as text: ["work","home"] becomes work,home once brackets and quotes
    // are removed, and gives "work". An empty [] leaves nothing and gives the general word.
    if (text.startsWith(QLatin1Char('['))) {
        QString bare = text;
        bare.remove(QLatin1Char('[')).remove(QLatin1Char(']')).remove(QLatin1Char('"'));
        return firstPart(bare);
    }
    return firstPart(text);
}

} // namespace tavrio::task_row_labels
