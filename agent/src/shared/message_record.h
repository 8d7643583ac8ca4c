#pragma once

#include "agent/src/shared/chat_message.h"
#include "base/sql/sql.h"

#include <QVariant>

namespace agent {

// One `messages` row as plain values (all columns but device_id, which the
// store supplies).
struct MessageRecord
{
    QString uuid;
    QString employeeId;
    QString role;
    QString type;
    QVariant content;
    QVariant toolCallId;
    QVariant toolName;
    QVariant toolArguments;
    QVariant toolResult;
    QVariant toolCalls;
    QString processingStatus;
    QVariant processingError;
    QVariant inputTokens;
    QVariant outputTokens;
    int isRead = 0;
    QVariant metadata;
    int deleted = 0;
    qint64 createTime = 0;
    qint64 updateTime = 0;
    qint64 seq = 0;
};

// ChatMessage <-> `messages` row.
struct MessageMapper final
{
    // The insert-or-replace column list the 21 parameters of toSqlParams fill, in order.
    static const QStringList &columns();

    static MessageRecord toRecord(const ChatMessage &message);
    static base::sql::Args toSqlParams(const ChatMessage &message, const QString &deviceId);
    // Reads by column name; throws on a uuid/employee_id that is not text or
    // a tool_calls text that is not a JSON array of objects. A text of the
    // metadata longer than one tool answer may be (a whole huge answer an
    // older build stored) is read cut to that bound; `cut` says so.
    static ChatMessage fromRow(const base::RowMap &row, bool *cut = nullptr);

    static std::optional<base::Json> _parseJsonMap(const QVariant &value, bool *cut = nullptr);
};

} // namespace agent
