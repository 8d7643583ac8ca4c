/*
 * Answers permission and confirm requests through the wrapped proxy and keeps a copy of those a
 * remote device has pending. The two query coroutines fill the caches, the respond methods empty
 * them, and the getters read them when the device can't be asked. Ending a turn here clears both
 * caches and may set `_deviceLost`, which makes the async getters skip the remote call until a
 * refresh resets it. After an await the object may be destroyed, so the coroutines hold `_proxy`
 * in a local and check a QPointer before touching members.
 */
#include "agent/src/agent/client/cached_agent_proxy.h"

#include "base/error.h"

namespace agent {

// The cached request is dropped after the proxy call returns, so a call that throws leaves it
// pending and the user can answer again. Note that the proxy takes the pattern before the scope,
// the reverse of the order here.
QCoro::Task<void> CachedAgentProxy::respondToPermission(QString requestId, PermissionDecision decision,
                                                        PermissionApprovalScope scope,
                                                        std::optional<QString> customPattern)
{
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    co_await proxy->respondToPermission(requestId, decision, customPattern, scope);
    if (!self)
        co_return;
    _pendingPermissionRequests.remove(requestId);
    _log.info(QStringLiteral("已响应权限请求并清除缓存: ") + requestId);
}

// Keeps the same order as `respondToPermission`: a failed send throws to the caller and leaves the
// confirm request cached.
QCoro::Task<void> CachedAgentProxy::respondToConfirm(QString requestId, QString selectedOption)
{
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    co_await proxy->respondToConfirm(requestId, selectedOption);
    if (!self)
        co_return;
    _pendingConfirmRequests.remove(requestId);
    _log.info(QStringLiteral("已响应确认请求并清除缓存: ") + requestId);
}

std::optional<AgentPermissionRequest> CachedAgentProxy::getPendingPermissionRequest() const
{
    // A local agent skips the cache. For a remote one a cached request wins, and an empty cache
    // falls through to what the wrapped proxy knows.
    if (!_isLocal() && !_pendingPermissionRequests.isEmpty())
        return *_pendingPermissionRequests.first();
    return _proxy->getPendingPermissionRequest();
}

std::optional<AgentConfirmRequest> CachedAgentProxy::getPendingConfirmRequest() const
{
    if (!_isLocal() && !_pendingConfirmRequests.isEmpty())
        return *_pendingConfirmRequests.first();
    return _proxy->getPendingConfirmRequest();
}

// For a remote agent, an answer from the device is returned as it is, even when it is empty and
// the cache still holds a request. The cache counts only when the device is marked lost or the
// call throws; a local agent's exceptions reach the caller.
QCoro::Task<std::optional<AgentPermissionRequest>> CachedAgentProxy::getPendingPermissionRequestAsync()
{
    const std::shared_ptr<AgentProxy> proxy = _proxy;
    if (_isLocal())
        co_return co_await proxy->getPendingPermissionRequestAsync();
    QPointer<CachedAgentProxy> self(this);
    if (!_deviceLost) {
        try {
            co_return co_await proxy->getPendingPermissionRequestAsync();
        } catch (const std::exception &e) {
            if (self)
                _log.debug(QStringLiteral("查询权限请求失败，使用本机缓存: ") + base::errorMessage(e));
        }
    }
    // The synchronous getter reads members, so it runs only if this object outlived the await.
    co_return self ? getPendingPermissionRequest() : std::nullopt;
}

QCoro::Task<std::optional<AgentConfirmRequest>> CachedAgentProxy::getPendingConfirmRequestAsync()
{
    const std::shared_ptr<AgentProxy> proxy = _proxy;
    if (_isLocal())
        co_return co_await proxy->getPendingConfirmRequestAsync();
    QPointer<CachedAgentProxy> self(this);
    if (!_deviceLost) {
        try {
            co_return co_await proxy->getPendingConfirmRequestAsync();
        } catch (const std::exception &e) {
            if (self)
                _log.debug(QStringLiteral("查询确认请求失败，使用本机缓存: ") + base::errorMessage(e));
        }
    }
    co_return self ? getPendingConfirmRequest() : std::nullopt;
}

// Falls back to the proxy's own synchronous snapshot when the device is lost or the query fails.
QCoro::Task<AgentStateSnapshot> CachedAgentProxy::getStateSnapshotAsync()
{
    const std::shared_ptr<AgentProxy> proxy = _proxy;
    const bool local = _isLocal();
    if (local)
        co_return co_await proxy->getStateSnapshotAsync();
    QPointer<CachedAgentProxy> self(this);
    if (!_deviceLost) {
        try {
            co_return co_await proxy->getStateSnapshotAsync();
        } catch (const std::exception &e) {
            if (self)
                _log.debug(QStringLiteral("查询远程状态失败，使用最近状态: ") + base::errorMessage(e));
        }
    }
    // Needs no check of `self`, since it reads through the local shared pointer and not through a
    // member.
    co_return proxy->getStateSnapshot();
}

// The double optional tells "not given" from "given as none": an empty outer value leaves the id
// alone unless `clearProcessing` is set, while an outer value holding nullopt erases it. A given
// value wins over its clear flag, so the flags matter only when the value is absent.
void CachedAgentProxy::updateRemoteStateCache(std::optional<std::optional<QString>> currentProcessingMessageId,
                                              std::optional<QStringList> queuedMessageIds, bool clearProcessing,
                                              bool clearQueued)
{
    if (currentProcessingMessageId)
        _currentProcessingMessageId = *currentProcessingMessageId;
    else if (clearProcessing)
        _currentProcessingMessageId.reset();
    if (queuedMessageIds)
        _queuedMessageIds = *queuedMessageIds;
    else if (clearQueued)
        _queuedMessageIds = {};
}

// An id is kept once however often its start is reported, and new ids go to the end.
void CachedAgentProxy::addRemoteCallingToolId(const QString &toolCallId)
{
    if (_remoteCallingToolIds.contains(toolCallId))
        return;
    QStringList ids = _remoteCallingToolIds;
    ids << toolCallId;
    _remoteCallingToolIds = ids;
}

// An id that is not in the list leaves it unchanged.
void CachedAgentProxy::removeRemoteCallingToolId(const QString &toolCallId)
{
    QStringList ids = _remoteCallingToolIds;
    ids.removeAll(toolCallId);
    _remoteCallingToolIds = ids;
}

// Asks the device even while `_deviceLost` is set, unlike the async getter. Failures end in the
// log and do not reach the caller.
QCoro::Task<void> CachedAgentProxy::_queryPendingPermission()
{
    if (_isDisposed || _isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    _log.debug(QStringLiteral("查询待处理的权限请求..."));
    try {
        const auto request = co_await proxy->getPendingPermissionRequestAsync();
        // An empty answer changes nothing: a request cached earlier stays until it is answered or
        // the turn is ended here.
        if (_isGone(self) || !request)
            co_return;
        _pendingPermissionRequests.insert(request->requestId, *request);
        _log.info(QStringLiteral("已缓存权限请求: ") + request->requestId);
        // Told after the insert, so a listener that reads the pending request at once finds it.
        _notifyMessagesChanged();
    } catch (const std::exception &e) {
        if (self)
            _log.error(QStringLiteral("查询权限请求失败"), base::errorMessage(e));
    }
}

QCoro::Task<void> CachedAgentProxy::_queryPendingConfirm()
{
    if (_isDisposed || _isLocal())
        co_return;
    QPointer<CachedAgentProxy> self(this);
    std::shared_ptr<AgentProxy> proxy = _proxy;
    _log.debug(QStringLiteral("查询待处理的确认请求..."));
    try {
        const auto request = co_await proxy->getPendingConfirmRequestAsync();
        // The await may outlast this object, so it is checked before the cache is written.
        if (_isGone(self) || !request)
            co_return;
        _pendingConfirmRequests.insert(request->requestId, *request);
        _log.info(QStringLiteral("已缓存确认请求: ") + request->requestId);
        _notifyMessagesChanged();
    } catch (const std::exception &e) {
        if (self)
            _log.error(QStringLiteral("查询确认请求失败"), base::errorMessage(e));
    }
}

} // namespace agent
