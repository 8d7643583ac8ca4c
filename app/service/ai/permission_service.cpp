#include "app/service/ai/permission_service.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/chat_functions.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/function_args.h"
#include "app/service/ai/permission_texts.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/project/project_service.h"
#include "app/utils/space_util.h"

#include "agent/src/agent/tool/command_analysis.h"
#include "agent/src/agent/tool/tool_path_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>

#include <stdexcept>

namespace tavrio {

namespace {

std::unique_ptr<PermissionService> &slot()
{
    static std::unique_ptr<PermissionService> s;
    return s;
}

const QString kEmployeePrefix = QStringLiteral("employee_permission_");
const QString kGlobalPrefix = QStringLiteral("global_permission_");
const QString kSessionPrefix = QStringLiteral("session_permission_");


std::optional<QString> readText(const QString &key)
{
    const QVariant value = ConfigServiceImpl::instance().readValue(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        throw std::invalid_argument("配置值不是文本");
    return value.toString();
}

} // namespace

// ---- the service

PermissionService &PermissionService::instance()
{
    if (!slot()) {
        slot().reset(new PermissionService());
        FunctionExecutor::setChecker(slot().get());
        ChatServiceImpl::setDefaultPendingRequests(slot().get());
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

PermissionService::PermissionService()
{
    _projectSource = [](QString projectUuid) {
        return ProjectService::forSpace(SpaceUtil::getCurrentSpaceId()).queryPermissions(projectUuid);
    };
    _projectWriter = [](ZoltProjectPermission record) {
        return ProjectService::forSpace(SpaceUtil::getCurrentSpaceId()).updatePermission(std::move(record));
    };
    // Rules revoked or edited in the settings must stop deciding at once.
    _watchContext = new QObject();
    ConfigServiceImpl::instance().watchConfig(_watchContext,
                                              [this](const ConfigChangeEvent &e) { _onConfigChanged(e.key); });
}

PermissionService::~PermissionService()
{
    *_alive = false;
    delete _watchContext;
}

void PermissionService::_onConfigChanged(const QString &key)
{
    if (key.startsWith(kGlobalPrefix)) {
        _globalConfigs.clear();
    } else if (key.startsWith(kSessionPrefix)) {
        _sessionRules.clear();
    }
}


std::optional<bool> PermissionService::_checkEmployeePermission(const QString &id, PermissionType type,
                                                                const QString &key)
{
    const QString code = permissionTypeToCode(type);
    try {
        const auto text = readText(kEmployeePrefix + id + u'_' + code);
        if (!text || text->isEmpty())
            return std::nullopt;
        const base::Json json = base::parseJson(*text);
        if (!json.is_object())
            throw std::invalid_argument("不是对象");
        if (!json.contains("enabled") || json["enabled"] != true)
            return std::nullopt;
        if (!json.contains("rules") || json["rules"].is_null() || json["rules"].empty())
            return true;
        if (!json["rules"].is_array())
            throw std::invalid_argument("rules 不是列表");
        QList<PermissionRules::Rule> rules;
        for (const auto &r : json["rules"]) {
            const StoredPermissionRule rule = StoredPermissionRule::fromJson(r);
            if (!rule.pattern.isEmpty() && QRegularExpression(rule.pattern).isValid())
                rules.append({rule.pattern, rule.isAllowed});
        }
        const auto decision = PermissionRules::decide(rules, type, key, &_exactCommandApproved);
        if (decision)
            AILogger::debug(QStringLiteral("员工权限规则匹配 ") + id + u' ' + code);
        return decision;
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("检查员工权限失败"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

QCoro::Task<std::optional<bool>> PermissionService::_checkProjectPermission(QString projectUuid, PermissionType type,
                                                                            QString key)
{
    const auto code = permissionCategoryCode(type);
    if (!code)
        co_return std::nullopt;
    auto alive = _alive;
    try {
        if (!_projectConfigs.contains(projectUuid)) {
            AILogger::debug(QStringLiteral("加载项目权限"));
            QList<ZoltProjectPermission> records;
            try {
                records = co_await _projectSource(projectUuid);
            } catch (const std::exception &e) {
                if (*alive)
                    AILogger::error(QStringLiteral("获取项目权限配置失败"), QString::fromUtf8(e.what()));
                co_return std::nullopt;
            }
            if (!*alive)
                co_return std::nullopt;
            QHash<QString, base::Json> entry;
            for (const ZoltProjectPermission &record : records) {
                const QString text = record.permissionConfig.value_or(QString());
                if (text.isEmpty())
                    continue;
                const auto json = base::tryParseJson(text);
                if (!json || !json->is_object()) {
                    AILogger::error(QStringLiteral("解析项目权限配置失败"), std::nullopt, std::nullopt,
                                    base::Json{{"projectUuid", base::toStd(projectUuid)},
                                               {"permissionType", base::toStd(record.permissionType.value_or(""))},
                                               {"permissionConfig", base::toStd(text)}});
                    continue;
                }
                entry.insert(record.permissionType.value_or(QString()), *json);
            }
            _projectConfigs.insert(projectUuid, entry);
            AILogger::debug(QStringLiteral("项目权限已加载到缓存"));
        }
        const auto &entry = _projectConfigs[projectUuid];
        if (!entry.contains(*code)) {
            AILogger::debug(QStringLiteral("项目权限配置不存在"));
            co_return std::nullopt;
        }
        ProjectPermissionConfig config;
        try {
            config = ProjectPermissionConfig::fromJson(entry[*code]);
        } catch (const std::exception &e) {
            AILogger::error(QStringLiteral("获取项目权限配置失败"), QString::fromUtf8(e.what()));
            co_return std::nullopt;
        }
        if (!config.enabled) {
            if (type == PermissionType::bashCommand) {
                AILogger::debug(QStringLiteral("bash 权限未启用，需要用户授权"));
                co_return std::nullopt;
            }
            AILogger::debug(QStringLiteral("项目权限未启用，默认拒绝"));
            co_return false;
        }
        QList<PermissionRules::Rule> rules;
        for (const auto &r : config.rules)
            rules.append({r.pattern, r.isAllowed});
        const auto decision = PermissionRules::decide(rules, type, key, &_exactCommandApproved);
        if (!decision)
            AILogger::debug(QStringLiteral("没有匹配的项目权限规则"));
        co_return decision;
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("检查项目权限失败"), QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
}

std::optional<GlobalPermissionConfig> PermissionService::_getGlobalPermissionConfig(const QString &code)
{
    const QString space = SpaceUtil::getCurrentSpaceId();
    const auto cached = _globalConfigs.value(space);
    if (cached.contains(code))
        return cached.value(code);
    try {
        const auto text = readText(kGlobalPrefix + space + u'_' + code);
        if (!text || text->isEmpty())
            return std::nullopt;
        GlobalPermissionConfig config = GlobalPermissionConfig::fromJson(base::parseJson(*text));
        _globalConfigs[space].insert(code, config);
        AILogger::debug(QStringLiteral("全局权限配置已加载"));
        return config;
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("获取全局权限配置失败"), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<bool> PermissionService::_checkGlobalPermission(PermissionType type, const QString &key)
{
    const auto code = permissionCategoryCode(type);
    if (!code)
        return std::nullopt;
    const auto config = _getGlobalPermissionConfig(*code);
    if (!config) {
        AILogger::debug(QStringLiteral("全局权限配置不存在"));
        return std::nullopt;
    }
    if (!config->enabled) {
        AILogger::debug(QStringLiteral("全局权限未启用"));
        return std::nullopt;
    }
    AILogger::debug(QStringLiteral("检查全局权限规则"));
    QList<PermissionRules::Rule> rules;
    for (const auto &r : config->rules)
        rules.append({r.pattern, r.isAllowed});
    const auto decision = PermissionRules::decide(rules, type, key, &_exactCommandApproved);
    if (!decision)
        AILogger::debug(QStringLiteral("没有匹配的全局权限规则"));
    return decision;
}

QList<PermissionRule> PermissionService::_loadSessionPermissionRulesFromConfig(const QString &sessionId)
{
    QList<PermissionRule> rules;
    std::optional<QString> text;
    try {
        text = readText(kSessionPrefix + SpaceUtil::getCurrentSpaceId() + u'_' + sessionId);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("加载session权限规则失败"), QString::fromUtf8(e.what()), std::nullopt,
                        base::Json{{"sessionId", base::toStd(sessionId)}});
        return rules;
    }
    if (!text || text->isEmpty())
        return rules;
    const auto json = base::tryParseJson(*text);
    if (!json || !json->is_array()) {
        AILogger::error(QStringLiteral("解析会话权限规则JSON失败"), std::nullopt, std::nullopt,
                        base::Json{{"configData", base::toStd(*text)}});
        return rules;
    }
    for (const auto &element : *json) {
        if (!element.is_object())
            continue;
        try {
            rules.append(PermissionRule::fromJson(element));
        } catch (const std::exception &e) {
            AILogger::error(QStringLiteral("解析权限规则失败"), QString::fromUtf8(e.what()), std::nullopt,
                            base::Json{{"ruleData", element}});
        }
    }
    return rules;
}

std::optional<bool> PermissionService::_checkSessionPermission(const QString &sessionId, PermissionType type,
                                                               const QString &key)
{
    if (_sessionRules.value(sessionId).isEmpty()) {
        QList<PermissionRule> entry;
        for (const PermissionRule &rule : _loadSessionPermissionRulesFromConfig(sessionId)) {
            const auto same = std::find_if(entry.begin(), entry.end(),
                                           [&rule](const PermissionRule &r) { return r.pattern == rule.pattern; });
            if (same != entry.end())
                *same = rule;
            else
                entry.append(rule);
        }
        if (!entry.isEmpty())
            _sessionRules.insert(sessionId, entry);
    }
    QList<PermissionRules::Rule> rules;
    for (const PermissionRule &r : _sessionRules.value(sessionId))
        if (r.permissionType == type)
            rules.append({r.pattern, r.isAllowed});
    // "Allow all for this session" lives here only, never in a stored configuration.
    if (_sessionGrants.value(sessionId).contains(int(type)))
        rules.append({QStringLiteral(".*"), true});
    return PermissionRules::decide(rules, type, key, &_exactCommandApproved);
}

std::shared_ptr<PermissionRequest> PermissionService::_createDeniedRequest(const base::Json &arguments,
                                                                           const QString &functionName,
                                                                           const ToolPermission &permission,
                                                                           const QString &reason,
                                                                           const QString &sessionId,
                                                                           std::optional<QString> projectUuid)
{
    auto request = std::make_shared<PermissionRequest>(PermissionRequest::generateId(), functionName, arguments,
                                                       permission.type(),
                                                       permission.description(functionName, arguments),
                                                       std::move(projectUuid), sessionId);
    request->deny(reason);
    return request;
}

QCoro::Task<std::optional<PermissionService::StoreAnswer>>
PermissionService::_decideByStores(PermissionType type, QString key, std::optional<QString> projectUuid,
                                   QString sessionId)
{
    auto decided = _checkEmployeePermission(sessionId, type, key);
    if (decided) {
        AILogger::debug(*decided ? QStringLiteral("员工权限已授予") : QStringLiteral("员工权限已拒绝"));
        co_return StoreAnswer{*decided, permission_texts::employeeRefused, true};
    }
    if (projectUuid && !projectUuid->isEmpty()) {
        auto alive = _alive;
        decided = co_await _checkProjectPermission(*projectUuid, type, key);
        if (!*alive)
            co_return std::nullopt;
        if (decided) {
            AILogger::debug(*decided ? QStringLiteral("项目权限已授予") : QStringLiteral("项目权限已拒绝"));
            co_return StoreAnswer{*decided, permission_texts::projectRefused, true};
        }
    }
    decided = _checkGlobalPermission(type, key);
    if (decided) {
        AILogger::debug(*decided ? QStringLiteral("全局权限已授予") : QStringLiteral("全局权限已拒绝"));
        co_return StoreAnswer{*decided, permission_texts::globalRefused, true};
    }
    decided = _checkSessionPermission(sessionId, type, key);
    if (decided) {
        AILogger::debug(*decided ? QStringLiteral("会话权限已授予") : QStringLiteral("会话权限已拒绝"));
        co_return StoreAnswer{*decided, permission_texts::sessionRefused, false};
    }
    co_return std::nullopt;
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
            if (agent::ToolPathScope::isForbidden(PermissionRules::resolveAbsolutePath(path)))
                co_return _createDeniedRequest(arguments, functionName, *permission, permission_texts::keysFolderRefused,
                                               sessionId, projectUuid);
        }
        files = analysis.files;
    }

    auto alive = _alive;
    _exactCommandApproved = false;
    const auto decided = co_await _decideByStores(*type, key, projectUuid, sessionId);
    if (!*alive)
        co_return std::shared_ptr<PermissionRequest>();
    if (decided && !decided->allowed)
        co_return _createDeniedRequest(arguments, functionName, *permission, decided->reason, sessionId,
                                       decided->withProject ? projectUuid : std::nullopt);
    bool allowed = decided && !mustAsk;
    // A redirection opens a file: it needs the same allowance as writing or reading it.
    if (allowed && !_exactCommandApproved) {
        for (const agent::CommandFileAccess &file : files) {
            const QString path = PermissionRules::resolveAbsolutePath(file.path);
            const PermissionType fileType = file.write ? PermissionType::fileWrite : PermissionType::fileRead;
            const auto answer = co_await _decideByStores(fileType, path, projectUuid, sessionId);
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
                                                       permission->description(functionName, arguments),
                                                       projectUuid, sessionId);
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
    const ToolPermission permission = ChatFunctions::permissionOf(name).value_or(ToolPermission(request->permissionType));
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
        _sessionGrants[request->sessionId.value_or(QString())].insert(int(request->permissionType));
        remember = false;
    }
    if (remember && rule && !rule->isEmpty()) {
        if (request->projectUuid && !request->projectUuid->isEmpty()) {
            auto alive = _alive;
            co_await _addProjectPermissionRule(*request->projectUuid, request->permissionType, *rule,
                                               request->description);
            if (!*alive)
                co_return;
        } else {
            _addGlobalPermissionRule(request->permissionType, *rule, request->description);
        }
    }
    _pending.removeAll(request);
}

void PermissionService::_addGlobalPermissionRule(PermissionType type, const QString &pattern,
                                                 const QString &description)
{
    const auto code = permissionCategoryCode(type);
    if (!code) {
        AILogger::error(QStringLiteral("无法映射权限类型"), std::nullopt, std::nullopt,
                        base::Json{{"permissionType", base::toStd(permissionTypeName(type))}});
        return;
    }
    try {
        GlobalPermissionConfig config = _getGlobalPermissionConfig(*code).value_or(GlobalPermissionConfig{true, {}});
        for (const auto &r : config.rules) {
            if (r.pattern == pattern) {
                AILogger::debug(QStringLiteral("全局权限规则已存在，跳过添加"));
                return;
            }
        }
        config.enabled = true;
        config.rules.append({pattern, description, true});
        const QString space = SpaceUtil::getCurrentSpaceId();
        ConfigServiceImpl::instance().writeConfig(kGlobalPrefix + space + u'_' + *code,
                                                  base::jsonToString(config.toJson()));
        _globalConfigs[space].insert(*code, config);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("添加全局权限规则失败"), QString::fromUtf8(e.what()));
    }
}

QCoro::Task<void> PermissionService::_addProjectPermissionRule(QString projectUuid, PermissionType type,
                                                               QString pattern, QString description)
{
    const auto code = permissionCategoryCode(type);
    if (!code) {
        AILogger::error(QStringLiteral("无法映射权限类型"), std::nullopt, std::nullopt,
                        base::Json{{"permissionType", base::toStd(permissionTypeName(type))}});
        co_return;
    }
    auto alive = _alive;
    try {
        const QList<ZoltProjectPermission> records = co_await _projectSource(projectUuid);
        if (!*alive)
            co_return;
        std::optional<ZoltProjectPermission> record;
        for (const auto &r : records) {
            if (r.permissionType == *code) {
                record = r;
                break;
            }
        }
        if (!record) {
            record.emplace();
            record->projectUuid = projectUuid;
            record->permissionType = *code;
        }
        ProjectPermissionConfig config{true, base::Json::object(), {}};
        const QString text = record->permissionConfig.value_or(QString());
        if (!text.isEmpty()) {
            try {
                config = ProjectPermissionConfig::fromJson(base::parseJson(text));
            } catch (const std::exception &e) {
                AILogger::error(QStringLiteral("解析权限配置失败，创建新配置"), QString::fromUtf8(e.what()));
                config = ProjectPermissionConfig{true, base::Json::object(), {}};
            }
        }
        for (const auto &r : config.rules) {
            if (r.pattern == pattern) {
                AILogger::debug(QStringLiteral("权限规则已存在，跳过添加"));
                co_return;
            }
        }
        config.rules.append({pattern, description, true});
        record->permissionConfig = base::jsonToString(config.toJson());
        co_await _projectWriter(*record);
        if (!*alive)
            co_return;
        _projectConfigs[projectUuid].insert(*code, config.toJson());
    } catch (const std::exception &e) {
        if (*alive)
            AILogger::error(QStringLiteral("添加项目权限规则失败"), QString::fromUtf8(e.what()));
    }
}

bool PermissionService::checkRememberedRule(const QString &value, const QString &typeCode,
                                            const std::optional<QString> &projectUuid, const QString &sessionId)
{
    if (_sessionRules.value(sessionId).isEmpty()) {
        QList<PermissionRule> entry;
        for (const PermissionRule &rule : _loadSessionPermissionRulesFromConfig(sessionId)) {
            entry.erase(std::remove_if(entry.begin(), entry.end(),
                                       [&rule](const PermissionRule &r) { return r.pattern == rule.pattern; }),
                        entry.end());
            entry.append(rule);
        }
        if (!entry.isEmpty())
            _sessionRules.insert(sessionId, entry);
    }
    // Remembered allowing patterns, matched as the check matches them.
    const auto allowedBy = [&value, &typeCode](const QStringList &patterns) {
        const bool command = typeCode == u"command_execute" || typeCode == u"bashCommand";
        QList<PermissionRules::Rule> rules;
        for (const QString &p : patterns)
            rules.append({p, true});
        static const QStringList pathCodes = {"file_read", "file_write", "file_delete", "file_patch",
                                              "directory_create", "fileRead", "fileWrite", "fileDelete",
                                              "filePatch", "directoryList", "directoryCreate"};
        const PermissionType as = command                       ? PermissionType::bashCommand
                                  : pathCodes.contains(typeCode) ? PermissionType::fileRead
                                                                 : PermissionType::other;
        return PermissionRules::decide(rules, as, value).value_or(false);
    };
    QStringList sessionPatterns;
    for (const PermissionRule &r : _sessionRules.value(sessionId))
        if (permissionTypeName(r.permissionType) == typeCode && r.isAllowed)
            sessionPatterns << r.pattern;
    for (const int granted : _sessionGrants.value(sessionId)) {
        const auto type = PermissionType(granted);
        if (permissionTypeName(type) == typeCode || permissionCategoryCode(type) == typeCode)
            sessionPatterns << QStringLiteral(".*");
    }
    if (allowedBy(sessionPatterns))
        return true;
    if (projectUuid && !projectUuid->isEmpty() && _projectConfigs.value(*projectUuid).contains(typeCode)) {
        const base::Json entry = _projectConfigs.value(*projectUuid).value(typeCode);
        if (entry.contains("enabled") && entry["enabled"] == true && entry.contains("rules")
            && entry["rules"].is_array()) {
            for (const auto &r : entry["rules"]) {
                if (!r.is_object())
                    continue;
                const QString p = r.contains("pattern") && r["pattern"].is_string()
                    ? base::fromStd(r["pattern"].get<std::string>())
                    : QString();
                const bool allowed = !r.contains("isAllowed") || r["isAllowed"] == true;
                if (!p.isEmpty() && allowed && allowedBy({p}))
                    return true;
            }
        }
    }
    // Read through the cache: a settings change empties it, so it never serves stale rules.
    const auto global = _getGlobalPermissionConfig(typeCode);
    if (global && global->enabled)
        for (const auto &r : global->rules)
            if (r.isAllowed && allowedBy({r.pattern}))
                return true;
    return false;
}

int PermissionService::getRememberedRuleCount(const QString &typeCode, const QString &sessionId)
{
    int count = 0;
    for (const PermissionRule &r : _sessionRules.value(sessionId))
        if (permissionTypeName(r.permissionType) == typeCode)
            ++count;
    if (const auto global = _getGlobalPermissionConfig(typeCode))
        count += global->rules.size();
    return count;
}

} // namespace tavrio
