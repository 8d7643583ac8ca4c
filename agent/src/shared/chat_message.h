/*
 * Holds one conversation message as a plain value, with factories for its kinds, a
 * copy-with-changes step and JSON conversion. One struct serves all roles, so which optional
 * fields are filled depends on the role and type. Tool traffic has two shapes: a single call or
 * result described by toolCallId and its neighbours, or lists in toolCalls and toolResults.
 * Equality and hashing rest on id and seq alone.
 */
#pragma once

#include "agent/src/shared/message_role.h"
#include "agent/src/shared/tool_call.h"

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>

#include <optional>

namespace agent {

// One entry of an AI employee's conversation. Times are local date-times in
// memory and ISO 8601 texts in JSON.
struct ChatMessage
{
    QString id;
    QString employeeId;
    MessageRole role = MessageRole::user;
    // The factories also set "functionCall", "functionResult" and "file".
    QString type = QStringLiteral("text");
    std::optional<QString> content;
    std::optional<QString> thinking;
    base::DateTime createdAt;
    std::optional<base::DateTime> updatedAt;
    // Part of the single shape: on a tool message the call it answers, on an assistant message the
    // call it makes.
    std::optional<QString> toolCallId;
    std::optional<QString> toolName;
    std::optional<base::Json> toolArguments; // an object
    std::optional<QString> toolResult;
    std::optional<QList<ToolCall>> toolCalls;
    std::optional<QList<ToolResult>> toolResults;
    MessageStatus status = MessageStatus::none;
    std::optional<QString> processingError;
    // 0 is the unset value and is not written to JSON.
    qint64 seq = 0;
    bool deleted = false;
    bool isRead = false;
    std::optional<qint64> inputTokens;
    std::optional<qint64> outputTokens;
    std::optional<QString> deviceId;
    std::optional<base::Json> metadata; // an object

    static ChatMessage user(QString id, QString employeeId, QString content,
                            std::optional<base::DateTime> createdAt = std::nullopt);
    static ChatMessage system(QString id, QString employeeId, QString content,
                              std::optional<base::DateTime> createdAt = std::nullopt);
    static ChatMessage assistant(QString id, QString employeeId, std::optional<QString> content,
                                 std::optional<QList<ToolCall>> toolCalls = std::nullopt,
                                 std::optional<QString> thinking = std::nullopt,
                                 std::optional<base::DateTime> createdAt = std::nullopt,
                                 std::optional<base::Json> metadata = std::nullopt);
    // Input of file(). The fields go to metadata, except deviceId, which goes to the message
    // itself.
    struct FileFacts
    {
        QString fileId;
        QString fileName;
        qint64 fileSize = 0;
        QString fileHash;
        QString filePath;
        std::optional<QString> fromDeviceId;
        std::optional<QString> mimeType;
        std::optional<QString> deviceId;
    };
    static ChatMessage file(QString id, QString employeeId, MessageRole role, const FileFacts &facts);
    static ChatMessage toolResultGroup(QString id, QString employeeId, QList<ToolResult> toolResults,
                                       std::optional<base::DateTime> createdAt = std::nullopt,
                                       std::optional<QString> deviceId = std::nullopt);

    // A set field replaces the message's value in copyWith, an unset one leaves it alone. There is
    // no entry for id, role or createdAt, so a copy keeps those.
    struct Changes
    {
        std::optional<QString> type;
        std::optional<QString> content;
        std::optional<base::DateTime> updatedAt;
        std::optional<QList<ToolCall>> toolCalls;
        std::optional<QList<ToolResult>> toolResults;
        std::optional<MessageStatus> status;
        std::optional<QString> processingError;
        std::optional<qint64> seq;
        std::optional<qint64> inputTokens;
        std::optional<qint64> outputTokens;
        std::optional<base::Json> metadata;
        // Needed because an unset toolCalls means "keep the old list".
        bool clearToolCalls = false;
    };
    ChatMessage copyWith(const Changes &changes) const;

    bool isToolResultGroup() const;
    bool isError() const;
    // The system message a scheduled task puts into the conversation: the
    // schedule's record of the task, and the request its turn works on.
    bool isScheduledTaskRecord() const;

    base::Json toJson() const;
    // Throws TypeError / FormatError on values of the wrong kind; nothing is half-built.
    static ChatMessage fromJson(const base::Json &map);

    QString toString() const;

    // The same id with another seq is a different message, while a change of content alone does
    // not make two messages unequal.
    friend bool operator==(const ChatMessage &a, const ChatMessage &b) { return a.id == b.id && a.seq == b.seq; }
};

size_t qHash(const ChatMessage &message, size_t seed = 0);

// The date rule of message maps: ISO text, integer ms (local), else now.
base::DateTime parseMessageDateTime(const base::Json *value);

} // namespace agent
