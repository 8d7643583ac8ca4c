#pragma once

#include "base/sql/row_map.h"

#include "base/json_util.h"

#include <QString>

#include <optional>

namespace agent {

// One row of session_summary; its map form uses the column names as keys.
struct SessionSummaryEntity
{
    QString employeeId;
    QString deviceId;
    qint64 unreadCount = 0;
    std::optional<QString> lastMsgId;
    std::optional<QString> lastMsgRole;
    std::optional<QString> lastMsgContent;
    std::optional<qint64> lastMsgTime;
    std::optional<qint64> lastMsgSeq;
    std::optional<QString> pendingPermission;
    std::optional<QString> pendingConfirm;
    std::optional<qint64> pendingPermissionTime;
    std::optional<qint64> pendingConfirmTime;
    qint64 updateTime = 0;

    bool hasLatestMessage() const { return lastMsgId && !lastMsgId->isEmpty(); }
    bool hasPendingPermission() const { return pendingPermission && !pendingPermission->isEmpty(); }
    bool hasPendingConfirm() const { return pendingConfirm && !pendingConfirm->isEmpty(); }

    base::Json toMap() const;
    // employee_id/device_id must be texts and the counts integers; wrongly
    // typed optional values are dropped.
    static SessionSummaryEntity fromMap(const base::Json &map);
    static SessionSummaryEntity fromRow(const base::RowMap &row);

    friend bool operator==(const SessionSummaryEntity &, const SessionSummaryEntity &) = default;
};

} // namespace agent
