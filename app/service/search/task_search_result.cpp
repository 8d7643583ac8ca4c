/*
 * Builds a task hit from a loosely typed map, checking the uuid and creation time while the base
 * is being constructed. The map is moved into source only after those reads, and a wrong type
 * throws before a hit exists.
 */
#include "app/service/search/task_search_result.h"

#include <stdexcept>
#include <utility>

namespace tavrio::global_search {

namespace {

QString requiredUuid(const QVariantMap &map)
{
    // A missing key gives an invalid variant, which fails the type test just as a number would.
    const QVariant value = map.value(QStringLiteral("uuid"));
    if (value.typeId() != QMetaType::QString)
        throw std::invalid_argument("task row map: \"uuid\" must be text");
    return value.toString();
}

QString textOr(const QVariantMap &map, const QString &key, const QString &fallback)
{
    const QVariant value = map.value(key);
    // Missing and null values take the fallback; an empty name is kept.
    return value.isNull() ? fallback : value.toString();
}

std::optional<QDateTime> createTimeOf(const QVariantMap &map)
{
    const QVariant value = map.value(QStringLiteral("createTime"));
    // Tested before the type, since a null variant need not carry the date-time type.
    if (value.isNull())
        return std::nullopt;
    if (value.typeId() != QMetaType::QDateTime)
        throw std::invalid_argument("task row map: \"createTime\" must be a date-time or null");
    return value.toDateTime();
}

} // namespace

TaskSearchResult::TaskSearchResult(QVariantMap map)
    : SearchResult(requiredUuid(map), textOr(map, QStringLiteral("name"), kDefaultName),
                   textOr(map, QStringLiteral("description"), QString()), kType, createTimeOf(map))
    , source(std::move(map))
{
}

} // namespace tavrio::global_search
