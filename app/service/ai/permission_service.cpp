#include "app/service/ai/permission_service.h"
#include "base/app_context.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/function_args.h"
#include "app/service/ai/permission_texts.h"

#include "agent/src/agent/tool/command_analysis.h"
#include "agent/src/agent/tool/permission_path.h"
#include "agent/src/agent/tool/tool_path_scope.h"

#include "base/reset_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

namespace tavrio {

namespace {

std::unique_ptr<PermissionService> &slot()
{
    static std::unique_ptr<PermissionService> s;
    return s;
}

} // namespace

// ---- the service

PermissionService &PermissionService::instance()
{
    base::AppContext::checkLookup("PermissionService");
    if (!slot()) {
        slot().reset(new PermissionService());
        FunctionExecutor::setChecker(slot().get());
        ChatServiceImpl::setDefaultPendingRequests(slot().get());
        [[maybe_unused]] static const bool registered = base::registerReset(&PermissionService::resetForTesting);
    }
    return *slot();
}

void PermissionService::resetForTesting()
{
    if (slot()) {
        FunctionExecutor::setChecker(nullptr);
        ChatServiceImpl::setDefaultPendingRequests(nullptr);
    }
    slot().reset();
}

PermissionService::PermissionService() = default;

PermissionService::~PermissionService()
{
    *_alive = false;
}

std::shared_ptr<PermissionRequest> PermissionService::_createDeniedRequest(
    const base::Json &arguments, const QString &functionName, const ToolPermission &permission, const QString &reason,
    const QString &sessionId, std::optional<QString> projectUuid)
{
    auto request = std::make_shared<PermissionRequest>(
        PermissionRequest::generateId(), functionName, arguments, permission.type(),
        permission.description(functionName, arguments), std::move(projectUuid), sessionId);
    request->deny(reason);
    return request;
}

QCoro::Task<std::shared_ptr<PermissionRequest>> PermissionService::checkPermission(base::Json arguments,
                                                                                   QString functionName,
                                                                                   std::optional<QString> projectUuid,
                                                                                   QString sessionId)
{
    const auto permission = ChatFunctions::permissionOf(functionName);
    if (!permission)
        co_return std::shared_ptr<PermissionRequest>();
    const std::optional<PermissionType> type = permission->type();
    const QString key = permission->key(functionName, arguments);
    AILogger::debug(QStringLiteral("检查权限"));

    // What no rule may allow: the keys folder is never reached; a write into
    // .git (a hook runs on the next commit) and a file with other names always ask.
    bool mustAsk = false;
    QList<agent::CommandFileAccess> files;
    if (PermissionRules::isPathType(*type) && QDir::isAbsolutePath(key)) {
        if (agent::ToolPathScope::isForbidden(key))
            co_return _createDeniedRequest(arguments, functionName, *permission, permission_texts::keysFolderRefused,
                                           sessionId, projectUuid);
        mustAsk = agent::ToolPathScope::hasOtherNames(key)
                  || (permission->writes() && agent::ToolPathScope::isInGitFolder(key));
    }
    if (*type == PermissionType::bashCommand && key != functionName) {
        const auto workingDir = textArg(arguments, "workingDir");
        const agent::CommandAnalysis analysis = agent::CommandAnalysis::of(key, workingDir.value_or(QString()));
        for (const QString &path : analysis.mentionedPaths) {
            const QString physical = agent::PermissionPath::canonical(path);
            const QString written = PermissionRules::resolveAbsolutePath(QDir::cleanPath(path));
            if (agent::ToolPathScope::isForbidden(physical) || agent::ToolPathScope::isForbidden(written))
                co_return _createDeniedRequest(arguments, functionName, *permission,
                                               permission_texts::keysFolderRefused, sessionId, projectUuid);
            // A folder holding the keys can be read whole: no remembered rule lets that.
            mustAsk = mustAsk || agent::ToolPathScope::holdsKeysFolder(physical)
                      || agent::ToolPathScope::holdsKeysFolder(written);
        }
        files = analysis.files;
    }

    auto alive = _alive;
    _store.resetExactCommandApproval();
    const auto decided = co_await _store.decide(*type, key, projectUuid, sessionId);
    if (!*alive)
        co_return std::shared_ptr<PermissionRequest>();
    if (decided && !decided->allowed)
        co_return _createDeniedRequest(arguments, functionName, *permission, decided->reason, sessionId,
                                       decided->withProject ? projectUuid : std::nullopt);
    bool allowed = decided && !mustAsk;
    // A redirection opens a file: it needs the same allowance as writing or reading it.
    if (allowed && !_store.exactCommandApproved()) {
        for (const agent::CommandFileAccess &file : files) {
            const QString path = PermissionRules::resolveAbsolutePath(file.path);
            const PermissionType fileType = file.write ? PermissionType::fileWrite : PermissionType::fileRead;
            const auto answer = co_await _store.decide(fileType, path, projectUuid, sessionId);
            if (!*alive)
                co_return std::shared_ptr<PermissionRequest>();
            if (answer && !answer->allowed)
                co_return _createDeniedRequest(arguments, functionName, *permission, answer->reason, sessionId,
                                               answer->withProject ? projectUuid : std::nullopt);
            if (!answer || agent::ToolPathScope::hasOtherNames(path)
                || (file.write && agent::ToolPathScope::isInGitFolder(path)))
                allowed = false;
        }
    }
    if (allowed)
        co_return std::shared_ptr<PermissionRequest>();

    AILogger::debug(QStringLiteral("需要用户授权"));
    auto request = std::make_shared<PermissionRequest>(PermissionRequest::generateId(), functionName, arguments, *type,
                                                       permission->description(functionName, arguments), projectUuid,
                                                       sessionId);
    _pending.append(request);
    std::weak_ptr<bool> weak = _alive;
    QTimer::singleShot(0, QCoreApplication::instance(), [this, weak, request] {
        if (weak.expired())
            return;
        const auto listeners = _listeners;
        for (const auto &listener : listeners)
            listener(request);
    });
    co_return request;
}

void PermissionService::denyPermission(const QString &requestId)
{
    for (int i = 0; i < _pending.size(); ++i) {
        if (_pending[i]->id == requestId) {
            _pending[i]->deny();
            _pending.removeAt(i);
            return;
        }
    }
    AILogger::error(QStringLiteral("权限请求不存在"), std::nullopt, std::nullopt,
                    base::Json{{"requestId", base::toStd(requestId)}});
}

void PermissionService::cancelSessionPendingRequests(const QString &sessionId)
{
    QList<std::shared_ptr<PermissionRequest>> kept;
    for (const auto &request : _pending) {
        if (request->sessionId == sessionId && request->status == PermissionRequestStatus::pending)
            request->deny(permission_texts::stoppedByUser);
        else
            kept.append(request);
    }
    _pending = kept;
}

// ---- approvals and remembered rules

namespace {
bool isNoteTaskDoc(PermissionType t)
{
    switch (t) {
    case PermissionType::noteRead:
    case PermissionType::noteWrite:
    case PermissionType::noteDelete:
    case PermissionType::taskRead:
    case PermissionType::taskWrite:
    case PermissionType::taskDelete:
    case PermissionType::docRead:
    case PermissionType::docWrite:
    case PermissionType::docDelete: return true;
    default: return false;
    }
}
} // namespace

QCoro::Task<void> PermissionService::approvePermission(QString requestId, ApprovalMode mode,
                                                       std::optional<CommandApprovalMode> commandMode,
                                                       std::optional<QString> pattern)
{
    std::shared_ptr<PermissionRequest> request;
    for (const auto &r : _pending)
        if (r->id == requestId)
            request = r;
    if (!request) {
        AILogger::error(QStringLiteral("权限请求不存在"), std::nullopt, std::nullopt,
                        base::Json{{"requestId", base::toStd(requestId)}});
        co_return;
    }
    const QString name = request->functionName;
    const base::Json args = request->args;
    // Looked up again: a tool no longer registered remembers by its type's defaults.
    const ToolPermission permission = ChatFunctions::permissionOf(name).value_or(
        ToolPermission(request->permissionType));
    std::optional<QString> rule;
    bool remember = false;
    PermissionDecision decision = PermissionDecision::allowOnce;
    auto decisionOf = [](ApprovalMode m) {
        switch (m) {
        case ApprovalMode::once: return PermissionDecision::allowOnce;
        case ApprovalMode::rememberPath: return PermissionDecision::allowAndRememberExact;
        case ApprovalMode::rememberFolder: return PermissionDecision::allowAndRememberPattern;
        case ApprovalMode::allowAllForSession: return PermissionDecision::allowAll;
        }
        return PermissionDecision::allowOnce;
    };
    try {
        if (permission.isShell() && commandMode) {
            bool done = false;
            const QString command = textArg(args, "command").value_or(QString());
            if (!command.trimmed().isEmpty()) {
                try {
                    rule = CommandPermissionPatternBuilder::buildPattern(CommandParser::parse(command), *commandMode);
                    remember = *commandMode != CommandApprovalMode::once;
                    static const ApprovalMode effective[] = {ApprovalMode::once, ApprovalMode::rememberPath,
                                                             ApprovalMode::rememberFolder, ApprovalMode::rememberFolder,
                                                             ApprovalMode::allowAllForSession};
                    decision = decisionOf(effective[int(*commandMode)]);
                    done = true;
                } catch (const std::exception &e) {
                    AILogger::error(QStringLiteral("解析命令失败，使用默认模式"), QString::fromUtf8(e.what()));
                }
            }
            if (!done) {
                rule = pattern ? *pattern : permission.folderPattern(name, args);
                remember = mode != ApprovalMode::once;
                decision = decisionOf(mode);
            }
        } else {
            decision = decisionOf(mode);
            switch (mode) {
            case ApprovalMode::once: break;
            case ApprovalMode::rememberPath:
                rule = isNoteTaskDoc(request->permissionType)
                           ? permission.titlePattern(name, args)
                           : PermissionRules::exactPattern(permission.key(name, args));
                remember = true;
                break;
            case ApprovalMode::rememberFolder:
                rule = pattern ? *pattern : permission.folderPattern(name, args);
                remember = true;
                break;
            case ApprovalMode::allowAllForSession:
                rule = QStringLiteral(".*");
                remember = true;
                break;
            }
        }
    } catch (const std::exception &e) {
        // Arguments the check already read; a failure here still lets the call run once.
        AILogger::error(QStringLiteral("解析命令失败，使用默认模式"), QString::fromUtf8(e.what()));
        remember = false;
    }
    request->approve(decision, rule);
    // The label says "this session": another session, or this one after a
    // restart, asks again. Nothing is written to the project or the space.
    if (decision == PermissionDecision::allowAll) {
        _store.grantForSession(request->sessionId.value_or(QString()), request->permissionType);
        remember = false;
    }
    if (remember && rule && !rule->isEmpty()) {
        if (request->projectUuid && !request->projectUuid->isEmpty()) {
            auto alive = _alive;
            co_await _store.addProjectPermissionRule(*request->projectUuid, request->permissionType, *rule,
                                                     request->description);
            if (!*alive)
                co_return;
        } else {
            _store.addGlobalPermissionRule(request->permissionType, *rule, request->description);
        }
    }
    _pending.removeAll(request);
}

bool PermissionService::checkRememberedRule(const QString &value, const QString &typeCode,
                                            const std::optional<QString> &projectUuid, const QString &sessionId)
{
    return _store.checkRememberedRule(value, typeCode, projectUuid, sessionId);
}

int PermissionService::getRememberedRuleCount(const QString &typeCode, const QString &sessionId)
{
    return _store.getRememberedRuleCount(typeCode, sessionId);
}

} // namespace tavrio
