/*
 * Converts tags between the ZoltTag struct and the row maps used for storage, and builds new or
 * altered tags. toMap and fromMap are mirror images that share their key names, so a field added
 * to one must be added to the other or it is lost on a round trip. Small helpers carry optional
 * texts and times across in both directions. Nothing here touches a database; the functions only
 * return values.
 */
#include "local_store/src/services/zolt_tag.h"

#include <QUuid>

namespace local_store {

namespace {
// Only a missing optional gives the default SqlValue; an engaged but empty string is still passed
// on as a text.
base::SqlValue text(const std::optional<QString> &v)
{
    return v ? base::SqlValue(*v) : base::SqlValue();
}
base::SqlValue time(const std::optional<base::DateTime> &v)
{
    return v ? base::SqlValue(v->ms()) : base::SqlValue();
}
// The inverse of time(). The test asks whether a number is present, not whether it is nonzero, so
// a stored 0 becomes the time at 0 ms and not an absent one.
std::optional<base::DateTime> timeOf(const base::RowMap &row, const QString &key)
{
    if (auto ms = row.optInt(key))
        return base::DateTime::fromMs(*ms);
    return std::nullopt;
}
} // namespace

base::RowMap ZoltTag::toMap() const
{
    base::RowMap m;
    // Fifteen entries follow, so the map need not grow while it is filled.
    m.reserve(16);
    m.append(QStringLiteral("uuid"), uuid);
    m.append(QStringLiteral("name"), name);
    m.append(QStringLiteral("color"), text(color));
    m.append(QStringLiteral("icon"), text(icon));
    m.append(QStringLiteral("description"), text(description));
    m.append(QStringLiteral("parentId"), text(parentId));
    m.append(QStringLiteral("sortOrder"), sortOrder);
    m.append(QStringLiteral("useCount"), useCount);
    m.append(QStringLiteral("deleted"), qint64(deleted ? 1 : 0));
    m.append(QStringLiteral("deleteBy"), text(deleteBy));
    m.append(QStringLiteral("deleteTime"), time(deleteTime));
    m.append(QStringLiteral("createBy"), text(createBy));
    m.append(QStringLiteral("createTime"), time(createTime));
    m.append(QStringLiteral("updateBy"), text(updateBy));
    m.append(QStringLiteral("updateTime"), time(updateTime));
    return m;
}

ZoltTag ZoltTag::fromMap(const base::RowMap &row)
{
    ZoltTag t;
    t.uuid = row.requireText(QStringLiteral("uuid"));
    t.name = row.requireText(QStringLiteral("name"));
    t.color = row.optText(QStringLiteral("color"));
    t.icon = row.optText(QStringLiteral("icon"));
    t.description = row.optText(QStringLiteral("description"));
    t.parentId = row.optText(QStringLiteral("parentId"));
    // A missing sort order or use count reads as 0, the same as the struct's defaults.
    t.sortOrder = row.optInt(QStringLiteral("sortOrder")).value_or(0);
    t.useCount = row.optInt(QStringLiteral("useCount")).value_or(0);
    // Only exactly 1 means deleted: a missing value, 0 or 2 all read as live, and toMap would then
    // write 0.
    t.deleted = row.optInt(QStringLiteral("deleted")).value_or(0) == 1;
    t.deleteBy = row.optText(QStringLiteral("deleteBy"));
    t.deleteTime = timeOf(row, QStringLiteral("deleteTime"));
    t.createBy = row.optText(QStringLiteral("createBy"));
    t.createTime = timeOf(row, QStringLiteral("createTime"));
    t.updateBy = row.optText(QStringLiteral("updateBy"));
    t.updateTime = timeOf(row, QStringLiteral("updateTime"));
    return t;
}

// The name is taken as given, without trimming or a check for duplicates. createTime stays empty,
// so a caller that wants a stamp has to set it.
ZoltTag ZoltTag::withName(const QString &name)
{
    ZoltTag t;
    t.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    t.name = name;
    return t;
}

ZoltTag ZoltTag::copyWith(const Patch &patch) const
{
    ZoltTag copy = *this;
    // uuid, name and deleted have a single optional in the patch, so they can be replaced but not
    // cleared.
    if (patch.uuid)
        copy.uuid = *patch.uuid;
    if (patch.name)
        copy.name = *patch.name;
    if (patch.color)
        copy.color = *patch.color;
    if (patch.icon)
        copy.icon = *patch.icon;
    if (patch.description)
        copy.description = *patch.description;
    // The flag and deleteTime are independent: patching deleted to true leaves the old deleteTime
    // unless the patch carries that too.
    if (patch.deleted)
        copy.deleted = *patch.deleted;
    if (patch.deleteTime)
        copy.deleteTime = *patch.deleteTime;
    if (patch.createTime)
        copy.createTime = *patch.createTime;
    if (patch.updateTime)
        copy.updateTime = *patch.updateTime;
    return copy;
}

// A count of 2 with tables a and b gives "TagOperationResult(affectedCount: 2, affectedTables: [a,
// b])"; no tables gives "[]".
QString TagOperationResult::toString() const
{
    return QString(QStringLiteral("TagOperationResult(affectedCount: ") + QString::number(affectedCount)
                   + QStringLiteral(", affectedTables: [") + affectedTables.join(QStringLiteral(", "))
                   + QStringLiteral("])"));
}

} // namespace local_store
