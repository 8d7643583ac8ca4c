/*
 * Gives callers one way to talk to an agent, whether it lives in this process or behind remote
 * calls. The factory used at creation settles the mode: local() takes an AgentImpl, while remote()
 * takes an event source and the function that carries the calls. Operations that may have to reach
 * a device are QCoro tasks to be awaited, and the plain getters hand back a value directly. News
 * from the agent leaves through the two signals, and RemoteStateCache holds the last known values
 * for remote mode.
 */
#pragma once

#include "agent/src/agent/adapter/provider_config.h"
#include "agent/src/agent/entity/agent_event.h"
#include "agent/src/agent/entity/agent_message.h"
#include "agent/src/agent/entity/device_file_results.h"
#include "agent/src/agent/entity/message_input.h"
#include "agent/src/agent/entity/project_data.h"
#include "agent/src/agent/rpc/agent_rpc_util.h"
#include "agent/src/agent/tool/permission_decision.h"
#include "agent/src/agent/tracker/token_usage_tracker.h"
#include "agent/src/entity/agent_confirm_request.h"
#include "agent/src/entity/agent_permission_request.h"
#include "agent/src/entity/agent_state_snapshot.h"
#include "agent/src/utils/logger.h"

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace agent {

// Named here only as pointer targets, so code that includes this header doesn't depend on how
// either class is laid out.
class AgentEventSource;
class AgentImpl;

// What remote mode knows of the agent without asking its device.
struct RemoteStateCache
{
    // Starts as idle, so a device that has not reported yet looks the same as one at rest.
    AgentStatus status = AgentStatus::idle;
    // Empty until a snapshot is known, which lets a reader tell a missing snapshot from one that
    // says idle.
    std::optional<AgentStateSnapshot> lastSnapshot;
    std::optional<base::Json> providerConfig;
    // Empty stands both for "not known yet" and for "no project"; the field alone can't tell the
    // two apart.
    std::optional<QString> projectUuid;
};

// One facade over the agent of one AI employee, in this process (local mode)
// or on another device reached through the agent methods (remote mode).
class AgentProxy final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AgentProxy)

