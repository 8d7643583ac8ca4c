#include "agent/src/agent/tool/permission_manager.h"

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/agent/tool/permission_path.h"

#include "base/clock.h"

namespace agent {
namespace {

std::optional<QString> argumentValue(const AgentTool &tool, const base::Json &arguments)
{
    const auto key = tool.permissionArgKey();
    if (!key)
        return std::nullopt;
    // A value that is not text cannot name what is asked for; the call then
    // asks or is denied without one.
    return base::stringMember(arguments, key->toUtf8().constData());
}

} // namespace

ToolPermissionManager::ToolPermissionManager() = default;

ToolPermissionManager::~ToolPermissionManager() = default;

void ToolPermissionManager::configure(PermissionConfig config)
{
    _alwaysAllowedTypes.clear();
    for (const PermissionRule &rule : config.whitelist) {
        if (rule.mode == PermissionMatchMode::all)
            _alwaysAllowedTypes.insert(rule.tool);
    }
    _config = std::move(config);
}

QCoro::Task<PermissionDecision> ToolPermissionManager::checkPermission(std::shared_ptr<AgentTool> tool,
                                                                        base::Json arguments)
{
    _lastDenyReason.reset();
    if (!tool->requiresPermission())
        co_return PermissionDecision::allow;
    const QString type = tool->permissionType();
    // A value that is not text can be neither tested by the rules nor shown to
    // the user, so the call is refused with a reason the model can act on.
    if (const auto key = tool->permissionArgKey()) {
        const auto it = arguments.is_object() ? arguments.find(key->toStdString()) : arguments.end();
        if (it != arguments.end() && !it->is_null() && !it->is_string()) {
            _lastDenyReason = QStringLiteral("权限被拒绝: 工具 \"%1\" 的参数 %2 不是文本").arg(tool->name(), *key);
            co_return PermissionDecision::deny;
        }
    }
    if (_config) {
        switch (_config->evaluate(type, arguments)) {
        case PermissionVerdict::deny: {
            QString reason = QStringLiteral("权限被拒绝: 安全策略阻止了工具 \"%1\" 的执行").arg(tool->name());
            if (const auto value = argumentValue(*tool, arguments))
                reason += QStringLiteral(" (参数: ") + *value + u')';
            _lastDenyReason = reason;
            co_return PermissionDecision::deny;
        }
        case PermissionVerdict::allow:
            co_return PermissionDecision::allow;
        case PermissionVerdict::ask:
            break;
        }
    }
    if (_alwaysAllowedTypes.contains(type))
        co_return PermissionDecision::allow;
    if (!permissionRequestHandler)
        co_return PermissionDecision::deny;
    // Copy the handler: the agent may replace it while the question waits.
    const RequestHandler handler = permissionRequestHandler;
    const PermissionDecision decision = co_await handler(buildRequest(*tool, arguments));
    if (decision == PermissionDecision::allowAlways)
        _alwaysAllowedTypes.insert(type);
    co_return decision;
}

void ToolPermissionManager::addApproval(const PermissionRule &rule)
{
    _config = (_config ? *_config : PermissionConfig{}).addWhitelistRule(rule);
    if (rule.mode == PermissionMatchMode::all)
        _alwaysAllowedTypes.insert(rule.tool);
    if (onConfigChanged)
        onConfigChanged(*_config);
}

AgentPermissionRequest ToolPermissionManager::buildRequest(const AgentTool &tool, const base::Json &arguments)
{
    const QString type = tool.permissionType();
    AgentPermissionRequest request;
    request.requestId = QStringLiteral("perm_%1_%2").arg(base::Clock::current().nowMs()).arg(tool.name());
    request.type = QStringLiteral("tool_execution");
    request.description = QStringLiteral("工具 \"%1\" 请求执行权限").arg(tool.name());
    request.functionName = tool.name();
    request.permissionType = type;
    request.permissionPattern = type;
    request.permissionArgKey = tool.permissionArgKey();
    if (auto value = argumentValue(tool, arguments)) {
        // Path rules are matched on the canonical path, so the user approves that form.
        if (PermissionPath::isPathType(type))
            value = PermissionPath::canonical(*value);
        request.permissionArgValue = value;
        request.suggestedPattern = PermissionRule::derivePattern(*value, type);
    }
    request.data = base::Json{{"toolName", tool.name().toStdString()},
                              {"arguments", arguments.is_object() ? arguments : base::Json::object()},
                              {"requiresPermission", true}};
    request.createTime = base::DateTime::now(base::Clock::current());
    return request;
}

QList<PermissionRule> ToolPermissionManager::approvalRules(const AgentPermissionRequest &request,
                                                           PermissionDecision decision, PermissionApprovalScope scope,
                                                           const std::optional<QString> &customPattern)
{
    QList<PermissionRule> rules;
    if (decision == PermissionDecision::deny)
        return rules;
    PermissionRule rule;
    rule.tool = request.permissionType.value_or(request.functionName);
    rule.createTime = base::DateTime::now(base::Clock::current());
    switch (scope) {
    case PermissionApprovalScope::once:
        break;
    case PermissionApprovalScope::exact:
        rule.arg = request.permissionArgKey;
        rule.pattern = request.permissionArgValue.value_or(QString());
        rule.mode = PermissionMatchMode::exact;
        rules << rule;
        break;
    case PermissionApprovalScope::pattern:
        rule.arg = request.permissionArgKey;
        if (customPattern && !customPattern->isEmpty())
            rule.pattern = *customPattern;
        else if (request.suggestedPattern)
            rule.pattern = *request.suggestedPattern;
        else if (!request.permissionArgValue)
            rule.pattern = QStringLiteral(".*");
        else
            rule.pattern = PermissionRule::derivePattern(*request.permissionArgValue, rule.tool);
        rule.mode = PermissionMatchMode::regex;
        rules << rule;
        break;
    case PermissionApprovalScope::all:
        break;
    }
    if (scope == PermissionApprovalScope::all || decision == PermissionDecision::allowAlways) {
        PermissionRule all;
        all.tool = rule.tool;
        all.pattern = QStringLiteral("*");
        all.mode = PermissionMatchMode::all;
        all.createTime = rule.createTime;
        rules << all;
    }
    return rules;
}

} // namespace agent
