#pragma once

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/chat_message.h"
#include "app/service/ai/command_permission.h"
#include "app/service/ai/permission_request.h"
#include "app/service/employee_chat/chat_selectors.h"
#include "app/service/employee_chat/chat_window_status.h"
#include "app/service/employee_chat/markdown_viewer_handle.h"
#include "app/service/employee_chat/message_group.h"

#include "agent/src/agent/notification/agent_notification_hub.h"
#include "agent/src/agent/tracker/token_usage_tracker.h"
#include "agent/src/entity/agent_confirm_request.h"
#include "agent/src/entity/agent_permission_request.h"
#include "agent/src/entity/agent_state_snapshot.h"

#include <qcoro/qcorotask.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace base {
class AsyncMutex;
}

namespace agent {
class CachedAgentProxy;
}

namespace tavrio {

class SyncTimers;

// The controller behind one chat with one AI employee, shared by the desktop
// and mobile chat views: it reaches the employee's agent through its cached
// proxy, turns the stored conversation into grouped chat messages, follows the
// agent's events and sends the user's input and answers back.
class ChatControllerBase : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ChatControllerBase)

public:
    static constexpr qint64 kReloadThrottleMs = 150;
    static constexpr qint64 kViewDebounceMs = 50;
    static constexpr qint64 kInterruptPollMs = 200;
    static constexpr qint64 kInterruptPollLimitMs = 5000;
    static constexpr qint64 kRemoteClearReloadMs = 500;

    using ConnectionState = AIDeviceClient::ConnectionState;
    using MarkdownFactory = std::function<std::shared_ptr<MarkdownViewerHandle>()>;

    // Without a client, the current space's; without timers, the event loop's.
    ChatControllerBase(QString employeeId, QString sessionId, AIDeviceClient *client = nullptr,
                       SyncTimers *timers = nullptr, QObject *parent = nullptr);
    ~ChatControllerBase() override;

    // Lifecycle.
    void onInit();
    QCoro::Task<void> loadSession();
    void onReplace(ChatControllerBase *previous);
    void onDispose();
    bool isDisposed() const { return _disposed; }

    // Status.
    bool isStreaming() const;
    bool isAgentThinking() const;
    bool isAgentRetrying() const;
    bool isSending() const;
    ChatWindowStatus chatWindowStatus() const;
    std::optional<agent::AgentStateSnapshot> agentState() const { return stateSnapshot(); }
    QStringList queuedMessageIds() const;
    int queueLength() const { return int(queuedMessageIds().size()); }
    std::optional<QString> currentProcessingMessageId() const;
    std::optional<agent::AgentRetryProgress> retryProgress() const;
    std::optional<QString> getCurrentProjectUuid() const;

    // Selectors and the agent's configuration.
    ChatModelSelector &modelSelectorController();
    ChatProjectSelector &projectSelectorController();
    QCoro::Task<void> loadProjectConfig();
    QCoro::Task<void> loadModelConfig();
    QCoro::Task<void> onModelConfigChanged(AIProviderConfig config);
    QCoro::Task<void> onProjectChanged(std::optional<agent::ProjectEntity> project);
    QCoro::Task<void> syncProxyConfig();
    std::optional<AIProviderConfig> getAgentProviderConfig() const;

    // Markdown controller cache.
    std::shared_ptr<MarkdownViewerHandle> getOrCreateMarkdownController(const QString &key,
                                                                        const MarkdownFactory &factory);
    std::shared_ptr<MarkdownViewerHandle> getMarkdownController(const QString &key) const;
    int markdownControllerCount() const { return int(_markdownControllers.size()); }

    // Loading and view refresh.
    QCoro::Task<void> loadMessages();
    QCoro::Task<void> syncMessages();
    // How many of the newest messages an opened session paints before the rest
    // is read; 0 reads the whole session first.
    int firstPageSize = 50;
    // How many older stored messages a scroll to the top of the thread reads in.
    int historyPageSize = 50;
    // The session's oldest stored messages are not read yet (an opened
    // session shows its newest page first; the thread reads the rest a page
    // at a time as the reader scrolls up).
    bool hasOlderMessages() const { return _historyFrom.has_value(); }
    bool isLoadingOlderMessages() const { return _loadingOlder; }
    // Reads the page of stored messages before the oldest one shown; one at a time.
    QCoro::Task<void> loadOlderMessages();
    // How the last page read in joined the groups: the groups before it, how
    // many new ones lead the groups now, and how many of the old leading ones
    // they stand for (the group across the page boundary is built again).
    struct OlderPageJoin
    {
        QList<MessageGroup> before, after;
        qsizetype added = 0;
        qsizetype replaced = 0;
    };
    const std::optional<OlderPageJoin> &olderPageJoin() const { return _olderPageJoin; }
    void loadMessagesDebounced(bool forceRefresh = false);
    void scheduleUpdateView();
    std::optional<QString> retryDetailTextForMessage(const ChatMessage &message) const;
    QString retryStatusTextForMessage(const ChatMessage &message) const;
    std::optional<QString> statusErrorTextForMessage(const ChatMessage &message) const;
    QString retryStatusText() const;
    std::optional<QString> currentRetryError() const;
    std::optional<agent::TokenUsageRecord> getMessageTokenUsage(const QString &messageId) const;
    // The reply the agent is streaming, as far as it has come, while the
    // stored messages do not hold it yet; the thread shows it after the groups.
    const ChatMessage *streamedReply() const { return _liveReply ? &_liveReply->message : nullptr; }
    // Moves with every change of the streamed reply's text and never comes
    // back: a row tells a grown reply by it instead of reading the whole text.
    quint64 streamedReplyRevision() const { return _liveRevision; }
    // Moves whenever a message's token usage is set or cleared.
    int tokenUsageRevision() const { return _tokenUsageRevision; }

    // Sending, stopping and message actions.
    virtual QCoro::Task<void> sendMessage(QString text);
    QCoro::Task<void> streamMessage(QString text);
    QCoro::Task<void> stopStreaming();
    QCoro::Task<void> clearCurrentSession();
    QCoro::Task<void> revokeMessage(QString messageId);
    QCoro::Task<void> resendMessage(ChatMessage message);
    QCoro::Task<void> deleteMessage(QString messageId);

    // Agent events and runtime state.
    void subscribeAgentState();
    void subscribeDeviceAgentEvents(AIDeviceClient *client);
    void subscribeNotificationHubEvents(AIDeviceClient *client);
    void subscribeMessageArrival(AIDeviceClient *client);
    void subscribeEmployeeOnlineState();
    void handleAgentEvent(const agent::AgentEvent &event);
    void updateMessageStatus(const QString &messageId, MessageProcessingStatus status,
                             const std::optional<QString> &error,
                             const std::optional<agent::AgentRetryProgress> &progress);
    void updateCallingToolIds();
    static std::optional<MessageProcessingStatus> messageProcessingStatusFromString(const std::optional<QString> &text);

    // Device switch.
    QCoro::Task<void> onDeviceSwitched();

    // Permission and confirmation requests.
    void updatePermissionRequest();
    QCoro::Task<void> handlePermissionDecision(QString requestId, PermissionDecision decision,
                                               std::optional<CommandApprovalMode> commandMode = std::nullopt,
                                               std::optional<QString> customPattern = std::nullopt);
    QCoro::Task<void> handleConfirmDecision(QString requestId, QString selectedOption);
    bool _shouldAutoApprovePermission(const agent::AgentPermissionRequest &request);
    ChatMessage buildPermissionMessage(const agent::AgentPermissionRequest &request) const;
    ChatMessage buildConfirmMessage(const agent::AgentConfirmRequest &request) const;

    // Grouping.
    void _sortMessagesForGrouping();
    static QString _computeChatMessagesSignature(const QList<ChatMessage> &messages);
    bool _regroupMessagesIfNeeded(bool force = false);
    // Puts the stored messages [at, from) before the ones shown, converting and
    // grouping only them; false: they must be read with the whole window.
    QCoro::Task<bool> _prependOlderPage(QList<agent::AgentMessage> whole, qsizetype at, qsizetype from);
    void _detectAndInsertGroupCreatedCards();
    void _detectAndInsertSpecAndTodoCards();

    // State the views read.
    const QString employeeId;
    const QString sessionId;
    QPointer<agent::CachedAgentProxy> agentProxy;
    QPointer<AIDeviceClient> deviceClient;
    std::optional<agent::AiEmployeeEntity> employee;
    QList<ChatMessage> messages;
    GroupedMessages groupedMessages;
    QString inputText;
    std::optional<agent::AgentStateSnapshot> agentStateSnapshot;
    QHash<QString, QString> permissionDecisions;
    QHash<QString, QString> confirmDecisions;
    QSet<QString> callingToolIds;
    agent::TokenUsageRecord sessionUsage;
    std::optional<ConnectionState> employeeConnectionState;