public:
    using InvokeFunction = AgentRpcUtil::Invoker;

    // The agent comes in as a plain pointer and stays owned by the caller's side; the proxy merely
    // watches it.
    static std::unique_ptr<AgentProxy> local(QString deviceId, QString employeeId, AgentImpl *agent);
    static std::unique_ptr<AgentProxy> remote(QString deviceId, QString employeeId, AgentEventSource *events,
                                              InvokeFunction invoke);
    ~AgentProxy() override;

    // This and deviceId() return references into the proxy. Code that needs the text after a
    // co_await should copy it first, as the proxy may be gone by then.
    const QString &employeeId() const { return _employeeId; }
    const QString &deviceId() const { return _deviceId; }
    bool isLocalMode() const { return _isLocalMode; }
    // May be null even in local mode, once the agent has been destroyed, so test the result before
    // use.
    AgentImpl *localAgent() const;
    // A view of the live cache, not a copy: its values can change between two reads when control
    // returns to the event loop.
    const RemoteStateCache &remoteStateCache() const { return _cache; }

    void attach();
    bool isSending() const;

    // Messaging and message reads.
    QCoro::Task<QString> sendMessage(MessageInput input);
    QCoro::Task<QList<AgentMessage>> getSessionMessages();
    QCoro::Task<QList<AgentMessage>> getMessagesAfterSeq(qint64 lastSeq);
    QCoro::Task<qint64> getMaxSeq();
    QCoro::Task<qint64> getClearSeq();
    QCoro::Task<void> clearClearSeq();
    QCoro::Task<std::optional<base::Json>> getSessionSummary();
    // Task parameters are taken by value because a coroutine outlives the call expression that
    // started it. A reference to a temporary would dangle after the first suspension.
    QCoro::Task<void> markAllMessagesAsRead(QString readerDeviceId);
    QCoro::Task<void> revokeMessage(QString messageId);
    QCoro::Task<void> removeMessageFromMemory(QString messageId);
    QCoro::Task<void> interrupt();
    QCoro::Task<void> clearCurrentSession();

    // State, token usage and pending requests.
    AgentStateSnapshot getStateSnapshot() const;
    // The Async getters are the twins of the plain ones with the same name. Use them where the
    // answer may have to come from the device, and the plain ones where the caller can't suspend.
    QCoro::Task<AgentStateSnapshot> getStateSnapshotAsync();
    // The state as the agent holds it now, told to listeners changed or not:
    // a link that was down may have missed every change.
    QCoro::Task<AgentStateSnapshot> refreshStateSnapshot();
    QCoro::Task<TokenUsageRecord> getSessionTokenUsageAsync();
    QStringList getCallingToolIds() const;
    QCoro::Task<QStringList> getCallingToolIdsAsync();
    std::optional<AgentPermissionRequest> getPendingPermissionRequest() const;
    QCoro::Task<std::optional<AgentPermissionRequest>> getPendingPermissionRequestAsync();
    std::optional<AgentConfirmRequest> getPendingConfirmRequest() const;
    QCoro::Task<std::optional<AgentConfirmRequest>> getPendingConfirmRequestAsync();

    // Configuration.
    QCoro::Task<void> setProvider(ProviderConfig config);
    std::optional<ProviderConfig> getProviderConfig() const;
    QCoro::Task<std::optional<ProviderConfig>> getProviderConfigAsync();
    QCoro::Task<void> setContext(base::Json context);
    QCoro::Task<void> setSkills(QList<base::Json> skills);
    QCoro::Task<QList<base::Json>> getSkillsConfigAsync();
    QCoro::Task<void> setMcpConfigs(QList<base::Json> configs);
    QCoro::Task<QList<base::Json>> getMcpConfigsAsync();
    QCoro::Task<void> setProject(std::optional<ProjectData> project);
    std::optional<QString> getCurrentProjectUuid() const;
    QCoro::Task<std::optional<QString>> getCurrentProjectUuidAsync();
    // Arguments are matched by position, so a caller with just a project to report must write
    // nullopt for the provider config first.
    void updateRemoteCache(std::optional<base::Json> providerConfig = std::nullopt,
                           std::optional<QString> projectUuid = std::nullopt,
                           std::optional<base::Json> contextData = std::nullopt);
    void clearRemoteCacheConfig(const QString &configType);

    // To-do topics, task items and specs.
    QCoro::Task<QList<base::Json>> getPendingTopics();
    QCoro::Task<QList<base::Json>> getCurrentTopics();
    // A call without a limit asks for 50 entries; the pending and current lists take no limit.
    QCoro::Task<QList<base::Json>> getCompletedTopics(int limit = 50);
    QCoro::Task<void> clearCompletedTopics();
    QCoro::Task<void> deleteTopic(QString topicId);
    QCoro::Task<void> updateTopicStatus(QString topicId, QString status);
    // The optionals keep "not given" apart from "empty text": nullopt and an empty string are
    // different requests.
    QCoro::Task<void> updateTopicContent(QString topicId, std::optional<QString> title,
                                         std::optional<QString> description);
    QCoro::Task<QList<base::Json>> getTaskItemsByTopic(QString topicId);
    QCoro::Task<void> updateTaskItemStatus(QString taskId, QString status);
    QCoro::Task<void> addTaskItem(QString topicId, QString title, QString content);
    QCoro::Task<void> deleteTaskItem(QString taskId);
    QCoro::Task<QList<base::Json>> getActiveSpecs();
    QCoro::Task<QList<base::Json>> getCompletedSpecs(int limit = 50);
    QCoro::Task<void> updateSpecStatus(QString specId, QString status);
    QCoro::Task<void> updateSpecContent(QString specId, QString content);
    QCoro::Task<void> deleteSpec(QString specId);
    QCoro::Task<void> clearCompletedSpecs();

    // The agent's record of its file operations.
    QCoro::Task<QList<base::Json>> getFileOperations();
    QCoro::Task<void> clearFileOperations();

    // Files and directories on the agent's device.
    QCoro::Task<DirectoryListingResult> listDirectory(QString path);
    QCoro::Task<PathExistsResult> checkPathExists(QString path);
    QCoro::Task<FileOpResult> createDirectory(QString path);

    // Answers to the agent's questions.
    QCoro::Task<void> respondToPermission(QString requestId, PermissionDecision decision,
                                          std::optional<QString> customPattern = std::nullopt,
                                          PermissionApprovalScope scope = PermissionApprovalScope::once);
    QCoro::Task<void> respondToConfirm(QString requestId, QString selectedOption);

    // Remote mode: one event of the device's agent-event stream.
    void handleRemoteEvent(const AgentEvent &event);

    // The listing of this process's file system behind local listDirectory.
    static DirectoryListingResult listLocalDirectory(const QString &path);

signals:
    // The signal types are spelled with their namespace because Qt matches queued and string-based
    // connections by the written type name.
    void onEvent(const agent::AgentEvent &event);
    // Slots must bear being called twice with the same snapshot, since a refresh reports unchanged
    // state too.
    void onStateChanged(const agent::AgentStateSnapshot &snapshot);

private:
    // Takes no agent and no invoker, so the two factories have to fill in the rest before handing
    // the proxy out. Being private, it keeps a half-built proxy from being made elsewhere.
    AgentProxy(QString deviceId, QString employeeId, bool isLocalMode);
    bool _local() const;
    const AgentRpcUtil &_rpc() const;
    void _handleRemoteEventData(const AgentEvent &event);

    const Logger _log{QStringLiteral("AgentProxy")};
    QString _employeeId;
    QString _deviceId;
    bool _isLocalMode;
    // Qt sets this to null when the agent is destroyed. Check it again after a suspension, not
    // just once at the start.
    QPointer<AgentImpl> _localAgent;
    // Optional because local() receives no invoker to build it from.
    std::optional<AgentRpcUtil> _rpcUtil;
    RemoteStateCache _cache;
    // Keeping the handle lets this one subscription be cut without touching other connections.
    QMetaObject::Connection _remoteEventSubscription;
};

} // namespace agent
