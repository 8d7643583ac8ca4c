#pragma once

#include "agent/src/shared/chat_message.h"

#include "base/date_time.h"
#include "base/json_util.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace agent {

// One employee's conversation in memory, its messages grouped per device key.
class SessionHistory final
{
public:
    explicit SessionHistory(QString employeeId);

    const QString &employeeId() const { return _employeeId; }
    const std::optional<QString> &title() const { return _title; }
    const base::DateTime &createdAt() const { return _createdAt; }

    void addMessage(const QString &deviceKey, const ChatMessage &message);
    // All keys' messages in conversation order: keys sorted as text give the
    // tie-break numbering, then createdAt, seq and that number decide.
    QList<ChatMessage> allMessages() const;
    void sortMessages(const QString &deviceKey);
    bool removeMessage(const QString &messageId);
    bool contains(const QString &messageId) const;
    void clear();
    base::Json toMap() const;

    QList<ChatMessage> messagesOf(const QString &deviceKey) const;
    QStringList deviceKeys() const { return _keys; }
    // Bumped on every add, remove and clear, so caches of built requests can tell
    // a re-sent message with the same count apart from the old list.
    quint64 revision() const { return _revision; }

    QString pruneStartId;
    int messagesSinceCompression = 0;
    qint64 lastCompressionTime = 0;

private:
    QString _employeeId;
    std::optional<QString> _title;
    base::DateTime _createdAt;
    QStringList _keys; // insertion order
    QHash<QString, QList<ChatMessage>> _messages;
    quint64 _revision = 0;
};

// Conversation order of two messages at positions a and b.
bool conversationLess(const ChatMessage &x, qsizetype a, const ChatMessage &y, qsizetype b);

} // namespace agent
