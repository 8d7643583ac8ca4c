/*
 * Stores chat messages and keeps two things in step with them: the summary of each chat and the
 * messageChanged signal. A write goes to the message store first, and its result decides what the
 * summary is told and whether listeners hear of it. Many summary updates are detached, so a caller
 * can get its answer, and a listener its signal, before the summary has changed. Rebuilding a
 * summary and marking as read are awaited instead, and their failures reach the caller.
 */
#include "agent/src/service/message_store_service.h"

#include "base/instance_map.h"
#include "base/pending_work.h"

#include <QPointer>

#include <memory>

namespace agent {

namespace {

// Summary updates run without waiting: their failure must not fail the message write.
QCoro::Task<void> detached(QCoro::Task<void> task)
{
    try {
        // Takes over the caller's task, so it lives in this coroutine's frame until it ends. The
        // catch covers failures that come at any point of the wait, and they are not logged.
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

SummaryInput summaryInputOf(const ChatMessage &m, const QString &deviceId, qint64 storedSeq)
{
    // The fields are filled by position, so their order must match SummaryInput. The seq is passed
    // separately because the store assigns it, and the message itself need not carry it.
    return SummaryInput{m.employeeId, deviceId, messageRoleName(m.role), m.isRead, m.id, m.createdAt.ms(),
                        storedSeq,    m.content};
}

MessageStoreServiceImpl::MessageStoreServiceImpl(const QString &deviceId)
    : _deviceId(deviceId), _messages(DatabaseManager::getInstance(deviceId)),
      _summaries(DatabaseManager::getInstance(deviceId)), _watermarks(DatabaseManager::getInstance(deviceId))
{
}

QString MessageStoreServiceImpl::_work(const QString &what) const
{
    // Names the device in the ticket, so that work on different devices can be told apart.
    return what + QStringLiteral(" of ") + _deviceId;
}

MessageStoreServiceImpl &MessageStoreServiceImpl::getInstance(const QString &deviceId)
{
    return base::InstanceMap<MessageStoreServiceImpl>::get(deviceId,
                                                           [&] { return new MessageStoreServiceImpl(deviceId); });
}

void MessageStoreServiceImpl::resetForTesting()
{
    base::InstanceMap<MessageStoreServiceImpl>::reset();
}

QCoro::Task<QList<ChatMessage>> MessageStoreServiceImpl::getMessagesWithDeviceId(QString deviceId, QString employeeId,
                                                                                 std::optional<int> limit,
                                                                                 std::optional<int> offset)
{
    co_return co_await _messages.getMessages(deviceId, employeeId, limit, offset);
}

QCoro::Task<QList<ChatMessage>> MessageStoreServiceImpl::getNewestMessagesWithDeviceId(QString deviceId,
                                                                                       QString employeeId, int limit)
{
    co_return co_await _messages.getNewestMessages(deviceId, employeeId, limit);
}

QCoro::Task<QList<ChatMessage>> MessageStoreServiceImpl::getLiveMessagesByIdsWithDeviceId(QString deviceId,
                                                                                          QString employeeId,
                                                                                          QStringList uuids)
{
    co_return co_await _messages.getLiveMessagesByIds(deviceId, employeeId, uuids);
}

QCoro::Task<std::optional<ChatMessage>> MessageStoreServiceImpl::getMessage(QString uuid)
{
    co_return co_await _messages.find(uuid);
}

// The coroutines below touch the service only before their first wait: it
// may go (a space closed, the app ending) while the file's thread answers.
// What they need after a wait are copies of its stores, which hold the
// database weakly, and a guard for its signals. A write that takes more than
// one job holds a ticket, so the exit waits for all of it.
QCoro::Task<ChatMessage> MessageStoreServiceImpl::addMessage(QString deviceId, ChatMessage message,
                                                             bool updateWatermark)
{
    const QPointer<MessageStoreServiceImpl> self(this);
    // Copied while the service is known to exist; after the wait the member could be gone.
    const SessionSummaryStore summaries = _summaries;
    const auto pending = base::PendingWork::begin(_work(QStringLiteral("agent message ") + message.id));
    const qint64 seq = co_await _messages.addWithDeviceId(deviceId, message, updateWatermark);
    // A deleted message's row stays as it was, and so does the summary of
    // its chat: no preview or unread count of it comes back.
    if (seq == 0)
        co_return message;
    // Not awaited: the signal below may reach a listener while the old summary is still stored.
    detached(summaries.onMessageAdded(summaryInputOf(message, deviceId, seq)));
    if (self)
        emit self->messageChanged({MessageChangeType::added, message.employeeId});
    // The message is returned as it was passed in; the seq it was given is not written into it.
    co_return message;
}

QCoro::Task<void> MessageStoreServiceImpl::addMessages(QString deviceId, QList<ChatMessage> messages)
{
    const QPointer<MessageStoreServiceImpl> self(this);
    const MessageStore store = _messages;
    const SessionSummaryStore summaries = _summaries;
    const auto pending = base::PendingWork::begin(_work(QStringLiteral("agent messages")));
    // Stored first, so the summary sees the seq each message was given.
    QList<SummaryInput> inputs;
    // One entry for each stored message, not for each employee, so three messages of one chat send
    // three signals.
    QList<QString> employees;
    std::exception_ptr failure;
    for (const ChatMessage &m : messages) {
        try {
            const qint64 seq = co_await store.addWithDeviceId(deviceId, m);
            if (seq == 0)
                continue;
            inputs.append(summaryInputOf(m, deviceId, seq));
            employees.append(m.employeeId);
        } catch (...) {
            // Kept for later instead of leaving at once: the messages before the failure are
            // already stored and still need their summary and signals. If the second of three
            // fails, the first is announced, the third is not tried, and the caller then gets the
            // exception.
            failure = std::current_exception();
            break;
        }
    }
    detached(summaries.onMessagesAdded(inputs));
    for (const QString &employee : employees)
        if (self)
            emit self->messageChanged({MessageChangeType::added, employee});
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> MessageStoreServiceImpl::updateMessage(QString deviceId, ChatMessage message)
{
    const QPointer<MessageStoreServiceImpl> self(this);
    // Changes the coroutine's own copy; the caller's message keeps its time.
    message.updatedAt = base::DateTime::now();
    co_await _messages.updateWithDeviceId(deviceId, message, false);
    if (self)
        emit self->messageChanged({MessageChangeType::updated, message.employeeId});
}

QCoro::Task<void> MessageStoreServiceImpl::updateMessageStatus(QString deviceId, QString uuid, MessageStatus status,
                                                               std::optional<QString> error)
{
    const QPointer<MessageStoreServiceImpl> self(this);
    // The row's session comes back from the same job that wrote it.
    const std::optional<QString> employeeId = co_await _messages.updateStatus(deviceId, uuid, status, error);
    // No session came back, so there is no chat to announce.
    if (employeeId && self)
        emit self->messageChanged({MessageChangeType::updated, *employeeId});
}

QCoro::Task<void> MessageStoreServiceImpl::hardDeleteMessage(QString uuid)
{
    // Takes away the row alone: no summary is corrected and no signal sent. removeMessage() is the
    // variant that does both.
    co_await _messages.remove(uuid);
}

QCoro::Task<void> MessageStoreServiceImpl::softDeleteMessage(QString deviceId, QString uuid)
{
    const QPointer<MessageStoreServiceImpl> self(this);
    const MessageStore store = _messages;
    const SessionSummaryStore summaries = _summaries;
    const auto pending = base::PendingWork::begin(_work(QStringLiteral("agent message delete ") + uuid));
    // Read before the delete, because the summary and the signal need the message's employee, role
    // and read state. If it is not found, the delete is still carried out but nothing follows it.
    const auto message = co_await store.find(uuid);
    co_await store.softDeleteForSync(uuid, deviceId);
    if (message)
        co_await _afterDelete(self, store, summaries, deviceId, *message);
}

QCoro::Task<void> MessageStoreServiceImpl::removeMessage(QString deviceId, QString uuid)
{
    const QPointer<MessageStoreServiceImpl> self(this);
    const MessageStore store = _messages;
    const SessionSummaryStore summaries = _summaries;
    const auto pending = base::PendingWork::begin(_work(QStringLiteral("agent message delete ") + uuid));
    // The same order as in softDeleteMessage(): read, delete, then correct the summary; only the
    // kind of delete differs.
    const auto message = co_await store.find(uuid);
    co_await store.remove(uuid);
    if (message)
        co_await _afterDelete(self, store, summaries, deviceId, *message);
}

QCoro::Task<void> MessageStoreServiceImpl::_afterDelete(QPointer<MessageStoreServiceImpl> self, MessageStore store,
                                                        SessionSummaryStore summaries, QString deviceId,
                                                        ChatMessage message)
{
    // Works only on its parameters and no member, because it is reached after waits during which
    // the service may have gone. Call it after the delete has finished, or the search for the new
    // latest message could find the deleted one.
    const auto summary = co_await summaries.getSummary(message.employeeId, deviceId);
    const bool wasLatest = summary && summary->lastMsgId == message.id;
    // Only messages of the assistant count as unread, so deleting a user's message leaves the
    // count alone.
    const bool wasUnread = !message.isRead && message.role == MessageRole::assistant;
    std::optional<SummaryLatest> newLatest;
    // The preview needs a replacement only if it showed the deleted message. With seq 7 and 8
    // stored, deleting 8 brings back 7, while deleting 7 looks up nothing. If the chat is now
    // empty, newLatest stays empty although wasLatest is true.
    if (wasLatest) {
        if (auto last = co_await store.getLastMessage(deviceId, message.employeeId))
            newLatest = SummaryLatest{last->id, messageRoleName(last->role), last->content, last->createdAt.ms(),
                                      last->seq};
    }
    detached(summaries.onMessageSoftDeleted(deviceId, message.employeeId, message.id, wasLatest, wasUnread, newLatest));
    if (self)
        emit self->messageChanged({MessageChangeType::deleted, message.employeeId});
}

QCoro::Task<void> MessageStoreServiceImpl::deleteMessages(QString deviceId, QString employeeId)
{
    const SessionSummaryStore summaries = _summaries;
    co_await _messages.deleteBySession(deviceId, employeeId);
    // The whole chat is gone, so its summary is dropped rather than recalculated. No
    // messageChanged is sent for this.
    detached(summaries.deleteSummary(employeeId, deviceId));
}

QCoro::Task<int> MessageStoreServiceImpl::deleteMessagesBeforeSeq(QString deviceId, QString employeeId, qint64 seq)
{
    const SessionSummaryStore summaries = _summaries;
    const auto pending = base::PendingWork::begin(_work(QStringLiteral("agent messages delete")));
    const int count = co_await _messages.deleteBeforeSeq(employeeId, seq, deviceId);
    // A range of messages can hold both the preview and unread ones, so the summary is rebuilt as
    // a whole. If nothing was deleted it is still right and the work is spared.
    if (count > 0)
        co_await summaries.rebuildSummary(employeeId, deviceId);
    co_return count;
}

QCoro::Task<qint64> MessageStoreServiceImpl::getMaxSeq(QString deviceId, QString employeeId)
{
    // The store takes the employee before the device, the reverse of this method. Both are
    // strings, so a swapped pair would compile and simply look up the wrong chat. The same holds
    // for the watermark and summary calls below.
    co_return co_await _messages.getMaxSeqForEmployeeAll(employeeId, deviceId);
}

QCoro::Task<qint64> MessageStoreServiceImpl::getLastSeq(QString deviceId, QString employeeId)
{
    // Read from the watermark store, not from the messages, so it can differ from getMaxSeq().
    co_return co_await _watermarks.getLastSeq(employeeId, deviceId);
}

QCoro::Task<void> MessageStoreServiceImpl::resetLastSeq(QString deviceId, QString employeeId, qint64 seq,
                                                        bool enforceMax)
{
    // Returns without waiting for the write: a getLastSeq() right after may still give the old
    // value, and a failure does not reach the caller.
    detached(_watermarks.resetLastSeq(employeeId, seq, deviceId, enforceMax));
    co_return;
}

QCoro::Task<int> MessageStoreServiceImpl::markAsReadInDb(QString deviceId, QString employeeId)
{
    const SessionSummaryStore summaries = _summaries;
    const auto pending = base::PendingWork::begin(_work(QStringLiteral("agent messages read")));
    const int count = co_await _messages.markAsReadByEmployee(employeeId, deviceId);
    // Called even when no message changed, so a summary that still shows unread messages is
    // corrected as well.
    co_await summaries.markAsRead(employeeId, deviceId);
    co_return count;
}

QCoro::Task<int> MessageStoreServiceImpl::markAsReadBySeqInDb(QString deviceId, QString employeeId, qint64 seq)
{
    const SessionSummaryStore summaries = _summaries;
    const auto pending = base::PendingWork::begin(_work(QStringLiteral("agent messages read")));
    const int count = co_await _messages.markAsReadBySeq(employeeId, seq, deviceId);
    // Lowers the count by the number of messages this call changed, not by the seq: if 3 rows
    // turned read, 3 are taken off. Messages after seq stay unread, so the count cannot simply be
    // cleared.
    co_await summaries.decrementUnreadCount(employeeId, count, deviceId);
    co_return count;
}

QCoro::Task<QStringList> MessageStoreServiceImpl::getStaleLocalToolCallMessages(QString deviceId, QString employeeId)
{
    co_return co_await _messages.getStaleLocalToolCallMessages(employeeId, deviceId);
}

QCoro::Task<void> MessageStoreServiceImpl::upsertSummaryFromRemote(SessionSummaryEntity summary)
{
    // The remote summary is moved on and written in the background; the caller is not told whether
    // that worked.
    detached(_summaries.upsertFromRemote(std::move(summary)));
    co_return;
}

QCoro::Task<std::optional<SessionSummaryEntity>> MessageStoreServiceImpl::getLatestMessageSummary(QString deviceId,
                                                                                                  QString employeeId)
{
    co_return co_await _summaries.getSummary(employeeId, deviceId);
}

QCoro::Task<qint64> MessageStoreServiceImpl::getUnreadCount(QString deviceId, QString employeeId)
{
    // Comes from the summary, not from counting messages, so a detached update still under way may
    // not be in it yet.
    co_return co_await _summaries.getUnreadCount(employeeId, deviceId);
}

} // namespace agent
