/*
 * Flattens a cloud task into the variant map from which a task hit is built, keeping a key for
 * every value even when it is absent.
 */
#include "app/service/search/task_row_map.h"

#include "app/service/search/search_time.h"

namespace tavrio::global_search {

namespace {

// An absent text must become a null variant: a variant holding an empty string is not null, and
// textOr would then not use its fallback.
QVariant orNull(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace

QVariantMap taskRowMap(const cloud_client::ZoltTask &task)
{
    const auto created = toLocalDateTime(task.createTime);
    return {
        {QStringLiteral("uuid"), task.uuid.toString()},
        {QStringLiteral("name"), orNull(task.name)},
        {QStringLiteral("description"), orNull(task.description)},
        {QStringLiteral("tags"), orNull(task.tags)},
        {QStringLiteral("createTime"), created ? QVariant(*created) : QVariant()},
        {QStringLiteral("isCompleted"), task.isCompleted},
    };
}

} // namespace tavrio::global_search
