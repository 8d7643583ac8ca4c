/*
 * Turns one JSON record into a SpecItemData. The id and title are required; the other fields fall
 * back to defaults when they are absent.
 */
#include "app/widgets/ai/work_popups/spec_item_data.h"

#include "app/widgets/ai/work_popups/todo_records.h"
#include "app/widgets/ai/work_popups/work_record_fields.h"

#include "base/clock.h"
#include "base/error.h"

namespace tavrio {

namespace {
QDateTime specTime(const base::Json &map, const char *key)
{
    // A missing or null key is accepted and takes the default below; any other value that isn't an
    // integer, such as the string "5", throws.
    if (map.contains(key) && !map[key].is_null() && !map[key].is_number_integer())
        throw base::Error(QStringLiteral("字段类型错误: ") + QString::fromLatin1(key));
    // Without a time the spec gets the epoch, which puts it behind later dates in a newest-first
    // list.
    return work_records::millisTime(map, key).value_or(
        QDateTime::fromMSecsSinceEpoch(0, base::Clock::current().zone()));
}
} // namespace

SpecItemData SpecItemData::fromMap(const base::Json &map)
{
    SpecItemData s;
    const auto id = work_records::text(map, "id");
    const auto title = work_records::text(map, "title");
    if (!id || !title)
        throw base::Error(QStringLiteral("规格记录缺少 id 或 title"));
    s.id = *id;
    s.title = *title;
    s.content = work_records::text(map, "content").value_or(QString());
    // The default passes through the same normalization as a status from the record.
    s.status = normalizeWorkStatus(work_records::text(map, "status").value_or(QStringLiteral("not_started")));
    s.priority = work_records::text(map, "priority").value_or(QStringLiteral("medium"));
    s.tags = work_records::text(map, "tags").value_or(QString());
    s.sortOrder = int(work_records::integer(map, "sortOrder").value_or(0));
    s.createTime = specTime(map, "createTime");
    s.updateTime = specTime(map, "updateTime");
    return s;
}

} // namespace tavrio
