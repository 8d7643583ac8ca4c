#pragma once

#include "app/entity/zolt_project_records.h"
#include "app/service/ai/chat_service.h"
#include "app/service/ai/command_permission.h"
#include "app/service/ai/function_executor.h"
#include "app/service/ai/permission_rules.h"
#include "app/service/ai/permission_store.h"
#include "app/service/ai/tool_permission.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

namespace tavrio {

enum class ApprovalMode { once, rememberPath, rememberFolder, allowAllForSession };

// Decides whether a tool call may run: employee, project, global and session
// rules in that order, else a question to the user.
class PermissionService final : public PermissionChecker, public ChatPendingRequests
{
public:
    using ProjectPermissionSource = std::function<QCoro::Task<QList<ZoltProjectPermission>>(QString projectUuid)>;
    using RequestListener = std::function<void(std::shared_ptr<PermissionRequest>)>;

    // Made on first use; installs itself as the tool gate and the chat's pending requests.
    static PermissionService &instance();
    static void resetForTesting();
    ~PermissionService() override;
    // Where project permission records come from (the current space's project service by default).
    void setProjectPermissionSource(ProjectPermissionSource source) { _projectSource = std::move(source); }
    using ProjectPermissionWriter = std::function<QCoro::Task<void>(ZoltProjectPermission record)>;
    void setProjectPermissionWriter(ProjectPermissionWriter writer) { _projectWriter = std::move(writer); }

    QCoro::Task<std::shared_ptr<PermissionRequest>> checkPermission(base::Json arguments, QString functionName,
                                                                    std::optional<QString> projectUuid,
                                                                    QString sessionId) override;
    void cancelSessionPendingRequests(const QString &sessionId) override;
    void denyPermission(const QString &requestId);
    // Answers the waiting call first, then stores the remembered rule in the
    // request's project, else in the current space's global rules.
    QCoro::Task<void> approvePermission(QString requestId, ApprovalMode mode,
                                        std::optional<CommandApprovalMode> commandMode = std::nullopt,
                                        std::optional<QString> pattern = std::nullopt);
    // Whether a remembered allowing rule covers the value; never a refusal.
    bool checkRememberedRule(const QString &value, const QString &typeCode, const std::optional<QString> &projectUuid,
                             const QString &sessionId);
    int getRememberedRuleCount(const QString &typeCode, const QString &sessionId);

    // Requests published after the call; delivered after the check has answered.
    void subscribe(RequestListener listener) { _listeners.append(std::move(listener)); }
    QList<std::shared_ptr<PermissionRequest>> pendingRequests() const { return _pending; }


private:
    PermissionService();

    struct StoreAnswer
    {
        bool allowed;
        QString reason;
        bool withProject;
    };
    // The four stores in order; nullopt when none decides.
    QCoro::Task<std::optional<StoreAnswer>> _decideByStores(PermissionType type, QString key,
                                                           std::optional<QString> projectUuid, QString sessionId);

    std::optional<bool> _checkEmployeePermission(const QString &id, PermissionType type, const QString &key);
    QCoro::Task<std::optional<bool>> _checkProjectPermission(QString projectUuid, PermissionType type, QString key);
    std::optional<bool> _checkGlobalPermission(PermissionType type, const QString &key);
    std::optional<bool> _checkSessionPermission(const QString &sessionId, PermissionType type, const QString &key);
    QList<PermissionRule> _loadSessionPermissionRulesFromConfig(const QString &sessionId);
    std::optional<GlobalPermissionConfig> _getGlobalPermissionConfig(const QString &code);
    std::shared_ptr<PermissionRequest> _createDeniedRequest(const base::Json &arguments, const QString &functionName,
                                                            const ToolPermission &permission, const QString &reason,
                                                            const QString &sessionId,
                                                            std::optional<QString> projectUuid);
    void _onConfigChanged(const QString &key);
    void _addGlobalPermissionRule(PermissionType type, const QString &pattern, const QString &description);
    QCoro::Task<void> _addProjectPermissionRule(QString projectUuid, PermissionType type, QString pattern,
                                                QString description);

    QList<std::shared_ptr<PermissionRequest>> _pending;
    QList<RequestListener> _listeners;
    ProjectPermissionSource _projectSource;
    ProjectPermissionWriter _projectWriter;
    // session id -> rules in insertion order, one per pattern
    QHash<QString, QList<PermissionRule>> _sessionRules;
    // session id -> types the user allowed for that session alone
    QHash<QString, QSet<int>> _sessionGrants;
    // Set by the rules when a command line was allowed by its own exact approval,
    // which covers its redirections too; read right after the stores answered.
    bool _exactCommandApproved = false;
    // project uuid -> category code -> decoded configuration
    QHash<QString, QHash<QString, base::Json>> _projectConfigs;
    // space id -> category code -> configuration
    QHash<QString, QHash<QString, GlobalPermissionConfig>> _globalConfigs;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    QObject *_watchContext = nullptr;
};

} // namespace tavrio
