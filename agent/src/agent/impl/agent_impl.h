#pragma once

#include "agent/src/agent/i_agent.h"
#include "agent/src/agent/impl/skill_device_services.h"
#include "agent/src/agent/tool/permission_decision.h"
#include "agent/src/entity/agent_permission_request.h"
#include "agent/src/service/agent_runtime_config.h"
#include "agent/src/utils/completer.h"
#include "agent/src/utils/logger.h"
#include "base/pending_work.h"

#include <QHash>
#include <QPointer>

#include <memory>

class QNetworkAccessManager;

namespace base {
class AsyncMutex;
class ExitHold;
} // namespace base

namespace agent {

class CancellationToken;
class CommandSessionPool;
class ToolPermissionManager;
struct ChatMessage;
class FileOperationStore;
class FileOperationTracker;
class LlmChatAdapter;
class MessageProcessor;
class MessageReadState;
class ResponseStream;
class ToolRegistry;
struct RetryStatus;
struct AiEmployeeSkillEntity;
struct SkillContext;
class SkillLifecycleManager;

// The agent of one AI employee on one device: it owns the employee's
// conversation engine, tools and message processor and publishes what they do.
class AgentImpl final : public IAgent
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgentImpl)

public:
    // Without a network manager the agent makes its own for provider clients.
    AgentImpl(std::shared_ptr<LlmChatAdapter> adapter, QString deviceId, QString employeeId,
              QNetworkAccessManager *network = nullptr);
    ~AgentImpl() override;

    const QString &employeeId() const override { return _employeeId; }
    const QString &deviceId() const override { return _deviceId; }
    AgentStatus status() const { return _status; }
    int attachCount() const { return _attachCount; }
    MessageProcessor *processor() const { return _processor.get(); }
    LlmChatAdapter &adapter() const { return *_adapter; }
    ToolRegistry &toolRegistry() const { return *_toolRegistry; }
    ToolPermissionManager &permissionManager() const { return *_permissionManager; }
    CommandSessionPool *commandSessionPool() const { return _commandSessionPool.get(); }

    // Lifecycle.
    QCoro::Task<void> initialize(QString employeeId) override;
    QCoro::Task<void> warmup() override;
    void attach() override { ++_attachCount; }
    QCoro::Task<void> dispose() override;
    AgentStateSnapshot getStateSnapshot() const override;
    TokenUsageRecord getSessionTokenUsage() const override;
    QCoro::Task<TokenUsageRecord> getSessionTokenUsageAsync() override;
    QSet<QString> getCallingToolIds() const override { return _callingToolIds; }
    base::Json getRegisteredTools() const override;

    // Configuration.
    QCoro::Task<void> setProvider(ProviderConfig config) override;
    QCoro::Task<void> setContext(base::Json context) override;
    QCoro::Task<void> clearContext() override;
    QCoro::Task<void> setProject(std::optional<ProjectData> project) override;
    std::optional<ProviderConfig> getProviderConfig() const override;
    const std::optional<base::Json> &getCurrentContext() const override;
    std::optional<QString> getCurrentProjectUuid() const override;

    // Messaging.
    QCoro::Task<QString> sendMessage(MessageInput input) override;
    QCoro::Task<void> interrupt() override;
    QCoro::Task<void> revokeMessage(QString messageId) override;
    QCoro::Task<void> removeMessageFromMemory(QString messageId) override;
    QCoro::Task<void> clearCurrentSession() override;
    QCoro::Task<std::optional<QString>> injectReminderMessage(QString text, QString taskId, QString taskName) override;
    QCoro::Task<std::optional<QString>> triggerSystemTask(QString prompt, QString taskName) override;
    // How a queued message's turn ended. The ticket holds the exit until its
    // waiter has done with the outcome (a scheduled task stores its run).
    struct TurnEnd
    {
        AgentMessageStatus status = AgentMessageStatus::completed;
        std::optional<QString> error;
        std::shared_ptr<base::PendingWork::Ticket> held;
    };
    // Resumes once the message's turn has ended (at once when it has);
    // interrupted, "Agent disposed", when the agent goes first.
    QCoro::Task<TurnEnd> turnEnd(QString messageId);
    QCoro::Task<QList<AgentMessage>> getSessionMessages() override;
    QCoro::Task<QList<AgentMessage>> getSessionMessagesPaged(int offset, int pageSize) override;
    QCoro::Task<QList<AgentMessage>> getSessionMessagesByUserCount(int userMessageLimit) override;
    QCoro::Task<TokenUsageRecord> getTokenUsageFromStore(QString employeeId);

    // Sequence queries, read and receipt state of the conversation, for other devices' copies.
    MessageReadState &readState() const { return *_readState; }

    // Permission questions: the permission manager asks through the handler installed by initialize.
    std::optional<AgentPermissionRequest> getPendingPermissionRequest() const override;
    QCoro::Task<void> respondToPermission(QString requestId, PermissionDecision decision,
                                          PermissionApprovalScope scope = PermissionApprovalScope::once,
                                          std::optional<QString> customPattern = std::nullopt) override;

    // Confirmation questions: the confirm tool asks through onConfirmRequest.
    QCoro::Task<QString> onConfirmRequest(AgentConfirmRequest request);
    std::optional<AgentConfirmRequest> getPendingConfirmRequest() const override;
    QCoro::Task<void> respondToConfirm(QString requestId, QString selectedOption) override;

    // Skills and MCP servers; loaded at warm-up.
    QCoro::Task<void> setSkills(QList<base::Json> skills) override;
    QList<base::Json> getSkillsConfig() const override;
    QList<base::Json> getMcpConfigs() const override;
    // Every MCP server stored for the employee, with its own enabled flag: the
    // loaded ones alone would drop a switched-off or failed server.
    QCoro::Task<QList<base::Json>> getConfiguredMcpConfigs() const;
    QCoro::Task<void> setMcpConfigs(QList<base::Json> configs) override;
    // Installed by the device layer before the warm-up.
    void setSkillDeviceServices(SkillDeviceServices services) { _skillDeviceServices = std::move(services); }
    SkillLifecycleManager *skillLifecycleManager() const { return _skillLifecycleManager.get(); }

