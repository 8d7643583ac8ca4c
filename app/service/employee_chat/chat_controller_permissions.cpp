/*
 * Turns an agent's pending permission and confirmation requests into chat messages, and sends the
 * answers back through the agent proxy. A pending request is taken from the proxy's cached value
 * first and fetched asynchronously only when that is empty. Permission requests are then checked
 * against remembered rules: a match is answered at once, while the rest join the message list, as
 * confirm requests do without such a check. The request id ties everything together, since it
 * prevents duplicate messages, finds recorded decisions and addresses the reply. Coroutines here
 * hold the proxy, and where needed the controller, through QPointer, because either may be
 * destroyed while a call is suspended.
 */
#include "app/service/employee_chat/chat_controller_base.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/permission_service.h"
#include "app/service/ai/shell_command_splitter.h"
#include "app/service/employee_chat/permission_rule_key.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

namespace tavrio {

namespace {

using base::Json;

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Both type and id must match, so a permission and a confirm request sharing an id don't hide each
// other. Messages without metadata are skipped before the id is read.
bool hasRequest(const QList<ChatMessage> &messages, ChatMessageType type, const QString &requestId)
{
    return std::any_of(messages.begin(), messages.end(), [&](const ChatMessage &m) {
        return m.type == type && m.metadata && base::stringMember(*m.metadata, "requestId") == requestId;
    });
}

} // namespace

// Yields a value only for a count of 1 or more. Zero and a failed lookup both become nullopt, so
// the caller leaves the count out of the metadata and the message is still built.
std::optional<int> ChatControllerBase::_rememberedRuleCount(const std::optional<QString> &permissionType) const
{
    try {
        const int count = PermissionService::instance().getRememberedRuleCount(permissionType.value_or(QString()), sessionId);
        return count >= 1 ? std::optional<int>(count) : std::nullopt;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// The message id is derived from the request id, so request "42" always becomes "perm_42" however
// often the message is rebuilt.
ChatMessage ChatControllerBase::buildPermissionMessage(const agent::AgentPermissionRequest &request) const
{
    ChatMessage m = ChatMessage::permissionRequest(request.requestId, request.functionName,
                                                   request.permissionPattern.value_or(QString()), request.description,
                                                   request.permissionType, request.data, request.suggestedPattern,
                                                   QStringLiteral("perm_") + request.requestId);
    Json &meta = *m.metadata;
    // The factory call above received an empty string for a missing pattern. Overwriting it with
    // JSON null keeps "no pattern" distinct from an empty one.
    if (!request.permissionPattern)
        meta["permissionPattern"] = nullptr;
    // Restores an answer already recorded for this request, so that a rebuilt message doesn't lose
    // it.
    if (const auto it = permissionDecisions.constFind(request.requestId); it != permissionDecisions.constEnd())
        meta["permissionDecision"] = base::toStd(*it);
    if (const auto count = _rememberedRuleCount(request.permissionType))
        meta["rememberedRuleCount"] = *count;
    return m;
}

ChatMessage ChatControllerBase::buildConfirmMessage(const agent::AgentConfirmRequest &request) const
{
    Json options = Json::array();
    // Every option carries all three keys; a missing description is written as JSON null instead
    // of being dropped.
    for (const agent::ConfirmOption &o : request.options)
        options.push_back(Json{{"key", base::toStd(o.key)},
                               {"label", base::toStd(o.label)},
                               {"description", o.description ? Json(base::toStd(*o.description)) : Json()}});
    ChatMessage m = ChatMessage::confirmRequest(QStringLiteral("confirm_") + request.requestId, request.requestId,
                                                request.title, request.message, options, request.defaultOption);
    if (const auto it = confirmDecisions.constFind(request.requestId); it != confirmDecisions.constEnd())
        (*m.metadata)["confirmDecision"] = base::toStd(*it);
    return m;
}

// Injects nothing itself: if a request is pending, cached or fetched, it asks for a debounced
// message reload.
void ChatControllerBase::updatePermissionRequest()
{
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        return;
    if (proxy->getPendingPermissionRequest()) {
        loadMessagesDebounced();
        return;
    }
    QPointer<ChatControllerBase> self(this);
    // The pointers are passed as parameters, not captured. Parameters are copied into the
    // coroutine frame, whereas captures would live in the temporary lambda, which is gone once
    // this statement ends.
    _startDetached([](QPointer<ChatControllerBase> c, QPointer<agent::CachedAgentProxy> p) -> QCoro::Task<void> {
        try {
            const auto request = co_await p->getPendingPermissionRequestAsync();
            if (c && request)
                c->loadMessagesDebounced();
        } catch (const std::exception &) {
            // The next agent status event asks again.
        }
    }(self, proxy));
}

// Checks remembered rules before touching the message list, so a request that a rule covers is
// answered without a message being added.
QCoro::Task<void> ChatControllerBase::_tryInjectPendingPermissionRequest()
{
    QPointer<ChatControllerBase> self(this);
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    std::optional<agent::AgentPermissionRequest> request = proxy->getPendingPermissionRequest();
    if (!request) {
        try {
            request = co_await proxy->getPendingPermissionRequestAsync();
        } catch (const std::exception &) {
            co_return;
        }
        // The controller may have been destroyed during the await, and everything below uses its
        // members.
        if (!self)
            co_return;
    }
    if (!request)
        co_return;
    if (_shouldAutoApprovePermission(*request)) {
        co_await _autoApprovePermission(*request);
        co_return;
    }
    _injectPermissionMessage(*request);
    scheduleUpdateView();
}

// Same cached-then-fetched lookup as for permissions, but with no rule check: a confirm request is
// put to the user whenever one is found.
QCoro::Task<void> ChatControllerBase::_tryInjectPendingConfirmRequest()
{
    QPointer<ChatControllerBase> self(this);
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    std::optional<agent::AgentConfirmRequest> request = proxy->getPendingConfirmRequest();
    if (!request) {
        try {
            request = co_await proxy->getPendingConfirmRequestAsync();
        } catch (const std::exception &) {
            co_return;
        }
        if (!self)
            co_return;
    }
    if (!request)
        co_return;
    _injectConfirmMessage(*request);
    scheduleUpdateView();
}

// Repeated calls for one request leave a single message. The new message is appended first, then
// sorted into place, and only then are the groups rebuilt.
void ChatControllerBase::_injectPermissionMessage(const agent::AgentPermissionRequest &request)
{
    if (hasRequest(messages, ChatMessageType::permissionRequest, request.requestId))
        return;
    messages << buildPermissionMessage(request);
    _sortMessagesForGrouping();
    _regroupMessagesIfNeeded(true);
}

void ChatControllerBase::_injectConfirmMessage(const agent::AgentConfirmRequest &request)
{
    if (hasRequest(messages, ChatMessageType::confirmRequest, request.requestId))
        return;
    messages << buildConfirmMessage(request);
    _sortMessagesForGrouping();
    _regroupMessagesIfNeeded(true);
    scheduleUpdateView();
}

// True means the request may be answered without the user. Any doubt, including an exception
// during the lookup, gives false and leaves the decision to the user.
bool ChatControllerBase::_shouldAutoApprovePermission(const agent::AgentPermissionRequest &request)
{
    try {
        const QString function = request.functionName;
        const QString type = request.permissionType.value_or(QString());
        const Json args = permissionRequestArguments(request.data);
        const std::optional<QString> project = getCurrentProjectUuid();
        PermissionService &permissions = PermissionService::instance();
        // Session rules are stored under the camelCase name, the agent asks in
        // snake_case: both spellings of the one type are asked.
        const std::optional<PermissionType> normalized = normalizePermissionType(type);
        // A type that can't be normalized keeps its own spelling, so the second lookup in allows
        // is skipped.
        const QString storeName = normalized ? permissionTypeName(*normalized) : type;
        const auto allows = [&](const QString &target) {
            return permissions.checkRememberedRule(target, type, project, sessionId)
                || (storeName != type && permissions.checkRememberedRule(target, storeName, project, sessionId));
        };
        const bool shell = function == u"command_execute" || function == u"bash";
        const std::optional<QString> command = base::stringMember(args, "command");
        // The agent runs exactly what is approved here, so a line whose reach no
        // rule can see always goes to the user.
        if (shell && command && commandNeedsUserApproval(*command))
            return false;
        // Each part of a compound line needs its own matching rule. If a line splits into "git
        // status" and "rm x" and only the first is covered, the whole line goes to the user.
        if (shell && command && !command->isEmpty() && CommandSplitter::isCompound(*command)) {
            const QStringList parts = CommandSplitter::split(*command);
            // Without this check an empty list would pass the loop below untested and be approved.
            if (parts.isEmpty())
                return false;
            for (const QString &part : parts)
                if (!allows(part))
                    return false;
            return true;
        }
        // Reached by other tools and by shell commands that aren't compound. A request with no key
        // can't be matched to a rule, so it isn't approved.
        const std::optional<QString> key = permissionKeyForCheck(function, args);
        if (!key)
            return false;
        return allows(*key);
    } catch (const std::exception &e) {
        AILogger::warning(QStringLiteral("前端权限预检查失败，将交由用户手动决策"), Json{{"error", e.what()}});
        return false;
    }
}

// The request is taken by value so that the coroutine owns its copy across the await; the log line
// afterwards still reads it.
QCoro::Task<void> ChatControllerBase::_autoApprovePermission(agent::AgentPermissionRequest request)
{
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    try {
        // Approves this one request with scope once and no pattern, as the matching rule is
        // already stored.
        co_await proxy->respondToPermission(request.requestId, agent::PermissionDecision::allow,
                                            agent::PermissionApprovalScope::once, std::nullopt);
        AILogger::debug(QStringLiteral("权限请求自动放行（已匹配记住的规则）: ") + request.requestId + u' '
                        + request.functionName);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("自动放行权限请求失败"), errorText(e));
    }
}

// A set commandMode takes precedence: decision is then not read and the answer stays allow, so a
// denial must come without a mode. The result is one answer, scope and optional pattern for the
// proxy.
QCoro::Task<void> ChatControllerBase::handlePermissionDecision(QString requestId, PermissionDecision decision,
                                                               std::optional<CommandApprovalMode> commandMode,
                                                               std::optional<QString> customPattern)
{
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    agent::PermissionDecision answer = agent::PermissionDecision::allow;
    agent::PermissionApprovalScope scope = agent::PermissionApprovalScope::once;
    std::optional<QString> pattern = customPattern;
    if (commandMode) {
        switch (*commandMode) {
        case CommandApprovalMode::once: pattern.reset(); break;
        case CommandApprovalMode::rememberExact:
        case CommandApprovalMode::rememberBase:
        case CommandApprovalMode::rememberPrefix: {
            scope = agent::PermissionApprovalScope::pattern;
            // A pattern supplied by the caller wins. Otherwise the command is recovered from the
            // arguments in the matching permission message, so that message must still be in the
            // list.
            if (!pattern) {
                std::optional<QString> command;
                for (const ChatMessage &m : std::as_const(messages)) {
                    if (m.type == ChatMessageType::permissionRequest && m.metadata
                        && base::stringMember(*m.metadata, "requestId") == requestId && m.metadata->contains("args"))
                        command = base::stringMember(permissionRequestArguments((*m.metadata)["args"]), "command");
                }
                // A missing or blank command is not parsed, and the pattern stays unset.
                if (command && !command->trimmed().isEmpty())
                    pattern = CommandPermissionPatternBuilder::buildPattern(CommandParser::parse(*command), *commandMode);
            }
            break;
        }
        case CommandApprovalMode::allowAllForSession:
            scope = agent::PermissionApprovalScope::all;
            pattern.reset();
            break;
        }
    } else {
        // The defaults above already mean allow once, so each case changes only what differs. A
        // custom pattern is passed on unchanged here.
        switch (decision) {
        case PermissionDecision::deny: answer = agent::PermissionDecision::deny; break;
        case PermissionDecision::allowOnce: break;
        case PermissionDecision::allowAndRememberExact: scope = agent::PermissionApprovalScope::exact; break;
        case PermissionDecision::allowAndRememberPattern: scope = agent::PermissionApprovalScope::pattern; break;
        case PermissionDecision::allowAll: scope = agent::PermissionApprovalScope::all; break;
        }
    }
    co_await proxy->respondToPermission(requestId, answer, scope, pattern);
}

// A failed reply is logged and not rethrown, so the awaiting caller sees normal completion.
QCoro::Task<void> ChatControllerBase::handleConfirmDecision(QString requestId, QString selectedOption)
{
    QPointer<agent::CachedAgentProxy> proxy = agentProxy;
    if (!proxy)
        co_return;
    try {
        co_await proxy->respondToConfirm(requestId, selectedOption);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("确认请求决策失败"), std::nullopt, std::nullopt, Json{{"error", e.what()}});
    }
}

} // namespace tavrio
