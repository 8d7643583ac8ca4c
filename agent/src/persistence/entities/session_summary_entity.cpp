#include "agent/src/persistence/entities/session_summary_entity.h"

#include "agent/src/persistence/entities/map_read.h"

namespace agent {

namespace {

std::optional<QString> looseText(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || !it->is_string())
        return std::nullopt;
    return base::fromStd(it->get<std::string>());
}

std::optional<qint64> looseInt(const base::Json &map, const char *key)
{
    auto it = map.find(key);
    if (it == map.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

} // namespace

base::Json SessionSummaryEntity::toMap() const
{
    using map_read::orNull;
    base::Json m = base::Json::object();
    m["employee_id"] = base::toStd(employeeId);
    m["device_id"] = base::toStd(deviceId);
    m["unread_count"] = unreadCount;
    m["last_msg_id"] = orNull(lastMsgId);
    m["last_msg_role"] = orNull(lastMsgRole);
    m["last_msg_content"] = orNull(lastMsgContent);
    m["last_msg_time"] = orNull(lastMsgTime);
    m["last_msg_seq"] = orNull(lastMsgSeq);
    m["pending_permission"] = orNull(pendingPermission);
    m["pending_confirm"] = orNull(pendingConfirm);
    m["pending_permission_time"] = orNull(pendingPermissionTime);
    m["pending_confirm_time"] = orNull(pendingConfirmTime);
    m["update_time"] = updateTime;
    return m;
}

SessionSummaryEntity SessionSummaryEntity::fromMap(const base::Json &map)
{
    SessionSummaryEntity e;
    e.employeeId = map_read::optText(map, "employee_id").value_or(QString());
    e.deviceId = map_read::optText(map, "device_id").value_or(QString());
    e.unreadCount = map_read::optInt(map, "unread_count").value_or(0);
    e.lastMsgId = looseText(map, "last_msg_id");
    e.lastMsgRole = looseText(map, "last_msg_role");
    e.lastMsgContent = looseText(map, "last_msg_content");
    e.lastMsgTime = looseInt(map, "last_msg_time");
    e.lastMsgSeq = looseInt(map, "last_msg_seq");
    e.pendingPermission = looseText(map, "pending_permission");
    e.pendingConfirm = looseText(map, "pending_confirm");
    e.pendingPermissionTime = looseInt(map, "pending_permission_time");
    e.pendingConfirmTime = looseInt(map, "pending_confirm_time");
    e.updateTime = map_read::optInt(map, "update_time").value_or(0);
    return e;
}

SessionSummaryEntity SessionSummaryEntity::fromRow(const sql::Row &row)
{
    SessionSummaryEntity e;
    e.employeeId = sql::textOr(row, QStringLiteral("employee_id"), QString());
    e.deviceId = sql::textOr(row, QStringLiteral("device_id"), QString());
    e.unreadCount = sql::intOr(row, QStringLiteral("unread_count"), 0);
    e.lastMsgId = sql::optText(row, QStringLiteral("last_msg_id"));
    e.lastMsgRole = sql::optText(row, QStringLiteral("last_msg_role"));
    e.lastMsgContent = sql::optText(row, QStringLiteral("last_msg_content"));
    e.lastMsgTime = sql::optInt(row, QStringLiteral("last_msg_time"));
    e.lastMsgSeq = sql::optInt(row, QStringLiteral("last_msg_seq"));
    e.pendingPermission = sql::optText(row, QStringLiteral("pending_permission"));
    e.pendingConfirm = sql::optText(row, QStringLiteral("pending_confirm"));
    e.pendingPermissionTime = sql::optInt(row, QStringLiteral("pending_permission_time"));
    e.pendingConfirmTime = sql::optInt(row, QStringLiteral("pending_confirm_time"));
    e.updateTime = sql::intOr(row, QStringLiteral("update_time"), 0);
    return e;
}

} // namespace agent
