/*
 * Declares, as coroutines, a five-call interface and the QObject that implements it beside a wider
 * set of message, summary and seq calls. One object serves one device id and holds three stores,
 * for messages, summaries and watermarks, so that a single call can touch several of them.
 * Parameters are taken by value because a coroutine keeps value parameters in its own frame, while
 * a reference could dangle once the caller moves on during a wait. Changes are announced through
 * one signal.
 */
#pragma once

#include "agent/src/persistence/stores/message_store.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/persistence/stores/sync_watermark_store.h"
#include "agent/src/service/change_events.h"

#include <QObject>
#include <QPointer>

namespace agent {

// What the agent's session memory needs of the message service.
class MessageStoreService
{
public:
    // Lets an implementation be destroyed through a pointer to this interface.
    virtual ~MessageStoreService() = default;
    // Default arguments follow the static type of the caller's expression, not the override that
    // runs, so these defaults and the implementation's must stay equal.
    virtual QCoro::Task<QList<ChatMessage>> getMessagesWithDeviceId(QString deviceId, QString employeeId,
                                                                    std::optional<int> limit = std::nullopt,
                                                                    std::optional<int> offset = std::nullopt) = 0;
    virtual QCoro::Task<ChatMessage> addMessage(QString deviceId, ChatMessage message, bool updateWatermark = true) = 0;
    virtual QCoro::Task<void> softDeleteMessage(QString deviceId, QString uuid) = 0;
    virtual QCoro::Task<void> deleteMessages(QString deviceId, QString employeeId) = 0;
    virtual QCoro::Task<qint64> getMaxSeq(QString deviceId, QString employeeId) = 0;
};

// The message service of one device id's agent database: messages, their
// session summaries and the watermarks other devices pull by.
class MessageStoreServiceImpl final : public QObject, public MessageStoreService
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageStoreServiceImpl)

public:
    // The constructor is private, so code outside the class gets its service here, by device id.
    static MessageStoreServiceImpl &getInstance(const QString &deviceId);
    static void resetForTesting();

    QCoro::Task<QList<ChatMessage>> getMessagesWithDeviceId(QString deviceId, QString employeeId,
                                                            std::optional<int> limit = std::nullopt,
                                                            std::optional<int> offset = std::nullopt) override;
    QCoro::Task<QList<ChatMessage>> getNewestMessagesWithDeviceId(QString deviceId, QString employeeId, int limit);
    QCoro::Task<QList<ChatMessage>> getLiveMessagesByIdsWithDeviceId(QString deviceId, QString employeeId,
                                                                     QStringList uuids);
    // Needs no device or employee: the uuid alone selects the message, and an empty optional
    // stands for no result.
    QCoro::Task<std::optional<ChatMessage>> getMessage(QString uuid);
    // Returns the message as passed in; the summary gets the seq it was stored with.
    QCoro::Task<ChatMessage> addMessage(QString deviceId, ChatMessage message, bool updateWatermark = true) override;
    QCoro::Task<void> addMessages(QString deviceId, QList<ChatMessage> messages);
    QCoro::Task<void> updateMessage(QString deviceId, ChatMessage message);
    QCoro::Task<void> updateMessageStatus(QString deviceId, QString uuid, MessageStatus status,
                                          std::optional<QString> error = std::nullopt);
    // Takes no device id, unlike the removal below, which needs one for the session's summary.
    QCoro::Task<void> hardDeleteMessage(QString uuid);
    // Gone for good, and the session's preview and unread count move off it as a soft delete's do.
    QCoro::Task<void> removeMessage(QString deviceId, QString uuid);
    QCoro::Task<void> softDeleteMessage(QString deviceId, QString uuid) override;
    QCoro::Task<void> deleteMessages(QString deviceId, QString employeeId) override;
    QCoro::Task<int> deleteMessagesBeforeSeq(QString deviceId, QString employeeId, qint64 seq);
    QCoro::Task<qint64> getMaxSeq(QString deviceId, QString employeeId) override;
    QCoro::Task<qint64> getLastSeq(QString deviceId, QString employeeId);
    QCoro::Task<void> resetLastSeq(QString deviceId, QString employeeId, qint64 seq, bool enforceMax = true);
    QCoro::Task<int> markAsReadInDb(QString deviceId, QString employeeId);
    QCoro::Task<int> markAsReadBySeqInDb(QString deviceId, QString employeeId, qint64 seq);
    QCoro::Task<QStringList> getStaleLocalToolCallMessages(QString deviceId, QString employeeId);
    QCoro::Task<void> upsertSummaryFromRemote(SessionSummaryEntity summary);
    QCoro::Task<std::optional<SessionSummaryEntity>> getLatestMessageSummary(QString deviceId, QString employeeId);
    QCoro::Task<qint64> getUnreadCount(QString deviceId, QString employeeId);

    // Both accessors hand out references to members, so a caller must not keep them past the life
    // of this service.
    const MessageStore &messageStore() const { return _messages; }
    const SessionSummaryStore &summaryStore() const { return _summaries; }

signals:
    // The event type is spelled with its namespace because string-based Qt connections compare the
    // parameter's type name as text.
    void messageChanged(const agent::MessageChangeEvent &event);

private:
    // Static, with the stores passed by value, so the coroutine has no hidden this: its frame
    // keeps its own store objects across waits, and the QPointer tells it whether the service
    // still exists.
    static QCoro::Task<void> _afterDelete(QPointer<MessageStoreServiceImpl> self, MessageStore store,
                                          SessionSummaryStore summaries, QString deviceId, ChatMessage message);

    explicit MessageStoreServiceImpl(const QString &deviceId);

    // A write's name for the exit's drain and a space's stop: it names the device.
    QString _work(const QString &what) const;

    QString _deviceId;
    MessageStore _messages;
    SessionSummaryStore _summaries;
    SyncWatermarkStore _watermarks;
};

// The stored seq is a separate argument because the message a caller holds need not carry the seq
// it was stored with.
SummaryInput summaryInputOf(const ChatMessage &message, const QString &deviceId, qint64 storedSeq);

} // namespace agent
