#pragma once

#include "app/service/ai/chat_service.h"
#include "app/service/ai/command_permission.h"
#include "app/service/ai/function_executor.h"
#include "app/service/ai/permission_rules.h"
#include "app/service/ai/permission_store.h"
#include "app/service/ai/tool_permission.h"

#include <QList>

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
    using ProjectPermissionSource = PermissionStore::ProjectPermissionSource;
    using ProjectPermissionWriter = PermissionStore::ProjectPermissionWriter;
    using RequestListener = std::function<void(std::shared_ptr<PermissionRequest>)>;

    // Made on first use; installs itself as the tool gate and the chat's pending requests.
    static PermissionService &instance();
    static void resetForTesting();
    ~PermissionService() override;
    // Where project permission records come from (the current space's project service by default).
    void setProjectPermissionSource(ProjectPermissionSource source) { _store.setProjectPermissionSource(std::move(source)); }
    void setProjectPermissionWriter(ProjectPermissionWriter writer) { _store.setProjectPermissionWriter(std::move(writer)); }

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

    std::shared_ptr<PermissionRequest> _createDeniedRequest(const base::Json &arguments, const QString &functionName,
                                                            const ToolPermission &permission, const QString &reason,
                                                            const QString &sessionId,
                                                            std::optional<QString> projectUuid);

    PermissionStore _store;
    QList<std::shared_ptr<PermissionRequest>> _pending;
    QList<RequestListener> _listeners;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace tavrio
