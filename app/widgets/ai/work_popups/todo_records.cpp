#include "app/widgets/ai/work_popups/todo_records.h"

#include "app/widgets/ai/work_popups/item_status_config.h"
#include "app/widgets/ai/work_popups/work_record_fields.h"

namespace tavrio {

QString normalizeWorkStatus(const QString &status)
{
    return ItemStatusConfig::fromStatus(status).status;
}

TodoTopicData TodoTopicData::fromMap(const base::Json &map)
{
    TodoTopicData t;
    t.id = work_records::text(map, "id").value_or(QString());
    t.title = work_records::text(map, "title").value_or(QString());
    t.description = work_records::text(map, "description").value_or(QString());
    // The default is applied first, so a missing status takes the same path through
    // normalizeWorkStatus as a given one.
    t.status = normalizeWorkStatus(work_records::text(map, "status").value_or(QStringLiteral("not_started")));
    t.sortOrder = int(work_records::integer(map, "sortOrder").value_or(0));
    // A missing or non-integer time does not throw but becomes the moment of parsing, so reading
    // the same map twice can give two times.
    t.createTime = work_records::millisTime(map, "createTime").value_or(work_records::now());
    return t;
}

base::Json TodoTopicData::toMap() const
{
    return base::Json{
        {"id", base::toStd(id)},         {"title", base::toStd(title)}, {"description", base::toStd(description)},
        {"status", base::toStd(status)}, {"sortOrder", sortOrder},      {"createTime", createTime.toMSecsSinceEpoch()}};
}

// An empty optional keeps the old value, while an empty string replaces it. A new status is copied
// as given, without normalizeWorkStatus.
TodoTopicData TodoTopicData::copyWith(std::optional<QString> newTitle, std::optional<QString> newDescription,
                                      std::optional<QString> newStatus) const
{
    TodoTopicData t = *this;
    if (newTitle)
        t.title = *newTitle;
    if (newDescription)
        t.description = *newDescription;
    if (newStatus)
        t.status = *newStatus;
    return t;
}

TodoItemData TodoItemData::fromMap(const base::Json &map)
{
    TodoItemData i;
    i.id = work_records::text(map, "id").value_or(QString());
    i.title = work_records::text(map, "title").value_or(QString());
    i.content = work_records::text(map, "content").value_or(QString());
    // Unlike a topic's, this status is kept raw, so unknown values reach the users of the item.
    i.status = work_records::text(map, "status").value_or(QStringLiteral("not_started"));
    i.topicId = work_records::text(map, "topicId").value_or(QString());
    i.createTime = work_records::millisTime(map, "createTime").value_or(work_records::now());
    return i;
}

} // namespace tavrio