Q_SIGNALS:
    // The bound view rebuilds.
    void viewUpdated();

protected:
    // Layout hooks.
    virtual QString perfLogTag() const { return QStringLiteral("ChatPerf:Desktop"); }
    virtual bool updatesViewImmediately() const { return false; }
    virtual void refresh() {}
    virtual void onAfterSessionInit() {}
    virtual void subscribeDeviceConnectionState(AIDeviceClient *client);
    // Where the base cancels its connection-state subscription (dispose, replace, device switch).
    virtual void releaseLayoutSubscriptions() {}
    virtual void onComposerCleared() {}

    void updateView();
    void cancelConnectionStateSubscription();
    SyncTimers &timers() const { return _timers; }
    static void toast(const QString &text);
    QString localDeviceId() const;
    AIDeviceClient *spaceClient() const;
    bool runsOnThisDevice() const;

private:
    friend class ChatControllerTestAccess;

    std::optional<agent::AgentStateSnapshot> stateSnapshot() const;
    void _startDetached(QCoro::Task<void> task);
    void _cancelSubscriptions();
    void _cancelViewUpdateTimer();
    void _resetChatState();
    void _disposeMarkdownControllers();

    // Session and proxy.
    QCoro::Task<void> _checkAndRebuildAgentProxy(QPointer<agent::CachedAgentProxy> previousProxy,
                                                 std::optional<QString> previousDeviceId);
    QCoro::Task<void> _rebuildAgentProxyAndReload();
    QCoro::Task<void> _syncModelConfig();
    QCoro::Task<void> _remoteSyncAfterLoad();

    // Loading.
    QCoro::Task<void> _loadMessagesLocked();
    // True when it painted only the newest page and the rest is still to read.
    QCoro::Task<bool> _loadNewestPage();
    void _queueThrottledMessageReload(bool force);
    QCoro::Task<void> _runThrottledMessageReload(bool force);
    QCoro::Task<void> _reloadMessagesNow(bool force);
    void _cancelQueuedMessageReload();
    ChatMessage _mergeRuntimeMessageState(const ChatMessage &message,
                                          const QHash<QString, const ChatMessage *> &previous) const;
    std::optional<agent::AgentRetryProgress> _retryProgressForMessage(const ChatMessage &message) const;
    QStringList _retryErrorsFromMetadata(const ChatMessage &message) const;
    QString _formatRetryStatusText(const std::optional<agent::AgentRetryProgress> &progress,
                                   const ChatMessage *message) const;
    std::optional<int> _rememberedRuleCount(const std::optional<QString> &permissionType) const;

    // Sending.
    QCoro::Task<void> _pollCallingToolIdsAfterInterrupt();

    // Events.
    void _onAgentState(const agent::AgentStateSnapshot &snapshot);
    void _onDeviceAgentEvent(const agent::AgentEvent &event);
    void _onNotification(const agent::AgentNotificationEvent &event);
    void _handleAgentStatusChanged(const agent::AgentEvent &event);
    void _handleMessageStatusChanged(const agent::AgentEvent &event);
    void _handleLlmRetrying(const agent::AgentEvent &event);
    void _handleTokenUsageUpdated(const agent::AgentEvent &event);
    void _handleRemoteSessionCleared(const agent::AgentEvent &event);
    void _setRetryingAgentState(const std::optional<QString> &messageId, const agent::AgentRetryProgress &progress);
    void _applyRetryProgressToMessage(const std::optional<QString> &messageId,
                                      const agent::AgentRetryProgress &progress);
    static std::optional<agent::AgentStateSnapshot> _stateSnapshotFromEventData(const base::Json &data);
    static std::optional<agent::AgentRetryProgress> _retryProgressFromEventData(const base::Json &data);
    void _probeEmployeeOnlineState(AIDeviceClient *client);

    // The reply the agent streams before it stores it.
    void _onStreamDelta(const QString &text);
    // Takes up a reply that streamed before this controller listened.
    void _resumeLiveReply(const QString &streamedSoFar);
    void _closeLiveReply();
    // After a load: a closed reply goes once the stored one is there, or once the agent is idle.
    void _settleLiveReply();
    // The streamed reply goes, and the rendering of it the cache keeps under
    // its id: the stored reply shows under an id of its own.
    void _dropLiveReply();

    // Permissions.
    QCoro::Task<void> _tryInjectPendingPermissionRequest();
    QCoro::Task<void> _tryInjectPendingConfirmRequest();
    void _injectPermissionMessage(const agent::AgentPermissionRequest &request);
    void _injectConfirmMessage(const agent::AgentConfirmRequest &request);
    QCoro::Task<void> _autoApprovePermission(agent::AgentPermissionRequest request);

    QPointer<AIDeviceClient> _spaceClient;
    SyncTimers &_timers;
    std::unique_ptr<ChatModelSelector> _modelSelector;
    std::unique_ptr<ChatProjectSelector> _projectSelector;
    std::map<QString, std::shared_ptr<MarkdownViewerHandle>> _markdownControllers;
    QHash<QString, agent::TokenUsageRecord> _messageTokenUsage;
    int _tokenUsageRevision = 0;
    QList<base::Json> _shownGroupCreatedItems, _shownSpecItems, _shownTodoItems;
    std::optional<QString> _lastMessagesSignature;
    // What the last load read and made: a load whose proxy hands back the same
    // stored list, with nothing changed here since, keeps the messages and groups.
    QList<agent::AgentMessage> _lastStored;
    QList<ChatMessage> _lastLoaded;
    // The id of the oldest stored message the messages start at; none: from
    // the first. New messages only add at the end, so the window grows with them.
    std::optional<QString> _historyFrom;
    std::optional<QString> _lastHistoryFrom;
    bool _loadingOlder = false;
    QSet<QString> _lastCallingToolIds;
    qsizetype _lastDecisionCount = -1;
    bool _isClearingSession = false;
    int _reloadTimer = 0;
    int _viewUpdateTimer = 0;
    bool _isReloading = false;
    bool _reloadPending = false;
    bool _pendingForceRefresh = false;
    std::optional<qint64> _lastReloadStartedAt;
    // Shared so that a load finishing after the controller died unlocks a live mutex.
    std::shared_ptr<base::AsyncMutex> _loadLock;
    std::shared_ptr<base::AsyncMutex> _syncLock;
    int _remoteModelConfigCallback = 0;
    QMetaObject::Connection _agentStateSubscription, _messagesChangedSubscription, _agentEventSubscription,
        _employeeOnlineSubscription, _connectionStateSubscription;
    agent::AgentNotificationSubscription _messageArrivalSubscription, _notificationHubSubscription;
    bool _disposed = false;
    std::optional<OlderPageJoin> _olderPageJoin;
    // The text of the reply under way as the agent streams it: the stored
    // messages hold a reply only once its round ends. Closed when the round
    // ends (a tool call starts, the message completes, the agent stops).
    struct LiveReply
    {
        ChatMessage message;
        bool closed = false;
    };
    std::optional<LiveReply> _liveReply;
    quint64 _liveRevision = 0;
};

} // namespace tavrio