signals:
    // setSkills or setMcpConfigs stored the employee's skill records anew, the
    // replaced ones marked deleted: the device layer sends them to the others.
    void skillRecordsStored(const QString &employeeId);

public:
    // File operations.
    QCoro::Task<QList<base::Json>> getFileOperations(int limit = 50, int offset = 0) override;
    QCoro::Task<QList<base::Json>> getFileOperationsByMessage(QString messageId) override;
    QCoro::Task<void> clearFileOperations() override;

    // To-do topics, their task items and specs of the agent's employee; every change is announced.
    QCoro::Task<QList<base::Json>> getCurrentTopics() override;
    QCoro::Task<QList<base::Json>> getPendingTopics() override;
    QCoro::Task<QList<base::Json>> getCompletedTopics(int limit = 50) override;
    QCoro::Task<QList<base::Json>> getAllTopics() override;
    QCoro::Task<QList<base::Json>> getTaskItemsByTopic(QString topicId) override;
    QCoro::Task<base::Json> getTodoStats() override;
    QCoro::Task<void> updateTopicStatus(QString topicId, QString status) override;
    QCoro::Task<void> updateTopicContent(QString topicId, std::optional<QString> title,
                                         std::optional<QString> description) override;
    QCoro::Task<void> deleteTopic(QString topicId) override;
    QCoro::Task<void> reorderTopics(QStringList topicIds) override;
    QCoro::Task<void> clearCompletedTopics() override;
    QCoro::Task<void> updateTaskItemStatus(QString taskId, QString status) override;
    QCoro::Task<void> updateTaskItemContent(QString taskId, std::optional<QString> title,
                                            std::optional<QString> content) override;
    QCoro::Task<base::Json> addTaskItem(QString topicId, QString title, QString content) override;
    QCoro::Task<void> deleteTaskItem(QString taskId) override;
    QCoro::Task<void> reorderTaskItems(QStringList taskItemIds) override;
    QCoro::Task<QList<base::Json>> getActiveSpecs() override;
    QCoro::Task<QList<base::Json>> getCompletedSpecs(int limit = 50) override;
    QCoro::Task<base::Json> getSpecStats() override;
    QCoro::Task<void> updateSpecStatus(QString specId, QString status) override;
    QCoro::Task<void> updateSpecContent(QString specId, QString content) override;
    QCoro::Task<void> deleteSpec(QString specId) override;
    QCoro::Task<void> reorderSpecs(QStringList specIds) override;
    QCoro::Task<void> clearCompletedSpecs() override;

    // What the adapter reports, turned into state and events.
    void _handleRetryStatusChanged(const RetryStatus &status);
    void _broadcastMessageStatusChange(const base::Json &extra, const QString &messageId, AgentMessageStatus status,
                                       const std::optional<QString> &error = std::nullopt);

