#pragma once

#include "base/json_util.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrio {

enum class ChatMessageRole { user, assistant, system };
enum class ChatMessageType { text, functionCall, functionResult, error, permissionRequest, groupCreated, specSummary,
                             todoSummary, confirmRequest, file };
enum class MessageProcessingStatus { none, queued, processing, completed, failed, interrupted, revoked, retrying,
                                     exhausted };

QString chatMessageRoleName(ChatMessageRole role);
QString chatMessageTypeName(ChatMessageType type);
QString messageProcessingStatusName(MessageProcessingStatus status);

// "msg_"/"session_" + milliseconds + "_" + a pseudo-random number.
QString newChatId(const QString &prefix);
// Local date-time without zone: milliseconds, microseconds when not zero.
QString chatTimeText(const QDateTime &time);
// Throws base::Error for text that is not an ISO-8601 date-time.
QDateTime parseChatTime(const QString &text);

// One entry of a chat view; the JSON form keeps the field order below.
struct ChatMessage
{
    QString id;
    ChatMessageRole role = ChatMessageRole::user;
    ChatMessageType type = ChatMessageType::text;
    QString content;
    std::optional<QString> functionName;
    std::optional<QString> functionArguments;
    std::optional<QString> functionResult;
    std::optional<base::Json> metadata;
    QDateTime createdAt;
    bool isStreaming = false;
    QString streamingContent;
    MessageProcessingStatus processingStatus = MessageProcessingStatus::none;
    std::optional<QString> processingError;
    std::optional<QString> relatedMessageId;
    bool isRead = false;
    int retryCount = 0;
    int maxRetryCount = 3;

    ChatMessage(QString id, ChatMessageRole role, ChatMessageType type, QString content,
                std::optional<QDateTime> createdAt = std::nullopt);

    static ChatMessage user(const QString &content);
    static ChatMessage makeFunctionResult(const QString &name, const QString &result,
                                          const std::optional<QString> &errorMessage, const QString &id, bool isError);
    static ChatMessage permissionRequest(const QString &requestId, const QString &functionName,
                                         const QString &permissionPattern, const QString &content,
                                         const std::optional<QString> &permissionType = std::nullopt,
                                         const std::optional<base::Json> &args = std::nullopt,
                                         const std::optional<QString> &suggestedPattern = std::nullopt,
                                         const std::optional<QString> &id = std::nullopt);
    static ChatMessage confirmRequest(const QString &id, const QString &requestId, const QString &title,
                                      const QString &message, const base::Json &options,
                                      const std::optional<QString> &defaultOption = std::nullopt);

    struct Changes
    {
        std::optional<MessageProcessingStatus> processingStatus;
        std::optional<QString> processingError;
        std::optional<int> retryCount;
        std::optional<int> maxRetryCount;
        std::optional<base::Json> metadata;
    };
    ChatMessage copyWith(const Changes &changes = {}) const;

    // The text a model sees: what has streamed in so far while streaming.
    const QString &visibleText() const { return isStreaming ? streamingContent : content; }

    base::Json toJson() const;
    // Throws base::Error when "id" is not a text or a time does not parse.
    static ChatMessage fromJson(const base::Json &json);
};

} // namespace tavrio
