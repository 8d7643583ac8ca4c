#pragma once

#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/agent/client/proxy_timer.h"
#include "agent/src/shared/chat_message.h"

#include "base/async_mutex.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace base {
class ExitHold;
}

namespace agent {

class MessageStoreServiceImpl;

enum class CacheState { loading, idle, syncing, error };

QString cacheStateName(CacheState state);

// An insertion-ordered map of request or tool-call id to value; the first entry is the oldest.
template <typename T>
class OrderedIdMap
{
public:
    void insert(const QString &id, T value)
    {
        for (auto &entry : _entries) {
            if (entry.first == id) {
                entry.second = std::move(value);
                return;
            }
        }
        _entries.emplace_back(id, std::move(value));
    }
    bool remove(const QString &id)
    {
        const auto before = _entries.size();
        std::erase_if(_entries, [&](const auto &entry) { return entry.first == id; });
        return _entries.size() != before;
    }
    const T *find(const QString &id) const
    {
        for (const auto &entry : _entries) {
            if (entry.first == id)
                return &entry.second;
        }
        return nullptr;
    }
    const T *first() const { return _entries.empty() ? nullptr : &_entries.front().second; }
    bool isEmpty() const { return _entries.empty(); }
    int size() const { return int(_entries.size()); }
    void clear() { _entries.clear(); }
    const std::vector<std::pair<QString, T>> &entries() const { return _entries; }

private:
    std::vector<std::pair<QString, T>> _entries;
};

// The handle through which the app talks to one AI employee's agent: it keeps
// the conversation in this device's agent database (optimistic entries
// included), publishes the list after every change, keeps a remote agent's
// copy in step and caches the questions that wait for the user.
class CachedAgentProxy final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CachedAgentProxy)

