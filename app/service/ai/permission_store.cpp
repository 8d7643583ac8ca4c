#include "app/service/ai/permission_store.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/permission_rules.h"
#include "app/service/ai/permission_texts.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/project/project_service.h"
#include "app/utils/space_util.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace tavrio {

namespace {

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

PermissionStore::PermissionStore() : _watchContext(std::make_unique<QObject>())
{
    _projectSource = [](QString projectUuid) {
        return ProjectService::forSpace(SpaceUtil::getCurrentSpaceId()).queryPermissions(projectUuid);
    };
    _projectWriter = [](ZoltProjectPermission record) {
        return ProjectService::forSpace(SpaceUtil::getCurrentSpaceId()).updatePermission(std::move(record));
    };
    // Rules revoked or edited in the settings must stop deciding at once.
    ConfigServiceImpl::instance().watchConfig(_watchContext.get(),
                                              [this](const ConfigChangeEvent &e) { onConfigChanged(e.key); });
}

PermissionStore::~PermissionStore() { *_alive = false; }

void PermissionStore::grantForSession(const QString &sessionId, PermissionType type)
{
    _sessionGrants[sessionId].insert(int(type));
}

void PermissionStore::onConfigChanged(const QString &key)
{
    if (key.startsWith(kGlobalPrefix)) {
        _globalConfigs.clear();
    } else if (key.startsWith(kSessionPrefix)) {
        _sessionRules.clear();
    }
}


std::optional<bool> PermissionStore::checkEmployeePermission(const QString &id, PermissionType type,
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

QCoro::Task<std::optional<bool>> PermissionStore::checkProjectPermission(QString projectUuid, PermissionType type,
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

std::optional<GlobalPermissionConfig> PermissionStore::globalPermissionConfig(const QString &code)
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

std::optional<bool> PermissionStore::checkGlobalPermission(PermissionType type, const QString &key)
{
    const auto code = permissionCategoryCode(type);
    if (!code)
        return std::nullopt;
    const auto config = globalPermissionConfig(*code);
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

QList<PermissionRule> PermissionStore::loadSessionPermissionRules(const QString &sessionId)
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

std::optional<bool> PermissionStore::checkSessionPermission(const QString &sessionId, PermissionType type,
                                                               const QString &key)
{
    if (_sessionRules.value(sessionId).isEmpty()) {
        QList<PermissionRule> entry;
        for (const PermissionRule &rule : loadSessionPermissionRules(sessionId)) {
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

QCoro::Task<std::optional<PermissionStore::Answer>>
PermissionStore::decide(PermissionType type, QString key, std::optional<QString> projectUuid,
                                   QString sessionId)
{
    auto decided = checkEmployeePermission(sessionId, type, key);
    if (decided) {
        AILogger::debug(*decided ? QStringLiteral("员工权限已授予") : QStringLiteral("员工权限已拒绝"));
        co_return Answer{*decided, permission_texts::employeeRefused, true};
    }
    if (projectUuid && !projectUuid->isEmpty()) {
        auto alive = _alive;
        decided = co_await checkProjectPermission(*projectUuid, type, key);
        if (!*alive)
            co_return std::nullopt;
        if (decided) {
            AILogger::debug(*decided ? QStringLiteral("项目权限已授予") : QStringLiteral("项目权限已拒绝"));
            co_return Answer{*decided, permission_texts::projectRefused, true};
        }
    }
    decided = checkGlobalPermission(type, key);
    if (decided) {
        AILogger::debug(*decided ? QStringLiteral("全局权限已授予") : QStringLiteral("全局权限已拒绝"));
        co_return Answer{*decided, permission_texts::globalRefused, true};
    }
    decided = checkSessionPermission(sessionId, type, key);
    if (decided) {
        AILogger::debug(*decided ? QStringLiteral("会话权限已授予") : QStringLiteral("会话权限已拒绝"));
        co_return Answer{*decided, permission_texts::sessionRefused, false};
    }
    co_return std::nullopt;
}

void PermissionStore::addGlobalPermissionRule(PermissionType type, const QString &pattern,
                                                 const QString &description)
{
    const auto code = permissionCategoryCode(type);
    if (!code) {
        AILogger::error(QStringLiteral("无法映射权限类型"), std::nullopt, std::nullopt,
                        base::Json{{"permissionType", base::toStd(permissionTypeName(type))}});
        return;
    }
    try {
        GlobalPermissionConfig config = globalPermissionConfig(*code).value_or(GlobalPermissionConfig{true, {}});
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

QCoro::Task<void> PermissionStore::addProjectPermissionRule(QString projectUuid, PermissionType type,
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

bool PermissionStore::checkRememberedRule(const QString &value, const QString &typeCode,
                                            const std::optional<QString> &projectUuid, const QString &sessionId)
{
    if (_sessionRules.value(sessionId).isEmpty()) {
        QList<PermissionRule> entry;
        for (const PermissionRule &rule : loadSessionPermissionRules(sessionId)) {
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
    const auto global = globalPermissionConfig(typeCode);
    if (global && global->enabled)
        for (const auto &r : global->rules)
            if (r.isAllowed && allowedBy({r.pattern}))
                return true;
    return false;
}

int PermissionStore::getRememberedRuleCount(const QString &typeCode, const QString &sessionId)
{
    int count = 0;
    for (const PermissionRule &r : _sessionRules.value(sessionId))
        if (permissionTypeName(r.permissionType) == typeCode)
            ++count;
    if (const auto global = globalPermissionConfig(typeCode))
        count += global->rules.size();
    return count;
}

} // namespace tavrio
