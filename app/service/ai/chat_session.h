#pragma once

#include "app/service/ai/chat_context.h"
#include "app/service/ai/chat_message.h"

#include <functional>

namespace tavrio {

// One conversation of the direct chat path; observers hear of new messages,
// titles and the streaming flag.
class ChatSession final
{
public:
    using Observer = std::function<void()>;

    ChatSession(QString id, QString spaceId, QString title, QList<ChatMessage> messages = {},
                std::optional<QDateTime> createdAt = std::nullopt, std::optional<QDateTime> updatedAt = std::nullopt,
                bool isArchived = false, bool isStreaming = false, base::Json metadata = base::Json::object());

    static ChatSession create(const QString &spaceId);

    QString id;
    QString title;
    QList<ChatMessage> messages;
    QDateTime createdAt;
    QDateTime updatedAt;
    QString spaceId;
    bool isArchived = false;
    bool isStreaming = false;
    base::Json metadata;

    void addObserver(Observer observer) { _observers.append(std::move(observer)); }
    void addMessage(ChatMessage message);
    void updateTitle(const QString &title);
    void updateStreaming(bool streaming);

    std::optional<ChatMessage> lastMessage() const;
    // Everything a model is sent: no error entries, no system-role entries.
    QList<ChatMessage> apiMessages() const;
    // The context kept under "context"; absent when missing or unreadable.
    std::optional<ChatContext> context() const;

    ChatSession copyWith(base::Json metadata, std::optional<QList<ChatMessage>> messages = std::nullopt,
                         std::optional<QDateTime> updatedAt = std::nullopt) const;

    base::Json toJson() const;
    // Throws base::Error when "id" is not a text or a time does not parse.
    static ChatSession fromJson(const base::Json &json);
    QString toString() const;

private:
    void _notify();
    QList<Observer> _observers;
};

} // namespace tavrio
