#include "agent/src/agent/client/cached_agent_proxy.h"

#include "agent/src/agent/client/llm_provider.h"

#include "agent/src/persistence/entities/session_summary_entity.h"
#include "agent/src/persistence/entities/todo_entities.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/message_store_service.h"

#include "base/error.h"

#include <algorithm>

namespace agent {

using base::Json;

namespace {

// Missing metadata or a seq that is not an integer counts as 0, which can never move the pull
// cursor forward.
qint64 seqOf(const AgentMessage &message)
{
    if (!message.metadata || !message.metadata->is_object())
        return 0;
    const auto it = message.metadata->find("seq");
    return it != message.metadata->end() && it->is_number_integer() ? it->get<qint64>() : 0;
}

// The mark may come as a boolean or as a number, so true and 1 both mean deleted; false, 0, a text
// or a missing key do not.
bool isDeleted(const AgentMessage &message)
{
    if (!message.metadata || !message.metadata->is_object())
        return false;
    const auto it = message.metadata->find("deleted");
    if (it == message.metadata->end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    return it->is_number_integer() && it->get<qint64>() != 0;
}

} // namespace

// Pulls messages and then state under one lock. The two parts fail separately: an error in the
// first is logged and the second still runs, and neither reaches the caller.
QCoro::Task<void> CachedAgentProxy::syncFromRemote()
{
    if (_isDisposed || _isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    // The lock is copied into the coroutine and declared before the guard, so the guard is
    // released first and does not need this object to get at the lock.
    const auto lock = _syncLock;
    auto guard = co_await lock->scopedLock();
    // Waiting for the lock can take as long as another whole sync, so the checks made on entry no
    // longer hold here.
    if (_isGone(self))
        co_return;
    _log.debug(QStringLiteral("syncFromRemote: 获取同步锁，开始同步"));
    try {
        co_await _syncMessagesFromRemote();
    } catch (const std::exception &e) {
        if (self)
            _log.error(QStringLiteral("同步远程消息失败: ") + base::errorMessage(e));
    }
    if (!self)
        co_return;
    try {
        co_await _syncRemoteStateAndPermission();
        if (self)
            _log.info(QStringLiteral("同步远程状态成功"));
    } catch (const std::exception &e) {
        if (self)
            _log.error(QStringLiteral("同步远程状态失败"), base::errorMessage(e));
    }
}

// Pulls messages only, shows the progress as a cache state and passes exceptions on to the caller,
// where syncFromRemote logs them.
QCoro::Task<void> CachedAgentProxy::syncWithRemote()
{
    if (_isLocal() || _isDisposed)
        co_return;
    QPointer<CachedAgentProxy> self(this);
    const auto lock = _syncLock;
    auto guard = co_await lock->scopedLock();
    if (_isGone(self))
        co_return;
    _log.debug(QStringLiteral("syncWithRemote: 获取同步锁，开始同步"));
    // Set once the lock is held, so a call still waiting behind another sync does not report
    // syncing yet.
    _updateCacheState(CacheState::syncing);
    try {
        co_await _syncMessagesFromRemote();
    } catch (...) {
        // Reached only by what _syncMessagesFromRemote lets through; failures it logs itself end
        // in the idle state below.
        if (self)
            _updateCacheState(CacheState::error);
        throw;
    }
    if (self)
        _updateCacheState(CacheState::idle);
}

void CachedAgentProxy::_debouncedSyncMessages(int delayMs)
{
    if (_isDisposed)
        return;
    // Nothing is queued here. The timer started in _handleSessionCleared runs a pull when the
    // guard ends, and that one covers the requests dropped meanwhile.
    if (_sessionClearGuard) {
        _log.debug(QStringLiteral("会话清空保护期内，记录待补偿同步"));
        return;
    }
    QPointer<CachedAgentProxy> self(this);
    _syncDebounceTimer->start(delayMs, [self] {
        // Tested again because things can change during the delay: a session clear 50 ms into a
        // 200 ms wait raises the guard, and this pull must then stay away.
        if (!self || self->_isDisposed || self->_sessionClearGuard)
            return;
        self->_detach(self->_lockedSyncMessages(), QStringLiteral("同步远程消息失败"));
    });
}

// The variant for callers that start a pull and move on: it leaves the cache state alone, and
// exceptions end up with the _detach that started it.
QCoro::Task<void> CachedAgentProxy::_lockedSyncMessages()
{
    if (_isDisposed || _isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    const auto lock = _syncLock;
    auto guard = co_await lock->scopedLock();
    if (_isGone(self))
        co_return;
    co_await _syncMessagesFromRemote();
}

// The caller must hold _syncLock, since two runs at once would read the same watermark and pull
// the same messages. The order matters: the remote's clear mark first, then the comparison of
// watermarks, the pages, and last the cleanup and the summary.
QCoro::Task<void> CachedAgentProxy::_syncMessagesFromRemote()
{
    // A device known gone is not waited on; its return refreshes the chat.
    if (_isDisposed || _isLocal() || _deviceLost)
        co_return;
    QPointer<CachedAgentProxy> self(this);
    // The shared pointer keeps the proxy alive across the waits, and the ids are copied so that
    // store calls do not read them from an object that may be gone.
    std::shared_ptr<AgentProxy> proxy = _proxy;
    MessageStoreServiceImpl &store = _messageStoreService;
    const QString deviceId = _deviceId;
    const QString employeeId = _employeeId;
    _log.debug(QStringLiteral("开始从远程同步消息..."));

    // The remote's clear mark: rows below it are gone there too.
    try {
        const qint64 clearSeq = co_await proxy->getClearSeq();
        if (_isGone(self))
            co_return;
        if (clearSeq > 0) {
            const int deleted = co_await store.deleteMessagesBeforeSeq(deviceId, employeeId, clearSeq);
            if (!self)
                co_return;
            if (deleted > 0) {
                _log.info(QStringLiteral("根据 clearSeq=") + QString::number(clearSeq) + QStringLiteral(" 删除了 ")
                          + QString::number(deleted) + QStringLiteral(" 条本地消息"));
                _detach(store.resetLastSeq(deviceId, employeeId, clearSeq), QStringLiteral("重置水位线失败"));
            }
            try {
                // Takes the mark off the remote so that later syncs need not repeat the deletion.
                // A failure here is only logged, as deleting rows below the same seq twice does no
                // harm.
                co_await proxy->clearClearSeq();
            } catch (const std::exception &e) {
                if (self)
                    _log.debug(QStringLiteral("清除远程 clearSeq 标记失败: ") + base::errorMessage(e));
            }
        }
    } catch (const std::exception &e) {
        // The proxy may have gone while the call was out.
        if (self)
            _log.error(QStringLiteral("获取远程 clearSeq 失败"), base::errorMessage(e));
    }
    if (_isGone(self))
        co_return;

    try {
        const qint64 localLastSeq = co_await store.getLastSeq(deviceId, employeeId);
        qint64 remoteMaxSeq = 0;
        try {
            remoteMaxSeq = co_await proxy->getMaxSeq();
        } catch (const std::exception &e) {
            if (self)
                _log.error(QStringLiteral("获取远程 lastSeq 失败"), base::errorMessage(e));
            // Without the remote's highest seq there is nothing to compare with, so the run ends
            // here, before the stale call cleanup and the summary.
            co_return;
        }
        if (_isGone(self))
            co_return;
        _log.debug(QStringLiteral("localLastSeq=") + QString::number(localLastSeq) + QStringLiteral(", remoteLastSeq=")
                   + QString::number(remoteMaxSeq));
        // A remote that is behind has started its numbering anew. With a local mark of 120 and a
        // remote one of 30, asking for messages after 120 would find nothing, so the mark goes to
        // 0, the local rows are dropped and everything is pulled again.
        if (localLastSeq > remoteMaxSeq) {
            _log.warn(QStringLiteral("本地水位线(") + QString::number(localLastSeq) + QStringLiteral(") > 远程maxSeq(")
                      + QString::number(remoteMaxSeq)
                      + QStringLiteral(")，远程可能做了清空/重启，重置本地水位线并重新同步"));
            // Awaited, unlike the other watermark writes: the cursor read below must see 0.
            co_await store.resetLastSeq(deviceId, employeeId, 0, false);
            co_await store.deleteMessages(deviceId, employeeId);
            if (!self)
                co_return;
            _notifyMessagesChanged();
            _log.info(QStringLiteral("水位线已重置为 0，本地消息已清空，开始全量重新同步"));
        }
        // Read a second time because the branch above may just have set it to 0; localLastSeq is
        // out of date then.
        qint64 cursor = co_await store.getLastSeq(deviceId, employeeId);
        if (_isGone(self))
            co_return;
        if (remoteMaxSeq <= cursor) {
            _log.debug(QStringLiteral("无新消息需要同步"));
        } else {
            // Pages are collected first and written later, so a page that fails does not lose the
            // ones before it.
            QList<AgentMessage> pulled;
            int pages = 0;
            // Ends on an empty page, a page shorter than kPageSize, a failed request or after
            // kMaxPages, which bounds the time the lock is held.
            while (pages < kMaxPages) {
                QList<AgentMessage> page;
                try {
                    page = co_await proxy->getMessagesAfterSeq(cursor);
                } catch (const std::exception &e) {
                    if (self)
                        _log.error(QStringLiteral("拉取消息批次失败(batch=") + QString::number(pages)
                                   + QStringLiteral(", seq=") + QString::number(cursor) + QStringLiteral("): ")
                                   + base::errorMessage(e));
                    break;
                }
                if (_isGone(self))
                    co_return;
                if (page.isEmpty())
                    break;
                pulled << page;
                // The highest seq of the page becomes the next starting point, whatever the order
                // inside: from 100, a page with 101, 103, 102 moves it to 103.
                for (const AgentMessage &message : page)
                    cursor = std::max(cursor, seqOf(message));
                ++pages;
                // A page that is not full is the last one, which saves a request that would come
                // back empty.
                if (page.size() < kPageSize)
                    break;
            }
            if (pages >= kMaxPages)
                _log.warn(QStringLiteral("同步达到最大批次数限制(") + QString::number(kMaxPages)
                          + QStringLiteral(")，已拉取 ") + QString::number(pulled.size())
                          + QStringLiteral(" 条，剩余消息将在下次同步时拉取"));
            if (!pulled.isEmpty()) {
                for (const AgentMessage &message : pulled) {
                    // A deletion travels as an ordinary message with a mark, so its row is removed
                    // here instead of stored. A failed removal is logged and the loop goes on,
                    // while a failed addMessage leaves the loop for the outer catch.
                    if (isDeleted(message)) {
                        try {
                            co_await store.hardDeleteMessage(message.id);
                        } catch (const std::exception &e) {
                            if (self)
                                _log.debug(QStringLiteral("hard delete synced deleted message failed: ")
                                           + base::errorMessage(e));
                        }
                    } else {
                        co_await store.addMessage(deviceId, _agentMessageToChatMessage(message), true);
                    }
                    if (_isGone(self))
                        co_return;
                }
                // Runs after the remote rows are stored and before listeners are told, so a
                // refresh finds neither a gap nor the same call twice.
                co_await _cleanupSupersededLocalToolCalls(pulled);
                if (!self)
                    co_return;
                co_await _dropSupersededKeptRows();
                if (!self)
                    co_return;
                _notifyMessagesChanged();
                _log.info(QStringLiteral("同步完成: 拉取 ") + QString::number(pulled.size())
                          + QStringLiteral(" 条, lastSeq=") + QString::number(cursor));
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        _log.error(QStringLiteral("同步远程消息失败: ") + base::errorMessage(e));
    }
    if (_isGone(self))
        co_return;
    // Reached also when there was nothing new to pull, since a call can go stale without any new
    // message.
    _detach(_cleanupStaleToolCallMessages(), QStringLiteral("清理残留工具调用消息失败"));
    try {
        co_await _syncSessionSummaryFromRemote();
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("同步会话摘要失败(非阻塞): ") + base::errorMessage(e));
    }
}

// Deletes the placeholders made by _createToolCallMessage once pulled messages speak for the same
// calls. The list is a copy, so it stays valid across the waits.
QCoro::Task<void> CachedAgentProxy::_cleanupSupersededLocalToolCalls(QList<AgentMessage> pulled)
{
    if (_isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    QStringList ids;
    // Drops repeats and empty ids; an empty one would make the bare prefix the id to delete.
    auto add = [&ids](const std::optional<QString> &id) {
        if (id && !id->isEmpty() && !ids.contains(*id))
            ids << *id;
    };
    // A call can be named in the message that makes it and again in the one that carries its
    // result. With toolCalls c1 and c2 in one message and toolCallId c1 in the next, the list is
    // c1, c2.
    for (const AgentMessage &message : pulled) {
        if (message.toolCalls) {
            for (const ToolCall &call : *message.toolCalls)
                add(call.id);
        }
        add(message.toolCallId);
    }
    if (ids.isEmpty())
        co_return;
    int count = 0;
    for (const QString &id : ids) {
        try {
            // Must build the id just as _createToolCallMessage does, or the placeholder would stay
            // beside the remote's row. A failure for one id does not stop the others.
            co_await _messageStoreService.hardDeleteMessage(kLocalToolCallPrefix + id);
            ++count;
        } catch (const std::exception &e) {
            if (self)
                _log.debug(QStringLiteral("cleanup superseded local tool call failed, message not found: ")
                           + base::errorMessage(e));
        }
        if (!self)
            co_return;
    }
    if (count > 0)
        _log.info(QStringLiteral("已清理 ") + QString::number(count)
                  + QStringLiteral(" 条被远程消息取代的本地工具调用临时消息"));
}

// Marks calls that got no result as failed, so they do not stay in processing forever. The rows
// are kept, with the reason attached; which ones are stale is decided by the store's query.
QCoro::Task<void> CachedAgentProxy::_cleanupStaleToolCallMessages()
{
    if (_isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    const QStringList ids = co_await _messageStoreService.getStaleLocalToolCallMessages(_deviceId, _employeeId);
    if (!self || ids.isEmpty())
        co_return;
    // The updates are started without being awaited, so the number logged below is that of the
    // rows found, not of the writes completed.
    for (const QString &id : ids)
        _detach(_messageStoreService.updateMessageStatus(_deviceId, id, MessageStatus::failed,
                                                         QStringLiteral("工具调用无结果（agent 可能已重启）")),
                QStringLiteral("标记残留工具调用失败"));
    _log.info(QStringLiteral("已清理 ") + QString::number(ids.size()) + QStringLiteral(" 条残留工具调用消息"));
}

QCoro::Task<void> CachedAgentProxy::_syncSessionSummaryFromRemote()
{
    if (_isDisposed || _isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    try {
        const auto summary = co_await proxy->getSessionSummary();
        // A remote without a summary leaves the local one as it is.
        if (!self || !summary)
            co_return;
        const SessionSummaryEntity parsed = SessionSummaryEntity::fromMap(*summary);
        SessionSummaryEntity local;
        // The row is filed under this proxy's own employee and device ids; whatever ids the remote
        // map holds are not taken over.
        local.employeeId = _employeeId;
        local.deviceId = _deviceId;
        local.unreadCount = parsed.unreadCount;
        local.lastMsgId = parsed.lastMsgId;
        local.lastMsgRole = parsed.lastMsgRole;
        local.lastMsgContent = parsed.lastMsgContent;
        local.lastMsgTime = parsed.lastMsgTime;
        local.lastMsgSeq = parsed.lastMsgSeq;
        local.updateTime = parsed.updateTime;
        _detach(_messageStoreService.upsertSummaryFromRemote(local), QStringLiteral("同步会话摘要失败"));
        // The callback gets the map as the remote sent it, not the entity built above, and does
        // not wait for the store write.
        if (_onSessionSummarySynced)
            _onSessionSummarySynced(_employeeId, *summary);
        _log.debug(QStringLiteral("会话摘要已同步: unreadCount=") + QString::number(parsed.unreadCount));
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("同步会话摘要失败: ") + base::errorMessage(e));
    }
}

// Refreshes what is known about the remote besides its messages. The state snapshot comes first
// and its failure ends the run; each later query has its own try, so one that fails does not keep
// the next from running.
QCoro::Task<void> CachedAgentProxy::_syncRemoteStateAndPermission()
{
    if (_isDisposed || _isLocal() || _deviceLost)
        co_return;
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    _log.debug(QStringLiteral("开始同步远程会话状态和权限请求..."));
    try {
        const AgentStateSnapshot snapshot = co_await proxy->getStateSnapshotAsync();
        if (!self)
            co_return;
        _log.debug(QStringLiteral("远程 Agent 状态: ") + agentStatusName(snapshot.status));
        // Compared first, so that a snapshot with nothing new causes no refresh.
        if (snapshot.currentProcessingMessageId != _currentProcessingMessageId
            || !_listEquals(_queuedMessageIds, snapshot.queuedMessageIds)) {
            _currentProcessingMessageId = snapshot.currentProcessingMessageId;
            _queuedMessageIds = snapshot.queuedMessageIds;
            _notifyMessagesChanged();
        }
    } catch (const std::exception &e) {
        if (self)
            _log.error(QStringLiteral("同步远程会话状态失败"), base::errorMessage(e));
        co_return;
    }
    try {
        // From here to the MCP configs the answers are used for log lines only; no field of this
        // class is set from them.
        const auto provider = co_await proxy->getProviderConfigAsync();
        if (!self)
            co_return;
        _log.debug(provider ? QStringLiteral("远程 Provider 配置: ") + llmProviderName(provider->provider)
                                  + QStringLiteral(" · ") + provider->model
                            : QStringLiteral("远程无 Provider 配置"));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        _log.error(QStringLiteral("同步远程 Provider 配置失败"), base::errorMessage(e));
    }
    try {
        const auto uuid = co_await proxy->getCurrentProjectUuidAsync();
        if (!self)
            co_return;
        _log.debug(QStringLiteral("远程项目 UUID: ") + uuid.value_or(QStringLiteral("null")));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        _log.error(QStringLiteral("同步远程项目 UUID 失败"), base::errorMessage(e));
    }
    try {
        const auto skills = co_await proxy->getSkillsConfigAsync();
        if (!self)
            co_return;
        _log.debug(QStringLiteral("远程技能配置: ") + QString::number(skills.size()) + QStringLiteral(" 个"));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        _log.error(QStringLiteral("同步远程技能配置失败"), base::errorMessage(e));
    }
    try {
        const auto configs = co_await proxy->getMcpConfigsAsync();
        if (!self)
            co_return;
        _log.debug(QStringLiteral("远程 MCP 配置: ") + QString::number(configs.size()) + QStringLiteral(" 个"));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        _log.error(QStringLiteral("同步远程 MCP 配置失败"), base::errorMessage(e));
    }
    co_await _syncSpecsFromRemote();
    if (!self)
        co_return;
    co_await _syncTodosFromRemote();
    if (self)
        _log.info(QStringLiteral("远程状态同步完成"));
}

// Merges the remote's topics and their task items into the local tables. Nothing is deleted here,
// so a topic the remote no longer lists stays.
QCoro::Task<void> CachedAgentProxy::_syncTodosFromRemote()
{
    if (_isDisposed || _isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    TodoStore store(_messageStoreService.messageStore().manager());
    try {
        QList<Json> all = co_await proxy->getPendingTopics();
        // Completed topics are limited in number, the pending ones are not. Both requests share
        // the outer try: if either fails, no topic is written.
        all << co_await proxy->getCompletedTopics(kRemoteListLimit);
        if (!self || all.isEmpty())
            co_return;
        QList<TodoTopicEntity> topics;
        for (const Json &map : all)
            topics << TodoTopicEntity::fromMap(map);
        // Topics are written before their items, so an item is not stored ahead of the topic it
        // belongs to.
        const int topicsWritten = co_await store.upsertAllTopicsFromRemote(topics);
        int itemsWritten = 0;
        for (const TodoTopicEntity &topic : topics) {
            // One try per topic: if the items of the second of three topics cannot be fetched, the
            // first and third are still stored.
            try {
                const QList<Json> items = co_await proxy->getTaskItemsByTopic(topic.id);
                if (!items.isEmpty()) {
                    QList<TodoTaskItemEntity> entities;
                    for (const Json &map : items)
                        entities << TodoTaskItemEntity::fromMap(map);
                    itemsWritten += co_await store.upsertAllTaskItemsFromRemote(entities);
                }
            } catch (const std::exception &e) {
                if (self)
                    _log.debug(QStringLiteral("同步远程 Todo TaskItems 失败 (topic=") + topic.id + QStringLiteral("): ")
                               + base::errorMessage(e));
            }
            if (!self)
                co_return;
        }
        if (topicsWritten > 0 || itemsWritten > 0)
            _log.info(QStringLiteral("远程 Todo 同步完成: topics=") + QString::number(topicsWritten)
                      + QStringLiteral(", taskItems=") + QString::number(itemsWritten));
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("同步远程 Todo 数据失败: ") + base::errorMessage(e));
    }
}

// Works like _syncTodosFromRemote without the second level: active specs and a limited number of
// completed ones go to the store in a single call, and an empty answer leaves the local rows
// untouched.
QCoro::Task<void> CachedAgentProxy::_syncSpecsFromRemote()
{
    if (_isDisposed || _isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    SpecStore store(_messageStoreService.messageStore().manager());
    try {
        QList<Json> all = co_await proxy->getActiveSpecs();
        all << co_await proxy->getCompletedSpecs(kRemoteListLimit);
        if (!self || all.isEmpty())
            co_return;
        QList<SpecItemEntity> specs;
        for (const Json &map : all)
            specs << SpecItemEntity::fromMap(map);
        const int written = co_await store.upsertAllFromRemote(specs);
        // The write is finished even if the object went away meanwhile; only the log line needs
        // it. A count of 0 is not logged.
        if (self && written > 0)
            _log.info(QStringLiteral("远程 Spec 同步完成: merge 写入 ") + QString::number(written)
                      + QStringLiteral(" 条"));
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("同步远程 Spec 数据失败: ") + base::errorMessage(e));
    }
}

} // namespace agent
