#include "agent/src/persistence/entities/session_summary_entity.h"

#include "agent/src/persistence/entities/map_fields.h"
#include "base/sql/loose_values.h"

namespace agent {

namespace {

using namespace map_fields;
using SummaryRow = SessionSummaryEntity;

constexpr auto kSummaryFields = base::fields::table<SummaryRow>(
    text("employee_id", &SummaryRow::employeeId), text("device_id", &SummaryRow::deviceId),
    integer("unread_count", &SummaryRow::unreadCount), looseText("last_msg_id", &SummaryRow::lastMsgId),
    looseText("last_msg_role", &SummaryRow::lastMsgRole), looseText("last_msg_content", &SummaryRow::lastMsgContent),
    looseInteger("last_msg_time", &SummaryRow::lastMsgTime), looseInteger("last_msg_seq", &SummaryRow::lastMsgSeq),
    looseText("pending_permission", &SummaryRow::pendingPermission),
    looseText("pending_confirm", &SummaryRow::pendingConfirm),
    looseInteger("pending_permission_time", &SummaryRow::pendingPermissionTime),
    looseInteger("pending_confirm_time", &SummaryRow::pendingConfirmTime),
    integer("update_time", &SummaryRow::updateTime));

} // namespace

base::Json SessionSummaryEntity::toMap() const
{
    return kSummaryFields.write(*this);
}

SessionSummaryEntity SessionSummaryEntity::fromMap(const base::Json &map)
{
    return kSummaryFields.read(map);
}

SessionSummaryEntity SessionSummaryEntity::fromRow(const base::RowMap &row)
{
    SessionSummaryEntity e;
    e.employeeId = base::sql::textOr(row, QStringLiteral("employee_id"), QString());
    e.deviceId = base::sql::textOr(row, QStringLiteral("device_id"), QString());
    e.unreadCount = base::sql::intOr(row, QStringLiteral("unread_count"), 0);
    e.lastMsgId = base::sql::looseText(row, QStringLiteral("last_msg_id"));
    e.lastMsgRole = base::sql::looseText(row, QStringLiteral("last_msg_role"));
    e.lastMsgContent = base::sql::looseText(row, QStringLiteral("last_msg_content"));
    e.lastMsgTime = base::sql::looseInt(row, QStringLiteral("last_msg_time"));
    e.lastMsgSeq = base::sql::looseInt(row, QStringLiteral("last_msg_seq"));
    e.pendingPermission = base::sql::looseText(row, QStringLiteral("pending_permission"));
    e.pendingConfirm = base::sql::looseText(row, QStringLiteral("pending_confirm"));
    e.pendingPermissionTime = base::sql::looseInt(row, QStringLiteral("pending_permission_time"));
    e.pendingConfirmTime = base::sql::looseInt(row, QStringLiteral("pending_confirm_time"));
    e.updateTime = base::sql::intOr(row, QStringLiteral("update_time"), 0);
    return e;
}

} // namespace agent
