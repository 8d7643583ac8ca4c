#pragma once

#include "agent/src/agent/adapter/provider_config.h"
#include "agent/src/agent/entity/agent_event.h"
#include "agent/src/agent/entity/agent_message.h"
#include "agent/src/agent/entity/message_input.h"
#include "agent/src/agent/entity/project_data.h"
#include "agent/src/agent/tool/permission_decision.h"
#include "agent/src/agent/tracker/token_usage_tracker.h"
#include "agent/src/entity/agent_confirm_request.h"
#include "agent/src/entity/agent_permission_request.h"
#include "agent/src/entity/agent_state_snapshot.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QObject>
#include <QSet>

#include <optional>

namespace agent {

// The agent of one AI employee on one device, as the device layer and the
// proxies use it. Both signals are broadcasts: late listeners read the
// present state with getStateSnapshot.
class IAgent : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~IAgent() override;

    virtual const QString &employeeId() const = 0;
    virtual const QString &deviceId() const = 0;

    // Lifecycle.
    virtual QCoro::Task<void> initialize(QString employeeId) = 0;
    virtual QCoro::Task<void> warmup() = 0;
    virtual void attach() = 0;
    virtual QCoro::Task<void> dispose() = 0;
    virtual AgentStateSnapshot getStateSnapshot() const = 0;
    virtual TokenUsageRecord getSessionTokenUsage() const = 0;
    virtual QCoro::Task<TokenUsageRecord> getSessionTokenUsageAsync() = 0;
    virtual QSet<QString> getCallingToolIds() const = 0;
    virtual base::Json getRegisteredTools() const = 0;

    // Configuration.
    virtual QCoro::Task<void> setProvider(ProviderConfig config) = 0;
    virtual QCoro::Task<void> setContext(base::Json context) = 0;
    virtual QCoro::Task<void> clearContext() = 0;
    virtual QCoro::Task<void> setProject(std::optional<ProjectData> project) = 0;
    virtual std::optional<ProviderConfig> getProviderConfig() const = 0;
    virtual const std::optional<base::Json> &getCurrentContext() const = 0;
    virtual std::optional<QString> getCurrentProjectUuid() const = 0;

    // Messaging.
    virtual QCoro::Task<QString> sendMessage(MessageInput input) = 0;
    virtual QCoro::Task<void> interrupt() = 0;
    virtual QCoro::Task<void> revokeMessage(QString messageId) = 0;
    virtual QCoro::Task<void> removeMessageFromMemory(QString messageId) = 0;
    virtual QCoro::Task<void> clearCurrentSession() = 0;
    virtual QCoro::Task<std::optional<QString>> injectReminderMessage(QString text, QString taskId, QString taskName) = 0;
    virtual QCoro::Task<std::optional<QString>> triggerSystemTask(QString prompt, QString taskName) = 0;
    virtual QCoro::Task<QList<AgentMessage>> getSessionMessages() = 0;
    virtual QCoro::Task<QList<AgentMessage>> getSessionMessagesPaged(int offset, int pageSize) = 0;
    virtual QCoro::Task<QList<AgentMessage>> getSessionMessagesByUserCount(int userMessageLimit) = 0;

    // Answers to the questions a run puts to the user.
    virtual std::optional<AgentPermissionRequest> getPendingPermissionRequest() const = 0;
    virtual QCoro::Task<void> respondToPermission(QString requestId, PermissionDecision decision,
                                                  PermissionApprovalScope scope = PermissionApprovalScope::once,
                                                  std::optional<QString> customPattern = std::nullopt) = 0;
    virtual std::optional<AgentConfirmRequest> getPendingConfirmRequest() const = 0;
    virtual QCoro::Task<void> respondToConfirm(QString requestId, QString selectedOption) = 0;

    // Skills and MCP servers of the employee.
    virtual QCoro::Task<void> setSkills(QList<base::Json> skills) = 0;
    virtual QList<base::Json> getSkillsConfig() const = 0;
    virtual QList<base::Json> getMcpConfigs() const = 0;
    virtual QCoro::Task<void> setMcpConfigs(QList<base::Json> configs) = 0;

    // File operations of the file tools.
    virtual QCoro::Task<QList<base::Json>> getFileOperations(int limit = 50, int offset = 0) = 0;
    virtual QCoro::Task<QList<base::Json>> getFileOperationsByMessage(QString messageId) = 0;
    virtual QCoro::Task<void> clearFileOperations() = 0;

    // To-do topics, their task items and specs of the agent's employee; every change is announced.
    virtual QCoro::Task<QList<base::Json>> getCurrentTopics() = 0;
    virtual QCoro::Task<QList<base::Json>> getPendingTopics() = 0;
    virtual QCoro::Task<QList<base::Json>> getCompletedTopics(int limit = 50) = 0;
    virtual QCoro::Task<QList<base::Json>> getAllTopics() = 0;
    virtual QCoro::Task<QList<base::Json>> getTaskItemsByTopic(QString topicId) = 0;
    virtual QCoro::Task<base::Json> getTodoStats() = 0;
    virtual QCoro::Task<void> updateTopicStatus(QString topicId, QString status) = 0;
    virtual QCoro::Task<void> updateTopicContent(QString topicId, std::optional<QString> title,
                                                 std::optional<QString> description) = 0;
    virtual QCoro::Task<void> deleteTopic(QString topicId) = 0;
    virtual QCoro::Task<void> reorderTopics(QStringList topicIds) = 0;
    virtual QCoro::Task<void> clearCompletedTopics() = 0;
    virtual QCoro::Task<void> updateTaskItemStatus(QString taskId, QString status) = 0;
    virtual QCoro::Task<void> updateTaskItemContent(QString taskId, std::optional<QString> title,
                                                    std::optional<QString> content) = 0;
    // The new item's map; refused for a topic this employee does not have.
    virtual QCoro::Task<base::Json> addTaskItem(QString topicId, QString title, QString content) = 0;
    virtual QCoro::Task<void> deleteTaskItem(QString taskId) = 0;
    virtual QCoro::Task<void> reorderTaskItems(QStringList taskItemIds) = 0;
    virtual QCoro::Task<QList<base::Json>> getActiveSpecs() = 0;
    virtual QCoro::Task<QList<base::Json>> getCompletedSpecs(int limit = 50) = 0;
    virtual QCoro::Task<base::Json> getSpecStats() = 0;
    virtual QCoro::Task<void> updateSpecStatus(QString specId, QString status) = 0;
    virtual QCoro::Task<void> updateSpecContent(QString specId, QString content) = 0;
    virtual QCoro::Task<void> deleteSpec(QString specId) = 0;
    virtual QCoro::Task<void> reorderSpecs(QStringList specIds) = 0;
    virtual QCoro::Task<void> clearCompletedSpecs() = 0;

signals:
    void onStateChanged(const agent::AgentStateSnapshot &snapshot);
    void onEvent(const agent::AgentEvent &event);
};

} // namespace agent
