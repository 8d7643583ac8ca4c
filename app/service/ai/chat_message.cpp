#include "app/service/ai/chat_message.h"

#include "agent/src/agent/tool/question_view.h"

#include "base/clock.h"
#include "base/date_time.h"
#include "base/error.h"

#include <QRandomGenerator>

namespace tavrio {

namespace {

const QStringList kRoles{"user", "assistant", "system"};
const QStringList kTypes{"text",         "functionCall", "functionResult", "error",          "permissionRequest",
                         "groupCreated", "specSummary",  "todoSummary",    "confirmRequest", "file"};
const QStringList kStatuses{"none",        "queued",  "processing", "completed", "failed",
                            "interrupted", "revoked", "retrying",   "exhausted"};

template <typename E>
E byName(const base::Json &json, const char *key, const QStringList &names, E fallback)
{
    const auto name = base::stringMember(json, key);
    const int index = name ? names.indexOf(*name) : -1;
    return index < 0 ? fallback : static_cast<E>(index);
}

base::Json optionalText(const std::optional<QString> &text)
{
    return text ? base::Json(base::toStd(*text)) : base::Json();
}

QDateTime now()
{
    return base::Clock::current().nowLocal();
}

} // namespace

QString chatMessageRoleName(ChatMessageRole role)
{
    return kRoles.at(int(role));
}
QString chatMessageTypeName(ChatMessageType type)
{
    return kTypes.at(int(type));
}
QString messageProcessingStatusName(MessageProcessingStatus status)
{
    return kStatuses.at(int(status));
}

QString newChatId(const QString &prefix)
{
    return prefix + QString::number(base::Clock::current().nowMs()) + u'_'
           + QString::number(QRandomGenerator::global()->bounded(1 << 30));
}

QString chatTimeText(const QDateTime &time)
{
    return base::DateTime::fromMs(time.toMSecsSinceEpoch()).toIso8601(time.timeZone());
}

QDateTime parseChatTime(const QString &text)
{
    const auto parsed = base::DateTime::parse(text, base::Clock::current().zone());
    if (!parsed)
        throw base::Error(QStringLiteral("无效的时间: ") + text);
    return QDateTime::fromMSecsSinceEpoch(parsed->ms(), base::Clock::current().zone());
}

ChatMessage::ChatMessage(QString id_, ChatMessageRole role_, ChatMessageType type_, QString content_,
                         std::optional<QDateTime> createdAt_)
    : id(std::move(id_)), role(role_), type(type_), content(std::move(content_)), createdAt(createdAt_.value_or(now()))
{
}

ChatMessage ChatMessage::user(const QString &content)
{
    return ChatMessage(newChatId(QStringLiteral("msg_")), ChatMessageRole::user, ChatMessageType::text, content);
}

ChatMessage ChatMessage::makeFunctionResult(const QString &name, const QString &result,
                                            const std::optional<QString> &errorMessage, const QString &id, bool isError)
{
    ChatMessage m(id, ChatMessageRole::user, ChatMessageType::functionResult,
                  (isError ? QStringLiteral("Function error: ") : QStringLiteral("Function result: ")) + name);
    m.functionName = name;
    m.functionResult = result;
    base::Json meta{{"isError", isError}};
    if (errorMessage)
        meta["errorMessage"] = base::toStd(*errorMessage);
    m.metadata = std::move(meta);
    return m;
}

ChatMessage ChatMessage::permissionRequest(const QString &requestId, const QString &functionName,
                                           const QString &permissionPattern, const QString &content,
                                           const std::optional<QString> &permissionType,
                                           const std::optional<base::Json> &args,
                                           const std::optional<QString> &suggestedPattern,
                                           const std::optional<QString> &id)
{
    // The card shows a bounded view of the call; the answer goes to the whole call.
    ChatMessage m(id.value_or(newChatId(QStringLiteral("msg_"))), ChatMessageRole::assistant,
                  ChatMessageType::permissionRequest, agent::questionText(content));
    base::Json meta{{"requestId", base::toStd(requestId)},
                    {"functionName", base::toStd(agent::questionText(functionName, 256))},
                    {"permissionPattern", base::toStd(agent::questionText(permissionPattern))}};
    if (permissionType)
        meta["permissionType"] = base::toStd(*permissionType);
    if (args)
        meta["args"] = agent::questionArguments(*args);
    if (suggestedPattern && suggestedPattern->size() <= agent::kQuestionTextChars)
        meta["suggestedPattern"] = base::toStd(*suggestedPattern);
    m.metadata = std::move(meta);
    return m;
}

ChatMessage ChatMessage::confirmRequest(const QString &id, const QString &requestId, const QString &title,
                                        const QString &message, const base::Json &options,
                                        const std::optional<QString> &defaultOption)
{
    ChatMessage m(id, ChatMessageRole::assistant, ChatMessageType::confirmRequest, title);
    base::Json meta{{"requestId", base::toStd(requestId)},
                    {"confirmTitle", base::toStd(title)},
                    {"confirmMessage", base::toStd(message)},
                    {"confirmOptions", options}};
    if (defaultOption)
        meta["confirmDefaultOption"] = base::toStd(*defaultOption);
    m.metadata = std::move(meta);
    return m;
}

ChatMessage ChatMessage::copyWith(const Changes &changes) const
{
    ChatMessage m = *this;
    if (changes.processingStatus)
        m.processingStatus = *changes.processingStatus;
    if (changes.processingError)
        m.processingError = changes.processingError;
    if (changes.retryCount)
        m.retryCount = *changes.retryCount;
    if (changes.maxRetryCount)
        m.maxRetryCount = *changes.maxRetryCount;
    if (changes.metadata)
        m.metadata = changes.metadata;
    return m;
}

base::Json ChatMessage::toJson() const
{
    return base::Json{{"id", base::toStd(id)},
                      {"role", base::toStd(chatMessageRoleName(role))},
                      {"type", base::toStd(chatMessageTypeName(type))},
                      {"content", base::toStd(content)},
                      {"functionName", optionalText(functionName)},
                      {"functionArguments", optionalText(functionArguments)},
                      {"functionResult", optionalText(functionResult)},
                      {"metadata", metadata.value_or(base::Json())},
                      {"createdAt", base::toStd(chatTimeText(createdAt))},
                      {"isStreaming", isStreaming},
                      {"streamingContent", base::toStd(streamingContent)},
                      {"processingStatus", base::toStd(messageProcessingStatusName(processingStatus))},
                      {"processingError", optionalText(processingError)},
                      {"relatedMessageId", optionalText(relatedMessageId)},
                      {"isRead", isRead},
                      {"retryCount", retryCount},
                      {"maxRetryCount", maxRetryCount}};
}

ChatMessage ChatMessage::fromJson(const base::Json &json)
{
    const auto id = json.is_object() ? base::stringMember(json, "id") : std::nullopt;
    if (!id)
        throw base::Error(QStringLiteral("消息缺少id"));
    const auto created = base::stringMember(json, "createdAt");
    ChatMessage m(*id, byName(json, "role", kRoles, ChatMessageRole::user),
                  byName(json, "type", kTypes, ChatMessageType::text),
                  base::stringMember(json, "content").value_or(QString()),
                  created ? std::optional(parseChatTime(*created)) : std::nullopt);
    m.functionName = base::stringMember(json, "functionName");
    m.functionArguments = base::stringMember(json, "functionArguments");
    m.functionResult = base::stringMember(json, "functionResult");
    if (json.contains("metadata") && json["metadata"].is_object())
        m.metadata = json["metadata"];
    const auto boolOr = [&](const char *key) {
        return json.contains(key) && json[key].is_boolean() && json[key].get<bool>();
    };
    m.isStreaming = boolOr("isStreaming");
    m.streamingContent = base::stringMember(json, "streamingContent").value_or(QString());
    m.processingStatus = byName(json, "processingStatus", kStatuses, MessageProcessingStatus::none);
    m.processingError = base::stringMember(json, "processingError");
    m.relatedMessageId = base::stringMember(json, "relatedMessageId");
    m.isRead = boolOr("isRead");
    const auto intOr = [&](const char *key, int fallback) {
        return json.contains(key) && json[key].is_number_integer() ? json[key].get<int>() : fallback;
    };
    m.retryCount = intOr("retryCount", 0);
    m.maxRetryCount = intOr("maxRetryCount", 3);
    return m;
}

} // namespace tavrio
