#include "agent/src/agent/impl/agent_impl.h"

#include "agent/src/agent/processor/message_processor.h"
#include "agent/src/agent/tool/permission_manager.h"
#include "agent/src/agent/tool/question_view.h"
#include "agent/src/persistence/state_error.h"

namespace agent {

QCoro::Task<PermissionDecision> AgentImpl::_askPermission(QPointer<AgentImpl> self, AgentPermissionRequest request)
{
    if (!self || self->_status == AgentStatus::disposed)
        co_return PermissionDecision::deny;
    co_return co_await self->_onPermissionRequest(std::move(request));
}

QCoro::Task<PermissionDecision> AgentImpl::_onPermissionRequest(AgentPermissionRequest request)
{
    QPointer<AgentImpl> self(this);
    auto pending = std::make_shared<PendingPermission>(PendingPermission{request, {}});
    _pendingPermissions.append(pending);
    if (_processor)
        _processor->setPermissionBlocked(request.requestId);
    // The card shows, stores and sends a bounded view; the answer is applied to the whole call.
    _emitEvent(AgentEventType::toolPermissionRequest, permissionView(request).toMap());
    std::exception_ptr failure;
    PermissionDecision decision = PermissionDecision::deny;
    try {
        decision = co_await pending->answer.future();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        _pendingPermissions.removeOne(pending);
        if (_processor)
            _processor->setPermissionBlocked(std::nullopt);
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return decision;
}

std::optional<AgentPermissionRequest> AgentImpl::getPendingPermissionRequest() const
{
    if (_pendingPermissions.isEmpty())
        return std::nullopt;
    return permissionView(_pendingPermissions.first()->request);
}

QCoro::Task<void> AgentImpl::respondToPermission(QString requestId, PermissionDecision decision,
                                                 PermissionApprovalScope scope, std::optional<QString> customPattern)
{
    for (const std::shared_ptr<PendingPermission> &pending : _pendingPermissions) {
        if (pending->request.requestId != requestId || pending->answer.isCompleted())
            continue;
        // The waiter resumes on a later turn, so the rules below are in force before the tool goes on.
        pending->answer.complete(decision);
        _persistApproval(pending->request, decision, scope, customPattern);
        _emitEvent(AgentEventType::toolPermissionResponse,
                   base::Json{{"requestId", base::toStd(requestId)},
                              {"decision", base::toStd(PermissionDecisions::name(decision))},
                              {"scope", base::toStd(PermissionApprovalScopes::name(scope))}});
        co_return;
    }
}

void AgentImpl::_persistApproval(const AgentPermissionRequest &request, PermissionDecision decision,
                                 PermissionApprovalScope scope, const std::optional<QString> &customPattern)
{
    if (scope == PermissionApprovalScope::all && decision != PermissionDecision::deny
        && decision != PermissionDecision::allowAlways) {
        // One click must not store a lasting allow-everything rule.
        _permissionManager->grantForSession(request.permissionType.value_or(request.functionName));
        _log.debug(QStringLiteral("本会话内允许全部: ") + request.permissionType.value_or(request.functionName));
        return;
    }
    const QList<PermissionRule> rules = ToolPermissionManager::approvalRules(request, decision, scope, customPattern);
    for (const PermissionRule &rule : rules) {
        _permissionManager->addApproval(rule);
        _log.debug(QStringLiteral("权限规则已添加: ") + rule.toString());
    }
}

void AgentImpl::_closePendingQuestions()
{
    // Every device showing a card hears that it is closed.
    for (const std::shared_ptr<PendingPermission> &entry : std::exchange(_pendingPermissions, {})) {
        entry->answer.complete(PermissionDecision::deny);
        _emitEvent(AgentEventType::toolPermissionResponse,
                   base::Json{{"requestId", base::toStd(entry->request.requestId)},
                              {"decision", base::toStd(PermissionDecisions::name(PermissionDecision::deny))},
                              {"scope", base::toStd(PermissionApprovalScopes::name(PermissionApprovalScope::once))}});
    }
    for (const std::shared_ptr<PendingConfirm> &entry : std::exchange(_pendingConfirms, {})) {
        entry->answer.completeError(std::make_exception_ptr(StateError(QStringLiteral("已打断"))));
        _emitEvent(AgentEventType::confirmResponse, base::Json{{"requestId", base::toStd(entry->request.requestId)}});
    }
}

void AgentImpl::_denyPendingPermissions()
{
    const auto pending = std::exchange(_pendingPermissions, {});
    for (const std::shared_ptr<PendingPermission> &entry : pending)
        entry->answer.complete(PermissionDecision::deny);
}

} // namespace agent
