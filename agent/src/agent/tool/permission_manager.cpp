#include "agent/src/agent/tool/permission_manager.h"

#include "agent/src/agent/tool/agent_tool.h"
#include "agent/src/agent/tool/command_analysis.h"
#include "agent/src/agent/tool/permission_path.h"

#include "base/clock.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace agent {
namespace {

// git settings that make a later, harmless-looking git call run a program:
// hooks, aliases (a "!" alias is a shell line), included configuration and the
// file-system monitor.
bool changesGitHooksOrAliases(const QString &command)
{
    static const QRegularExpression git(QStringLiteral("(?:^|[\\s/])git\\s"));
    static const QRegularExpression setting(
        QStringLiteral("(?:core\\.hookspath|alias\\.|include\\.path|includeif\\.|core\\.fsmonitor)"),
        QRegularExpression::CaseInsensitiveOption);
    return git.match(command).hasMatch() && setting.match(command).hasMatch();
}

std::optional<QString> argumentValue(const AgentTool &tool, const base::Json &arguments)
{
    const auto key = tool.permissionArgKey();
    if (!key)
        return std::nullopt;
    // A value that is not text cannot name what is asked for; the call then
    // asks or is denied without one.
    return base::stringMember(arguments, key->toUtf8().constData());
}

bool isWriteType(const QString &type)
{
    return type == u"file_write" || type == u"file_patch" || type == u"file_delete" || type == u"directory_create";
}

QString forbiddenReason(const AgentTool &tool, const QString &path)
{
    return QStringLiteral("权限被拒绝: 工具 \"%1\" 不能访问密钥目录 (参数: %2)").arg(tool.name(), path);
}

} // namespace

// One question the rules answer for a call: the call itself, a redirection's
// file, a read of a path outside the working folder.
struct ToolPermissionManager::Check
{
    QString type;
    base::Json arguments;
    // Rules may deny but never allow: a write into .git, a file with other names.
    bool mustAsk = false;
    // The call's own check, asked with the tool's request; the others ask about their path.
    bool main = false;
    QString path;
};

