#pragma once

#include "app/service/sync/zoltbak_data_type.h"
#include "base/date_time.h"
#include "base/json_util.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace tavrio {

enum class ZoltbakMessageType { dataUpdate, dataDelete, fullSyncRequest, fullSyncResponse, heartbeat, custom };

QString zoltbakMessageTypeName(ZoltbakMessageType type);

// A synchronised row: column name to JSON value.
using SyncRow = base::Json;

// The message devices exchange through the message files and the LAN.
struct ZoltbakSyncMessage
{
    ZoltbakMessageType type = ZoltbakMessageType::custom;
    std::optional<QString> content;
    std::optional<QString> dataType;
    std::optional<QStringList> dataUuids;
    std::optional<std::vector<SyncRow>> dataList;
    std::optional<QString> fromSpaceId;
    std::optional<QString> toSpaceId;
    base::DateTime timestamp = base::DateTime::now();
    std::optional<base::Json> extra;

    base::Json toJson() const;
    // Throws std::invalid_argument on a timestamp that does not parse or a
    // value of the wrong kind; a missing or unknown type reads as custom.
    static ZoltbakSyncMessage fromJson(const base::Json &json);

    static ZoltbakSyncMessage dataUpdate(std::vector<SyncRow> rows, const QString &dataType,
                                         const QStringList &uuids, const QString &fromSpaceId);
};

// The block-file line of one row: {"type": <wire name>, "content": <row as JSON text>}.
QString makeBlockLine(ZoltbakDataType type, const SyncRow &row);

} // namespace tavrio
