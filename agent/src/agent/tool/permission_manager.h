#pragma once

#include "agent/src/agent/tool/permission_config.h"
#include "agent/src/agent/tool/permission_decision.h"
#include "agent/src/agent/tool/tool_path_scope.h"
#include "agent/src/entity/agent_permission_request.h"

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace agent {

class AgentTool;

// Decides, before a tool that needs permission runs, whether it may: by the
// agent's rules, by types the user allowed always, or by asking the user.
class ToolPermissionManager
{
public:
    using RequestHandler = std::function<QCoro::Task<PermissionDecision>(AgentPermissionRequest request)>;
    using ConfigChanged = std::function<void(const PermissionConfig &config)>;

    ToolPermissionManager();
    virtual ~ToolPermissionManager();
    ToolPermissionManager(const ToolPermissionManager &) = delete;
    ToolPermissionManager &operator=(const ToolPermissionManager &) = delete;

    void configure(PermissionConfig config);
    // Where reads need no question; the process's folder until the agent names its project's.
    void setScope(ToolPathScope scope) { _scope = std::move(scope); }
    void setWorkingFolder(const QString &folder) { _scope = _scope.withWorkingFolder(folder); }
    const ToolPathScope &scope() const { return _scope; }
    // Never gives allowAlways unless the user's own answer was that. A failing
    // handler's error propagates.
    virtual QCoro::Task<PermissionDecision> checkPermission(std::shared_ptr<AgentTool> tool, base::Json arguments);
    void addApproval(const PermissionRule &rule);
    // "Allow all" for this session only: kept in memory, never in the stored
    // rules, so a new session or a restart asks again.
    void grantForSession(const QString &permissionType) { _sessionAllowedTypes.insert(permissionType); }
    void clearSessionGrants() { _sessionAllowedTypes.clear(); }
    bool isAllowedForSession(const QString &permissionType) const
    {
        return _sessionAllowedTypes.contains(permissionType);
    }

    const std::optional<PermissionConfig> &config() const { return _config; }
    // The message of the last denial by the rules; none after a user's refusal.
    const std::optional<QString> &lastDenyReason() const { return _lastDenyReason; }
    bool isAlwaysAllowed(const QString &permissionType) const { return _alwaysAllowedTypes.contains(permissionType); }

    // The question for one call, as the user sees it.
    static AgentPermissionRequest buildRequest(const AgentTool &tool, const base::Json &arguments);
    // The rules an answer stores: none for deny, for once and for the session's
    // "allow all" (a session grant); allowAlways adds the rule of mode all.
    static QList<PermissionRule> approvalRules(const AgentPermissionRequest &request, PermissionDecision decision,
                                               PermissionApprovalScope scope,
                                               const std::optional<QString> &customPattern);

    RequestHandler permissionRequestHandler;
    ConfigChanged onConfigChanged;

protected:
    std::optional<QString> _lastDenyReason;

private:
    struct Check;
    QList<Check> checksOf(const AgentTool &tool, const base::Json &arguments, std::optional<QString> &denial) const;

    QSet<QString> _alwaysAllowedTypes;
    QSet<QString> _sessionAllowedTypes;
    ToolPathScope _scope = ToolPathScope::defaultScope();
    std::optional<PermissionConfig> _config;
};

} // namespace agent