private:
    struct PendingPermission
    {
        AgentPermissionRequest request;
        Completer<PermissionDecision> answer;
    };

    struct PendingConfirm
    {
        AgentConfirmRequest request;
        Completer<QString> answer;
    };

    QCoro::Task<void> _initSkillSystem(QString employeeId);
    QCoro::Task<void> _loadPersistedSkills(QString employeeId);
    QCoro::Task<void> _scanFolderSkills(SkillContext context);
    // True when the skill's folder is present afterwards. Neither of these two
    // throws: both may run on without anyone waiting for them.
    static QCoro::Task<bool> _ensureFolderSkillData(FolderSkillFetchEnv env, AiEmployeeSkillEntity skill);
    static QCoro::Task<void> _pushFolderSkillToDevice(FolderSkillFetchEnv env, AiEmployeeSkillEntity skill,
                                                      QString deviceId);
    FolderSkillFetchEnv _folderSkillFetchEnv() const;
    QString _skillsDirPath() const;
    std::optional<QString> _resolveFolderSkillPath(const QString &name) const;
    SkillContext _buildSkillContext(const QString &employeeId) const;
    static QCoro::Task<void> _disposeSkillManager(std::shared_ptr<SkillLifecycleManager> manager);
    // A question the agent can no longer hear is denied.
    static QCoro::Task<PermissionDecision> _askPermission(QPointer<AgentImpl> self, AgentPermissionRequest request);
    QCoro::Task<PermissionDecision> _onPermissionRequest(AgentPermissionRequest request);
    void _persistApproval(const AgentPermissionRequest &request, PermissionDecision decision,
                          PermissionApprovalScope scope, const std::optional<QString> &customPattern);
    void _installAdapterHooks();
    // The built-in tools that need the agent get their callbacks here.
    void _injectTodoManageCallbacks();
    void _injectSpecManageCallbacks();
    void _injectBgCommandCallbacks();
    void _injectConfirmToolCallbacks();
    void _injectSendFileMessageCallbacks();
    void _injectProjectListCallbacks();
    void _injectQueryConversationHistoryCallbacks();
    void _injectSpawnSubAgentCallbacks();
    AgentRuntimeConfig _buildAgentRuntimeConfig() const;
    QCoro::Task<QString> _sendFileMessage(QString filePath, std::optional<QString> mimeType);
    QString _registeredToolNames() const;
    void _createProcessor();
    static constexpr int kTurnStopWaitMs = 5000;
    static QCoro::Task<void> _pumpTurn(std::shared_ptr<LlmChatAdapter> adapter, std::shared_ptr<ResponseStream> stream,
                                       MessageInput input, std::shared_ptr<CancellationToken> token,
                                       std::shared_ptr<Completer<Done>> ended);
    static QCoro::Task<void> _waitForTurnEnd(std::shared_ptr<Completer<Done>> ended, int timeoutMs);
    // The writes a turn waits for before it reads as completed; nothing once the agent is gone.
    static QCoro::Task<void> _beforeComplete(QPointer<AgentImpl> self);
    // The app ends while a message runs: the turn stops as a stop ends it,
    // keeping what streamed, and its question reads as interrupted.
    QCoro::Task<void> _endTurnForExit();
    QCoro::Task<void> _persistTokenUsageToStore();
    void _onTurnStatus(const QString &messageId, AgentMessageStatus status, const std::optional<QString> &error);
    void _onToolEvent(const ToolEvent &event);
    void _onUsage(qint64 inputTokens, qint64 outputTokens);
    void _syncProcessorStatus(AgentStatus processorStatus);
    void _restoreAfterRetry();
    void _setStatus(AgentStatus status);
    void _emitStateSnapshot();
    void _emitEvent(AgentEventType type, base::Json data);
    void _failPendingConfirms(const QString &error);
    void _denyPendingPermissions();
    // The questions of a turn that ends: a permission reads refused, a
    // confirmation failed, and the devices showing their cards hear so.
    void _closePendingQuestions();
    QNetworkAccessManager *_networkManager();
    static QList<AgentMessage> _toAgentMessages(const QList<ChatMessage> &messages);

    const Logger _log{QStringLiteral("AgentImpl")};
    QString _employeeId;
    QString _deviceId;
    std::shared_ptr<LlmChatAdapter> _adapter;
    QPointer<QNetworkAccessManager> _network;
    std::unique_ptr<QNetworkAccessManager> _ownNetwork;
    std::unique_ptr<MessageProcessor> _processor;
    std::unique_ptr<MessageReadState> _readState;
    std::shared_ptr<ToolRegistry> _toolRegistry;
    std::shared_ptr<ToolPermissionManager> _permissionManager;
    std::shared_ptr<CommandSessionPool> _commandSessionPool;
    QList<std::shared_ptr<PendingPermission>> _pendingPermissions;
    QList<std::shared_ptr<PendingConfirm>> _pendingConfirms;
    QSet<QString> _callingToolIds;
    QHash<QString, base::Json> _toolCallArguments;
    std::unique_ptr<FileOperationStore> _fileOperationStore;
    std::unique_ptr<FileOperationTracker> _fileOperationTracker;
    std::unique_ptr<TokenUsageTracker> _tokenUsageTracker;
    AgentStatus _status = AgentStatus::idle;
    std::optional<AgentRetryProgress> _retryProgress;
    QStringList _retryErrors;
    int _attachCount = 0;
    // Shared so a locked section that outlives the agent still unlocks a live mutex.
    std::shared_ptr<base::AsyncMutex> _lock;
    std::shared_ptr<Completer<Done>> _warmupCompleter;
    std::shared_ptr<SkillLifecycleManager> _skillLifecycleManager;
    SkillDeviceServices _skillDeviceServices;
    bool _streamsClosed = false;
    // Held while a message runs, so the exit waits for its turn to end.
    std::unique_ptr<base::ExitHold> _turnExitHold;
    // Waiters for the end of a queued message's turn, and the ends seen.
    QHash<QString, std::shared_ptr<Completer<TurnEnd>>> _turnEndWaiters;
    QHash<QString, TurnEnd> _turnEnds;
};

} // namespace agent
