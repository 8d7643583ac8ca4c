#pragma once

#include "base/json_util.h"
#include "base/sql/row_map.h"

#include <optional>

namespace local_store {

// One file a space knows about: a row of zolt_file_info.
struct ZoltFileInfo
{
    std::optional<qint64> id;
    QString uuid;
    std::optional<qint64> userId;
    std::optional<QString> name;
    std::optional<QString> path;
    std::optional<qint64> size;
    std::optional<QString> mimeType;
    std::optional<QString> hash;
    std::optional<QString> usage;
    std::optional<QString> associationId;
    std::optional<QString> storageType;
    std::optional<QString> url;
    bool deleted = false;
    std::optional<QString> deletedBy;
    std::optional<qint64> deletedTime;
    std::optional<qint64> createdOn;
    std::optional<QString> createdBy;
    std::optional<qint64> modifiedOn;
    std::optional<QString> modifiedBy;

    // A JSON map or a row map with the same keys; texts must be texts and
    // userId an integer (base::RowTypeError), the other values are read leniently.
    static ZoltFileInfo fromJson(const base::Json &map);
    static ZoltFileInfo fromMap(const base::RowMap &row);
    // id and userId only when set; every other key always.
    base::RowMap toMap() const;
    QString toString() const;
};

base::Json toJsonValue(const base::SqlValue &value);

} // namespace local_store