QList<ToolPermissionManager::Check> ToolPermissionManager::checksOf(const AgentTool &tool, const base::Json &arguments,
                                                                    std::optional<QString> &denial) const
{
    QList<Check> checks;
    const QString type = tool.permissionType();
    const auto pathCheck = [&](const QString &checkType, const QString &path, bool write) -> std::optional<Check> {
        const QString canonical = PermissionPath::canonical(path);
        if (ToolPathScope::isForbidden(canonical)) {
            denial = forbiddenReason(tool, path);
            return std::nullopt;
        }
        Check check{checkType, base::Json{{"path", canonical.toStdString()}}, false, false, canonical};
        check.mustAsk = ToolPathScope::hasOtherNames(canonical) || (write && ToolPathScope::isInGitFolder(canonical));
        return check;
    };
    if (tool.requiresPermission()) {
        Check main{type, arguments, false, true, QString()};
        const auto key = tool.permissionArgKey();
        const auto value = key ? base::stringMember(arguments, key->toUtf8().constData()) : std::nullopt;
        if (PermissionPath::isPathType(type) && value && !value->isEmpty()) {
            const auto check = pathCheck(type, *value, isWriteType(type));
            if (!check)
                return {};
            main.mustAsk = check->mustAsk;
        }
        if (type == u"command_execute" && value && !value->isEmpty()) {
            const QString folder = base::stringMember(arguments, "workingDirectory").value_or(QString());
            const CommandAnalysis analysis = CommandAnalysis::of(*value, folder);
            bool holdsKeys = false;
            for (const QString &mentioned : analysis.mentionedPaths) {
                const QString physical = PermissionPath::canonical(mentioned);
                const QString written = PermissionPath::canonical(QDir::cleanPath(mentioned));
                if (ToolPathScope::isForbidden(physical) || ToolPathScope::isForbidden(written)) {
                    denial = forbiddenReason(tool, mentioned);
                    return {};
                }
                holdsKeys = holdsKeys || ToolPathScope::holdsKeysFolder(physical)
                            || ToolPathScope::holdsKeysFolder(written);
            }
            // Whatever rule matches, a line that names the repository's own
            // folder or changes git's hooks or aliases runs code the next git
            // call would run: it asks every time.
            for (const QString &mentioned : analysis.mentionedPaths)
                if (ToolPathScope::isInGitFolder(PermissionPath::canonical(mentioned)))
                    main.mustAsk = true;
            for (const QString &command : analysis.commands)
                if (changesGitHooksOrAliases(command))
                    main.mustAsk = true;
            checks << main;
            // A folder holding the keys may be read whole: only the user, asked
            // about the keys folder by name, lets that, whatever rule matches.
            if (holdsKeys) {
                const QString keys = ToolPathScope::keysFolder();
                checks << Check{QStringLiteral("file_read"), base::Json{{"path", keys.toStdString()}}, true, false,
                                keys};
            }
            for (const CommandFileAccess &file : analysis.files) {
                const auto check = pathCheck(file.write ? QStringLiteral("file_write") : QStringLiteral("file_read"),
                                             file.path, file.write);
                if (!check)
                    return {};
                checks << *check;
            }
        } else {
            checks << main;
        }
    }
    for (const QString &path : tool.readPaths(arguments)) {
        const QString canonical = PermissionPath::canonical(path);
        if (ToolPathScope::isForbidden(canonical)) {
            denial = forbiddenReason(tool, path);
            return {};
        }
        if (_scope.covers(canonical))
            continue;
        if (const auto check = pathCheck(QStringLiteral("file_read"), path, false))
            checks << *check;
    }
    return checks;
}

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
    std::optional<QString> denial;
    const QList<Check> checks = checksOf(*tool, arguments, denial);
    if (denial) {
        _lastDenyReason = denial;
        co_return PermissionDecision::deny;
    }
    QList<Check> questions;
    for (const Check &check : checks) {
        PermissionVerdict verdict = _config ? _config->evaluate(check.type, check.arguments) : PermissionVerdict::ask;
        if (check.mustAsk && verdict == PermissionVerdict::allow)
            verdict = PermissionVerdict::unknown;
        switch (verdict) {
        case PermissionVerdict::deny: {
            QString reason = QStringLiteral("权限被拒绝: 安全策略阻止了工具 \"%1\" 的执行").arg(tool->name());
            if (!check.main)
                reason += QStringLiteral(" (参数: ") + check.path + u')';
            else if (const auto value = argumentValue(*tool, arguments))
                reason += QStringLiteral(" (参数: ") + *value + u')';
            _lastDenyReason = reason;
            co_return PermissionDecision::deny;
        }
        case PermissionVerdict::allow: break;
        case PermissionVerdict::ask:
            if (!check.mustAsk
                && (_alwaysAllowedTypes.contains(check.type) || _sessionAllowedTypes.contains(check.type)))
                break;
            questions << check;
            break;
        case PermissionVerdict::unknown: questions << check; break;
        }
    }
    if (questions.isEmpty())
        co_return PermissionDecision::allow;
    if (!permissionRequestHandler)
        co_return PermissionDecision::deny;
    PermissionDecision answer = PermissionDecision::allow;
    for (const Check &check : questions) {
        // Copy the handler: the agent may replace it while the question waits.
        const RequestHandler handler = permissionRequestHandler;
        AgentPermissionRequest request = buildRequest(*tool, arguments);
        if (!check.main) {
            request.permissionType = check.type;
            request.permissionPattern = check.type;
            request.permissionArgKey = QStringLiteral("path");
            request.permissionArgValue = check.path;
            request.suggestedPattern = PermissionRule::derivePattern(check.path, check.type);
        }
        answer = co_await handler(std::move(request));
        if (answer == PermissionDecision::deny)
            co_return answer;
        if (answer == PermissionDecision::allowAlways)
            _alwaysAllowedTypes.insert(check.type);
    }
    co_return answer;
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
    // The random part keeps two questions of one millisecond apart in the agent's pending map.
    request.requestId = QStringLiteral("perm_%1_%2_%3")
                            .arg(base::Clock::current().nowMs())
                            .arg(tool.name())
                            .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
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
    case PermissionApprovalScope::once: break;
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
    case PermissionApprovalScope::all: break;
    }
    if (decision == PermissionDecision::allowAlways) {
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