public:
    using SessionSummarySynced = std::function<void(const QString &employeeId, const base::Json &summary)>;

    static constexpr int kNotifyDebounceMs = 16;
    static constexpr int kPageSize = 20;
    static constexpr int kMaxPages = 50;
    static constexpr int kSessionClearGuardMs = 500;
    static constexpr int kRemoteListLimit = 9999;
    static constexpr int kErrorTextLimit = 500;
    // More rows written than this since the last read: the session is read whole.
    static constexpr int kSinceReadLimit = 500;
    static inline const QString kLocalToolCallPrefix = QStringLiteral("local_toolcall_");
    static inline const QString kErrorPrefix = QStringLiteral("error_");
    // The reply this device kept of a turn its agent's device could not finish.
    static inline const QString kKeptReplyPrefix = QStringLiteral("kept_");

    CachedAgentProxy(QString deviceId, QString employeeId, MessageStoreServiceImpl &messageStoreService,
                     SessionSummarySynced onSessionSummarySynced, std::shared_ptr<AgentProxy> proxy,
                     ProxyTimerFactory timers = qtProxyTimerFactory());
    ~CachedAgentProxy() override;

    AgentProxy &proxy() const { return *_proxy; }
    const QString &deviceId() const { return _deviceId; }
    const QString &employeeId() const { return _employeeId; }
    bool isDisposed() const { return _isDisposed; }

    QCoro::Task<void> initialize();
    QCoro::Task<QList<AgentMessage>> getMessages();
    QCoro::Task<QList<AgentMessage>> getSessionMessages() { return getMessages(); }
    QCoro::Task<QList<AgentMessage>> getMessagesForceRefresh();
    // The newest `limit` stored messages and every local one, sorted as getMessages
    // sorts them: the kept list's tail while it is current, else a limited read.
    QCoro::Task<QList<AgentMessage>> getNewestMessages(int limit);
    QCoro::Task<QString> sendMessage(MessageInput input);
    QCoro::Task<void> revokeMessage(QString messageId);
    QCoro::Task<void> clearCurrentSession();
    QCoro::Task<void> dispose();

    // Forwarded to the wrapped proxy unchanged.
    QCoro::Task<QList<base::Json>> getFileOperations() { return _proxy->getFileOperations(); }
    QCoro::Task<void> clearFileOperations() { return _proxy->clearFileOperations(); }
    QCoro::Task<QList<base::Json>> getActiveSpecs() { return _proxy->getActiveSpecs(); }
    QCoro::Task<QList<base::Json>> getCompletedSpecs(int limit = 50) { return _proxy->getCompletedSpecs(limit); }
    QCoro::Task<void> updateSpecStatus(QString id, QString status) { return _proxy->updateSpecStatus(id, status); }
    QCoro::Task<void> updateSpecContent(QString id, QString content) { return _proxy->updateSpecContent(id, content); }
    QCoro::Task<void> deleteSpec(QString id) { return _proxy->deleteSpec(id); }
    QCoro::Task<QList<base::Json>> getCurrentTopics() { return _proxy->getCurrentTopics(); }
    QCoro::Task<QList<base::Json>> getPendingTopics() { return _proxy->getPendingTopics(); }
    QCoro::Task<QList<base::Json>> getCompletedTopics(int limit = 50) { return _proxy->getCompletedTopics(limit); }
    QCoro::Task<QList<base::Json>> getTaskItemsByTopic(QString id) { return _proxy->getTaskItemsByTopic(id); }
    QCoro::Task<void> updateTopicStatus(QString id, QString status) { return _proxy->updateTopicStatus(id, status); }
    QCoro::Task<void> deleteTopic(QString id) { return _proxy->deleteTopic(id); }
    QCoro::Task<void> clearCompletedTopics() { return _proxy->clearCompletedTopics(); }
    QCoro::Task<void> updateTaskItemStatus(QString id, QString status)
    {
        return _proxy->updateTaskItemStatus(id, status);
    }
    QCoro::Task<void> deleteTaskItem(QString id) { return _proxy->deleteTaskItem(id); }
    QCoro::Task<void> addTaskItem(QString topicId, QString title, QString content)
    {
        return _proxy->addTaskItem(topicId, title, content);
    }
    QCoro::Task<void> updateTopicContent(QString id, std::optional<QString> title, std::optional<QString> description)
    {
        return _proxy->updateTopicContent(id, title, description);
    }
    QCoro::Task<void> clearCompletedSpecs() { return _proxy->clearCompletedSpecs(); }
    std::optional<QString> getCurrentProjectUuid() const { return _proxy->getCurrentProjectUuid(); }
    QCoro::Task<std::optional<QString>> getCurrentProjectUuidAsync() { return _proxy->getCurrentProjectUuidAsync(); }
    QCoro::Task<void> setProject(std::optional<ProjectData> project) { return _proxy->setProject(std::move(project)); }
    QCoro::Task<void> setContext(base::Json context) { return _proxy->setContext(std::move(context)); }
    std::optional<ProviderConfig> getProviderConfig() const { return _proxy->getProviderConfig(); }
    QCoro::Task<std::optional<ProviderConfig>> getProviderConfigAsync() { return _proxy->getProviderConfigAsync(); }
    QCoro::Task<void> setProvider(ProviderConfig config) { return _proxy->setProvider(std::move(config)); }
    AgentStateSnapshot getStateSnapshot() const { return _proxy->getStateSnapshot(); }
    // What the agent's device told last while it cannot be asked.
    QCoro::Task<AgentStateSnapshot> getStateSnapshotAsync();
    bool isSending() const { return _proxy->isSending(); }
    QStringList getCallingToolIds() const { return _proxy->getCallingToolIds(); }
    QCoro::Task<QStringList> getCallingToolIdsAsync() { return _proxy->getCallingToolIdsAsync(); }
    QCoro::Task<TokenUsageRecord> getSessionTokenUsageAsync() { return _proxy->getSessionTokenUsageAsync(); }
    // A stop the agent's device cannot be told of ends the turn here.
    QCoro::Task<void> interrupt();
    QCoro::Task<QList<base::Json>> getMcpConfigsAsync() { return _proxy->getMcpConfigsAsync(); }
    QCoro::Task<void> setMcpConfigs(QList<base::Json> configs) { return _proxy->setMcpConfigs(std::move(configs)); }
    QCoro::Task<QList<base::Json>> getSkillsConfigAsync() { return _proxy->getSkillsConfigAsync(); }
    QCoro::Task<void> setSkills(QList<base::Json> skills) { return _proxy->setSkills(std::move(skills)); }
    QCoro::Task<DirectoryListingResult> listDirectory(QString path) { return _proxy->listDirectory(path); }
    QCoro::Task<PathExistsResult> checkPathExists(QString path) { return _proxy->checkPathExists(path); }
    QCoro::Task<FileOpResult> createDirectory(QString path) { return _proxy->createDirectory(path); }

    // Questions waiting for the user.
    QCoro::Task<void> respondToPermission(QString requestId, PermissionDecision decision,
                                          PermissionApprovalScope scope = PermissionApprovalScope::once,
                                          std::optional<QString> customPattern = std::nullopt);
    QCoro::Task<void> respondToConfirm(QString requestId, QString selectedOption);
    std::optional<AgentPermissionRequest> getPendingPermissionRequest() const;
    std::optional<AgentConfirmRequest> getPendingConfirmRequest() const;
    QCoro::Task<std::optional<AgentPermissionRequest>> getPendingPermissionRequestAsync();
    QCoro::Task<std::optional<AgentConfirmRequest>> getPendingConfirmRequestAsync();
    void updateRemoteStateCache(std::optional<std::optional<QString>> currentProcessingMessageId = std::nullopt,
                                std::optional<QStringList> queuedMessageIds = std::nullopt,
                                bool clearProcessing = false, bool clearQueued = false);
    void addRemoteCallingToolId(const QString &toolCallId);
    void removeRemoteCallingToolId(const QString &toolCallId);

    // Message sync of a remote agent.
    QCoro::Task<void> syncFromRemote();
    QCoro::Task<void> syncWithRemote();

    // A remote agent's turn as its events told it, until it ends.
    bool hasOpenTurn() const;
    const QString &streamedText() const { return _openTurn.streamed; }
    // Ends here a turn the agent's device can no longer finish or tell of:
    // what its round streamed is kept as a reply in this device's store, the
    // message takes `status` with `reason`, and the agent reads as idle. Gives
    // the events it applied, for the device's other listeners.
    QCoro::Task<QList<AgentEvent>> endTurnHere(AgentMessageStatus status, std::optional<QString> reason,
                                               bool deviceLost);
    // The agent's device is reachable again: the messages, the state and the
    // waiting questions as it holds them now.
    QCoro::Task<void> refreshFromRemote();
    bool isDeviceLost() const { return _deviceLost; }

    // What the agent reported last.
    const std::optional<QString> &currentProcessingMessageId() const { return _currentProcessingMessageId; }
    const QStringList &queuedMessageIds() const { return _queuedMessageIds; }
    const QStringList &remoteCallingToolIds() const { return _remoteCallingToolIds; }
    bool isSessionClearGuardOn() const { return _sessionClearGuard; }

    // Stored row <-> handed-out record.
    AgentMessage _chatMessageToAgentMessage(const ChatMessage &message) const;
    ChatMessage _agentMessageToChatMessage(const AgentMessage &message) const;

