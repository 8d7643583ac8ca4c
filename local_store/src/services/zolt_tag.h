#pragma once

#include "base/date_time.h"
#include "base/sql/row_map.h"

#include <QStringList>

#include <optional>

namespace local_store {

// A tag name mirrored from the tags texts of entities; times stored in ms.
struct ZoltTag
{
    QString uuid;
    QString name;
    std::optional<QString> color;
    std::optional<QString> icon;
    std::optional<QString> description;
    std::optional<QString> parentId;
    qint64 sortOrder = 0;
    qint64 useCount = 0;
    bool deleted = false;
    std::optional<QString> deleteBy;
    std::optional<base::DateTime> deleteTime;
    std::optional<QString> createBy;
    std::optional<base::DateTime> createTime;
    std::optional<QString> updateBy;
    std::optional<base::DateTime> updateTime;

    // The fields copyWith may replace; an outer empty optional keeps the value,
    // an engaged one holding nothing clears it.
    struct Patch
    {
        std::optional<QString> uuid;
        std::optional<QString> name;
        std::optional<std::optional<QString>> color;
        std::optional<std::optional<QString>> icon;
        std::optional<std::optional<QString>> description;
        std::optional<bool> deleted;
        std::optional<std::optional<base::DateTime>> deleteTime;
        std::optional<std::optional<base::DateTime>> createTime;
        std::optional<std::optional<base::DateTime>> updateTime;
    };

    // A tag of that name under a new uuid, every other field at its default.
    static ZoltTag withName(const QString &name);

    base::RowMap toMap() const;
    // Throws base::RowTypeError for a value of the wrong kind (uuid and name must be texts).
    static ZoltTag fromMap(const base::RowMap &row);
    // parentId, sortOrder, useCount and the audit names are always kept.
    ZoltTag copyWith(const Patch &patch) const;
};

struct TagStatistics
{
    QString name;
    qint64 taskCount = 0;
    qint64 noteCount = 0;
};

struct TagOperationResult
{
    int affectedCount = 0;
    QStringList affectedTables;
    QString toString() const;
};

} // namespace local_store
