#include "app/service/ai/chat_session.h"

#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"

namespace tavrio {

namespace {
QDateTime now() { return base::Clock::current().nowLocal(); }
const QString kDefaultTitle = QStringLiteral("新对话");
} // namespace

ChatSession::ChatSession(QString id_, QString spaceId_, QString title_, QList<ChatMessage> messages_,
                         std::optional<QDateTime> createdAt_, std::optional<QDateTime> updatedAt_, bool isArchived_,
                         bool isStreaming_, base::Json metadata_)
    : id(std::move(id_)), title(std::move(title_)), messages(std::move(messages_)),
      createdAt(createdAt_.value_or(now())), updatedAt(updatedAt_.value_or(now())), spaceId(std::move(spaceId_)),
      isArchived(isArchived_), isStreaming(isStreaming_), metadata(std::move(metadata_))
{
}

ChatSession ChatSession::create(const QString &spaceId)
{
    const QDateTime t = now();
    return ChatSession(newChatId(QStringLiteral("session_")), spaceId, kDefaultTitle, {}, t, t);
}

void ChatSession::_notify()
{
    for (const Observer &o : _observers) {
        try {
            o();
        } catch (const std::exception &e) {
            base::printLine(QStringLiteral("ChatSession observer failed: ") + base::errorMessage(e));
        }
    }
}

void ChatSession::addMessage(ChatMessage message)
{
    messages.append(std::move(message));
    updatedAt = now();
    _notify();
}

void ChatSession::updateTitle(const QString &title_)
{
    title = title_;
    updatedAt = now();
    _notify();
}

void ChatSession::updateStreaming(bool streaming)
{
    isStreaming = streaming;
    _notify();
}

std::optional<ChatMessage> ChatSession::lastMessage() const
{
    if (messages.isEmpty())
        return std::nullopt;
    return messages.last();
}

QList<ChatMessage> ChatSession::apiMessages() const
{
    QList<ChatMessage> out;
    for (const ChatMessage &m : messages)
        if (m.type != ChatMessageType::error && m.role != ChatMessageRole::system)
            out.append(m);
    return out;
}

std::optional<ChatContext> ChatSession::context() const
{
    if (!metadata.is_object() || !metadata.contains("context") || !metadata["context"].is_object())
        return std::nullopt;
    try {
        return ChatContext::fromJson(metadata["context"]);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

ChatSession ChatSession::copyWith(base::Json metadata_, std::optional<QList<ChatMessage>> messages_,
                                  std::optional<QDateTime> updatedAt_) const
{
    return ChatSession(id, spaceId, title, messages_.value_or(messages), createdAt, updatedAt_.value_or(updatedAt),
                       isArchived, isStreaming, std::move(metadata_));
}

base::Json ChatSession::toJson() const
{
    base::Json list = base::Json::array();
    for (const ChatMessage &m : messages)
        list.push_back(m.toJson());
    return base::Json{{"id", base::toStd(id)},
                      {"title", base::toStd(title)},
                      {"messages", std::move(list)},
                      {"createdAt", base::toStd(chatTimeText(createdAt))},
                      {"updatedAt", base::toStd(chatTimeText(updatedAt))},
                      {"spaceId", base::toStd(spaceId)},
                      {"isArchived", isArchived},
                      {"isStreaming", isStreaming},
                      {"metadata", metadata}};
}

ChatSession ChatSession::fromJson(const base::Json &json)
{
    const auto id = json.is_object() ? base::stringMember(json, "id") : std::nullopt;
    if (!id)
        throw base::Error(QStringLiteral("会话缺少id"));
    QList<ChatMessage> messages;
    if (json.contains("messages") && json["messages"].is_array())
        for (const base::Json &m : json["messages"])
            messages.append(ChatMessage::fromJson(m));
    const auto time = [&](const char *key) -> std::optional<QDateTime> {
        const auto text = base::stringMember(json, key);
        return text ? std::optional(parseChatTime(*text)) : std::nullopt;
    };
    const auto boolOr = [&](const char *key) {
        return json.contains(key) && json[key].is_boolean() && json[key].get<bool>();
    };
    return ChatSession(*id, base::stringMember(json, "spaceId").value_or(QString()),
                       base::stringMember(json, "title").value_or(kDefaultTitle), std::move(messages), time("createdAt"),
                       time("updatedAt"), boolOr("isArchived"), boolOr("isStreaming"),
                       json.contains("metadata") && json["metadata"].is_object() ? json["metadata"]
                                                                                  : base::Json::object());
}

QString ChatSession::toString() const
{
    return QStringLiteral("ChatSession(id: ") + id + QStringLiteral(", title: ") + title
           + QStringLiteral(", messageCount: ") + QString::number(messages.size()) + u')';
}

} // namespace tavrio