signals:
    void onMessagesChanged(const QList<agent::AgentMessage> &messages);
    void onStateChanged(const agent::AgentStateSnapshot &snapshot);
    void cacheStateChanged(agent::CacheState state);

private:
    bool _isLocal() const { return _proxy->isLocalMode(); }
    // For use after a wait, when `this` may be freed: the flag is read only
    // through the guard, as a plain member read beside the guard test may be
    // made before it.
    static bool _isGone(const QPointer<CachedAgentProxy> &self) { return !self || self->_isDisposed; }

    // Shared by the parts.
    void _notifyMessagesChanged();
    void _updateCacheState(CacheState state);
    QCoro::Task<void> _updateMessageStatus(QString messageId, QString statusText, std::optional<QString> error);
    QCoro::Task<void> _addMessageToCache(AgentMessage message, bool updateWatermark = true);
    QCoro::Task<void> _saveMessageToDatabase(AgentMessage message, bool updateWatermark);
    QCoro::Task<void> _publishMessages();
    // Starts work nobody waits for; its failure is only logged.
    void _detach(QCoro::Task<void> task, QString what) const;

    // Events and state.
    void _handleAgentEvent(const AgentEvent &event);
    void _handleStateChange(const AgentStateSnapshot &snapshot);
    void _handleAgentStatusChanged(const base::Json &data);
    void _handleMessageStatusChanged(const base::Json &data);
    QCoro::Task<void> _createErrorMessage(QString messageId, QString error, bool endedHere = false);
    void _handleMessageReadStatusChanged(const base::Json &data);
    void _handleMessageStarted(const base::Json &data);
    void _handleToolEvent(const QString &type, const base::Json &data);
    QCoro::Task<void> _createToolCallMessage(base::Json data);
    QCoro::Task<void> _updateToolCallMessage(base::Json data);
    void _handlePermissionRequest(const base::Json &data);
    void _handlePermissionResponse(const base::Json &data);
    void _handleConfirmRequest(const base::Json &data);
    void _handleConfirmResponse(const base::Json &data);
    QCoro::Task<void> _queryPendingPermission();
    QCoro::Task<void> _queryPendingConfirm();
    void _handleSessionSummaryChanged();
    void _handleConfigChanged(const base::Json &data);
    QCoro::Task<void> _handleSessionCleared();

    // The open turn of a remote agent.
    struct OpenTurn
    {
        std::optional<QString> messageId;
        // What the current round streamed; the device stores it with the round.
        QString streamed;
        base::DateTime streamedFrom;
    };
    void _followTurn(const AgentEvent &event);
    // The exit waits while a remote turn is open here, and ends it as this
    // device's own: what streamed is kept and the question reads as interrupted.
    void _holdExitWhileOpen();
    QCoro::Task<void> _endTurnForExit();
    QCoro::Task<void> _dropSupersededKeptRows();

    // Message sync.
    void _debouncedSyncMessages(int delayMs);
    QCoro::Task<void> _lockedSyncMessages();
    QCoro::Task<void> _syncMessagesFromRemote();
    QCoro::Task<void> _cleanupStaleToolCallMessages();
    QCoro::Task<void> _cleanupSupersededLocalToolCalls(QList<AgentMessage> pulled);
    QCoro::Task<void> _syncSessionSummaryFromRemote();
    QCoro::Task<void> _syncRemoteStateAndPermission();
    QCoro::Task<void> _syncTodosFromRemote();
    QCoro::Task<void> _syncSpecsFromRemote();
    static bool _listEquals(const QStringList &a, const QStringList &b) { return a == b; }

    const Logger _log{QStringLiteral("CachedAgentProxy")};
    std::shared_ptr<AgentProxy> _proxy;
    MessageStoreServiceImpl &_messageStoreService;
    QString _deviceId;
    QString _employeeId;
    SessionSummarySynced _onSessionSummarySynced;
    // Shared so a sync that outlives the proxy still unlocks a live mutex.
    std::shared_ptr<base::AsyncMutex> _syncLock = std::make_shared<base::AsyncMutex>();
    std::unique_ptr<ProxyTimer> _syncDebounceTimer;
    std::unique_ptr<ProxyTimer> _notifyDebounceTimer;
    OrderedIdMap<AgentPermissionRequest> _pendingPermissionRequests;
    OrderedIdMap<AgentConfirmRequest> _pendingConfirmRequests;
    OrderedIdMap<AgentMessage> _localMessages;
    std::optional<QString> _currentProcessingMessageId;
    QStringList _queuedMessageIds;
    QStringList _remoteCallingToolIds;
    QMetaObject::Connection _eventSubscription;
    QMetaObject::Connection _stateSubscription;
    QMetaObject::Connection _stateForward;
    bool _isDisposed = false;
    bool _sessionClearGuard = false;
    std::unique_ptr<ProxyTimer> _sessionClearTimer;
    int _sessionClearGeneration = 0;
    bool _initialized = false;
    OpenTurn _openTurn;
    // Set when the turn ended for a lost device; a refresh clears it, and
    // until then no read waits on the device.
    bool _deviceLost = false;
    // While this device applies the end of a turn it made itself.
    bool _endingHere = false;
    // The message whose turn this device ended last: a reply that streams
    // again after the link came back carries that turn on.
    std::optional<QString> _endedHereTurn;
    std::unique_ptr<base::ExitHold> _turnExitHold;
    // This device's stored rows of the session as last read, sorted, and the
    // store's revision they were read at: a read with the revision unchanged
    // hands the same list out again.
    QList<AgentMessage> _storedMessages;
    std::optional<quint64> _storedRevision;
    // The store's write count at that read: a later read takes only the rows written since.
    std::optional<quint64> _storedWrites;

    QList<AgentMessage> _withLocalMessages(QList<AgentMessage> messages) const;
};

} // namespace agent

Q_DECLARE_METATYPE(agent::CacheState)
