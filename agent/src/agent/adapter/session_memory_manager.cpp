/*
 * Keeps the running conversations in memory by employee and, once configurePersistence has
 * supplied a device and a store, writes new messages to that store as well. addMessage updates
 * memory at once and starts the write without waiting for it; a shared counter tracks unfinished
 * writes so that waitForPendingWrites can wait for them. loadFromDb fills a session from the
 * store, and buildMessages turns it into the list for a model request. Coroutines look a session
 * up again after waiting, because dispose may have dropped it.
 */
#include "agent/src/agent/adapter/session_memory_manager.h"

#include "agent/src/agent/adapter/pending_writes.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/shared/llm_message_mapper.h"
#include "agent/src/utils/logger.h"
#include "base/platform/stack_trace.h"

#include "base/error.h"


#include <QUuid>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("SessionMemoryManager"));
    return logger;
}

} // namespace

// The counter is shared because a write holds on to it until it ends, which may be after dispose
// has replaced it here.
SessionMemoryManager::SessionMemoryManager() : _pending(std::make_shared<PendingWrites>()) {}

SessionMemoryManager::~SessionMemoryManager() = default;

int SessionMemoryManager::pendingWriteCount() const
{
    return _pending->count;
}

void SessionMemoryManager::configurePersistence(QString deviceId, MessageStoreService *messageStore)
{
    _deviceId = std::move(deviceId);
    _messageStore = messageStore;
    _messageStoreObject = dynamic_cast<QObject *>(messageStore);
    // Remembers that the store was a QObject, so that _store() can tell one that has since gone
    // from one that never was a QObject.
    _storeIsObject = _messageStoreObject != nullptr;
}

// Throws instead of returning a pointer to a destroyed store. In _write the error is caught and
// logged; in the other coroutines it reaches whoever awaits them.
MessageStoreService *SessionMemoryManager::_store() const
{
    if (_storeIsObject && !_messageStoreObject)
        throw base::Error(QStringLiteral("消息存储已关闭"));
    return _messageStore;
}

SessionHistory &SessionMemoryManager::getOrCreateSession(const QString &employeeId)
{
    auto it = _sessions.find(employeeId);
    // The session sits behind a shared pointer, so its address stays the same when the hash grows
    // and moves its entries.
    if (it == _sessions.end())
        it = _sessions.insert(employeeId, std::make_shared<SessionHistory>(employeeId));
    return **it;
}

SessionHistory *SessionMemoryManager::session(const QString &employeeId)
{
    auto it = _sessions.find(employeeId);
    return it == _sessions.end() ? nullptr : it->get();
}

// Does not create a session: for an unknown employee the memory part is skipped, yet the message
// is still stored.
void SessionMemoryManager::addMessage(const QString &employeeId, const QString &deviceKey, const ChatMessage &message)
{
    if (SessionHistory *h = session(employeeId)) {
        h->addMessage(deviceKey, message);
        ++h->messagesSinceCompression;
    }
    if (!persistenceEnabled())
        return;
    // Counted before the write starts, because the coroutine runs at once and may already have
    // ended when the call returns.
    _pending->started();
    _write(_pending, message);
}

// Takes the counter and the message by value, since the caller does not wait and its references
// may be gone when the write resumes. After the wait it uses only these copies, not the manager's
// members.
QCoro::Task<void> SessionMemoryManager::_write(std::shared_ptr<PendingWrites> pending, ChatMessage message)
{
    try {
        co_await _store()->addMessage(*_deviceId, message);
    } catch (const std::exception &e) {
        // A failed write is logged and not repeated; the message stays in memory. Catching here
        // also lets ended() run, without which waitForPendingWrites would never finish.
        log().error(QStringLiteral("persist message failed: ") + message.id, base::errorMessage(e), base::currentStackTrace());
    }
    pending->ended();
}

QCoro::Task<void> SessionMemoryManager::waitForPendingWrites()
{
    // Holds on to the counter it started with, so a dispose during the wait does not switch it to
    // the new one.
    std::shared_ptr<PendingWrites> pending = _pending;
    // Checks again after each wake-up, as another write may have started in the meantime.
    while (pending->count > 0)
        co_await pending->drained();
}

// Reads the stored messages page by page into the session, adding to what it already holds. It
// goes through SessionHistory directly, so loaded messages do not raise messagesSinceCompression.
QCoro::Task<void> SessionMemoryManager::loadFromDb(QString employeeId)
{
    if (!persistenceEnabled())
        co_return;
    getOrCreateSession(employeeId);
    // Copied before the first wait so that every page is read and filed under the same device.
    const QString device = *_deviceId;
    for (int offset = 0;; offset += kPageSize) {
        const QList<ChatMessage> page = co_await _store()->getMessagesWithDeviceId(device, employeeId, kPageSize,
                                                                                   offset);
        SessionHistory *h = session(employeeId);
        if (!h)
            co_return; // disposed meanwhile
        for (const ChatMessage &m : page)
            h->addMessage(device, m);
        // A short page is the last one. When the total is an exact multiple of the page size, one
        // more request returns an empty page and ends the loop.
        if (page.size() < kPageSize)
            break;
    }
    // Sorted once at the end, which also puts messages that were added during the load in their
    // place.
    if (SessionHistory *h = session(employeeId))
        h->sortMessages(device);
}

QList<ChatMessage> SessionMemoryManager::buildMessages(const QString &employeeId, const QString &systemPrompt)
{
    QList<ChatMessage> out;
    // The system message is made anew with a fresh id for each call and is not added to the
    // session; an empty prompt adds none.
    if (!systemPrompt.isEmpty())
        out.append(ChatMessage::system(QUuid::createUuid().toString(QUuid::WithoutBraces), employeeId, systemPrompt));
    if (SessionHistory *h = session(employeeId))
        out.append(LlmMessageMapper::mergeConsecutiveToolResults(h->allMessages()));
    return out;
}

// Touches the store only; a copy in memory stays until it is removed from the session.
QCoro::Task<void> SessionMemoryManager::softDeleteMessage(QString messageId)
{
    if (persistenceEnabled())
        co_await _store()->softDeleteMessage(*_deviceId, messageId);
}

void SessionMemoryManager::clearSession(const QString &employeeId)
{
    if (SessionHistory *h = session(employeeId))
        h->clear();
}

QCoro::Task<void> SessionMemoryManager::clearSessionFromDb(QString employeeId)
{
    // Memory is emptied before the first wait, so it stays empty even if the deletion in the store
    // fails.
    clearSession(employeeId);
    if (persistenceEnabled())
        co_await _store()->deleteMessages(*_deviceId, employeeId);
}

QCoro::Task<qint64> SessionMemoryManager::getMaxSeq(QString employeeId)
{
    if (!persistenceEnabled())
        co_return 0;
    co_return co_await _store()->getMaxSeq(*_deviceId, employeeId);
}

void SessionMemoryManager::dispose()
{
    _sessions.clear();
    // Unfinished writes finish against the old counter, while pendingWriteCount starts again from
    // 0. The store settings are kept.
    _pending = std::make_shared<PendingWrites>();
}

} // namespace agent
