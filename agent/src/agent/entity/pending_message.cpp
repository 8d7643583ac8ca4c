#include "agent/src/agent/entity/pending_message.h"

#include "agent/src/agent/entity/message_input.h"
#include "agent/src/persistence/entities/map_fields.h"

namespace agent {

namespace {

struct PendingStatusCodec
{
    static void write(base::Json &m, const char *k, PendingMessageStatus v) { m[k] = base::toStd(pendingMessageStatusName(v)); }
};

using namespace map_fields;
using PendingRow = PendingMessage;

// Written after the fields every message has; a pending message is not read back.
constexpr auto kPendingFields = base::fields::table<PendingRow>(
    base::fields::codec<RecordDateTimeCodec>("sentAt", &PendingRow::sentAt),
    base::fields::codec<PendingStatusCodec>("status", &PendingRow::pendingStatus), text("deviceId", &PendingRow::deviceId),
    text("employeeId", &PendingRow::employeeId));

} // namespace

PendingMessage PendingMessage::fromInput(const MessageInput &input, const QString &messageId,
                                         const QString &deviceId, const QString &employeeId)
{
    PendingMessage message;
    message.id = messageId;
    message.role = input.role.value_or(QStringLiteral("user"));
    message.type = input.type;
    message.content = input.content;
    message.createdAt = input.createdAt.value_or(base::DateTime::now());
    message.toolCallId = input.toolCallId;
    message.toolName = input.toolName;
    message.toolArguments = input.toolArguments;
    message.toolResult = input.toolResult;
    message.metadata = input.metadata;
    message.deviceId = deviceId;
    message.employeeId = employeeId;
    return message;
}

base::Json PendingMessage::toMap() const
{
    base::Json map = base::Json::object();
    _writeCommon(map);
    kPendingFields.writeInto(map, *this);
    return map;
}

PendingMessage PendingMessage::copyWith(std::optional<base::Json> newMetadata,
                                        std::optional<QString> newToolResult) const
{
    PendingMessage copy = *this;
    copy.metadata = std::move(newMetadata);
    if (newToolResult)
        copy.toolResult = std::move(newToolResult);
    return copy;
}

QString PendingMessage::toString() const
{
    return QStringLiteral("PendingMessage(id: ") + id + QStringLiteral(", status: ")
           + status.value_or(QStringLiteral("null")) + QStringLiteral(", content: ") + shortContent(content)
           + QStringLiteral(")");
}

} // namespace agent
