#pragma once

#include "base/date_time.h"
#include "local_store/src/database/row_map.h"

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

    RowMap toMap() const;
    static ZoltTag fromMap(const RowMap &row);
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
