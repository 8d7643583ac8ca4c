#pragma once

#include "agent/src/agent/adapter/session_history.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace agent {

class MessageStoreService;
class PendingWrites;

// The adapter's in-memory conversation, written behind to the message store.
class SessionMemoryManager final
{
public:
    static constexpr int kPageSize = 200;

    SessionMemoryManager();
    ~SessionMemoryManager();
    SessionMemoryManager(const SessionMemoryManager &) = delete;
    SessionMemoryManager &operator=(const SessionMemoryManager &) = delete;

    // A store that is a QObject may go before the manager (its device's
    // services end first at a reset): the writes then stop, logged.
    void configurePersistence(QString deviceId, MessageStoreService *messageStore);
    bool persistenceEnabled() const { return _messageStore && _deviceId; }

    SessionHistory &getOrCreateSession(const QString &employeeId);
    SessionHistory *session(const QString &employeeId);
    // Returns at once; the write runs behind and logs its failure.
    void addMessage(const QString &employeeId, const QString &deviceKey, const ChatMessage &message);
    QCoro::Task<void> waitForPendingWrites();
    int pendingWriteCount() const;
    QCoro::Task<void> loadFromDb(QString employeeId);
    QList<ChatMessage> buildMessages(const QString &employeeId, const QString &systemPrompt);
    QCoro::Task<void> softDeleteMessage(QString messageId);
    void clearSession(const QString &employeeId);
    QCoro::Task<void> clearSessionFromDb(QString employeeId);
    QCoro::Task<qint64> getMaxSeq(QString employeeId);
    void dispose();

private:
    QCoro::Task<void> _write(std::shared_ptr<PendingWrites> pending, ChatMessage message);
    // The store, or null once a store that is a QObject went.
    MessageStoreService *_store() const;

    QHash<QString, std::shared_ptr<SessionHistory>> _sessions;
    MessageStoreService *_messageStore = nullptr;
    QPointer<QObject> _messageStoreObject;
    bool _storeIsObject = false;
    std::optional<QString> _deviceId;
    std::shared_ptr<PendingWrites> _pending;
};

} // namespace agent
