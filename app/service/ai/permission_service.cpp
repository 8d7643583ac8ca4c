#include "app/service/ai/permission_service.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/ai/chat_service_impl.h"
#include "app/service/ai/shell_command_splitter.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/project/project_service.h"
#include "app/utils/space_util.h"

#include "agent/src/agent/tool/command_analysis.h"
#include "agent/src/agent/tool/tool_path_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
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

bool has(const base::Json &args, const char *key) { return args.is_object() && args.contains(key) && !args[key].is_null(); }

// Missing is nullopt; a present value that is not text is a caller error.
std::optional<QString> textArg(const base::Json &args, const char *key)
{
    if (!has(args, key))
        return std::nullopt;
    if (!args[key].is_string())
        throw std::invalid_argument(std::string("参数 ") + key + " 不是文本");
    return base::fromStd(args[key].get<std::string>());
}

bool boolArg(const base::Json &args, const char *key)
{
    if (!has(args, key))
        return false;
    if (!args[key].is_boolean())
        throw std::invalid_argument(std::string("参数 ") + key + " 不是布尔值");
    return args[key].get<bool>();
}

QString cwd() { return QDir::currentPath().replace(u'\\', u'/'); }

std::optional<bool> optBool(const base::Json &json, const char *key, bool fallback)
{
    if (!json.contains(key) || json[key].is_null())
        return fallback;
    if (!json[key].is_boolean())
        throw std::invalid_argument(std::string(key) + " 不是布尔值");
    return json[key].get<bool>();
}

QString optText(const base::Json &json, const char *key)
{
    if (!json.contains(key) || json[key].is_null())
        return {};
    if (!json[key].is_string())
        throw std::invalid_argument(std::string(key) + " 不是文本");
    return base::fromStd(json[key].get<std::string>());
}

QList<StoredPermissionRule> rulesFrom(const base::Json &json)
{
    QList<StoredPermissionRule> rules;
    if (!json.contains("rules") || json["rules"].is_null())
        return rules;
    if (!json["rules"].is_array())
        throw std::invalid_argument("rules 不是列表");
    for (const auto &r : json["rules"])
        rules.append(StoredPermissionRule::fromJson(r));
    return rules;
}

base::Json rulesTo(const QList<StoredPermissionRule> &rules)
{
    base::Json list = base::Json::array();
    for (const auto &r : rules)
        list.push_back(r.toJson());
    return list;
}

std::optional<QString> readText(const QString &key)
{
    const QVariant value = ConfigServiceImpl::instance().readValue(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        throw std::invalid_argument("配置值不是文本");
    return value.toString();
}

bool isPathType(PermissionType type)
{
    switch (type) {
    case PermissionType::fileRead:
    case PermissionType::fileWrite:
    case PermissionType::fileDelete:
    case PermissionType::filePatch:
    case PermissionType::directoryList:
    case PermissionType::directoryCreate: return true;
    default: return false;
    }
}

bool writesPath(const QString &functionName)
{
    static const QStringList writers = {"write_file", "delete_file", "file_write", "file_patch", "file_delete",
                                        "directory_create"};
    return writers.contains(functionName);
}

// An allowing rule must cover the whole key: a folder rule may not match a
// path that merely contains the folder, a command rule no more than one command.
bool coversWhole(const QString &pattern, const QString &value)
{
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
    return re.isValid() && re.match(value).hasMatch();
}

QString exactPattern(const QString &command) { return u'^' + QRegularExpression::escape(command) + u'$'; }

// The pattern remembered for exactly this command line.
bool isExactPatternOf(const QString &pattern, const QString &command)
{
    return pattern == exactPattern(command) || pattern == exactPattern(command.trimmed());
}

} // namespace

// ---- rule formats

PermissionRule PermissionRule::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("规则不是对象");
    if (!json.contains("id") || !json["id"].is_string())
        throw std::invalid_argument("缺少 id");
    if (!json.contains("pattern") || !json["pattern"].is_string())
        throw std::invalid_argument("缺少 pattern");
    PermissionRule rule;
    rule.id = base::fromStd(json["id"].get<std::string>());
    rule.pattern = base::fromStd(json["pattern"].get<std::string>());
    const QString typeName = optText(json, "permissionType");
    for (int i = 0; i <= int(PermissionType::other); ++i)
        if (permissionTypeName(PermissionType(i)) == typeName)
            rule.permissionType = PermissionType(i);
    rule.isAllowed = *optBool(json, "isAllowed", true);
    if (has(json, "projectUuid"))
        rule.projectUuid = optText(json, "projectUuid");
    if (has(json, "sessionId"))
        rule.sessionId = optText(json, "sessionId");
    if (has(json, "createdAt")) {
        rule.createdAt = QDateTime::fromString(optText(json, "createdAt"), Qt::ISODateWithMs);
        if (!rule.createdAt.isValid())
            throw std::invalid_argument("createdAt 不是日期");
    } else {
        rule.createdAt = QDateTime::currentDateTime();
    }
    return rule;
}

base::Json PermissionRule::toJson() const
{
    auto opt = [](const std::optional<QString> &v) { return v ? base::Json(base::toStd(*v)) : base::Json(); };
    return base::Json{{"id", base::toStd(id)},
                      {"permissionType", base::toStd(permissionTypeName(permissionType))},
                      {"pattern", base::toStd(pattern)},
                      {"isAllowed", isAllowed},
                      {"projectUuid", opt(projectUuid)},
                      {"sessionId", opt(sessionId)},
                      {"createdAt", base::toStd(createdAt.toString(Qt::ISODateWithMs))}};
}

bool PermissionRule::matches(const QString &value) const
{
    const QRegularExpression re(pattern);
    return re.isValid() && re.match(value).hasMatch();
}

StoredPermissionRule StoredPermissionRule::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("规则不是对象");
    return {optText(json, "pattern"), optText(json, "description"), *optBool(json, "isAllowed", true)};
}

base::Json StoredPermissionRule::toJson() const
{
    return base::Json{{"pattern", base::toStd(pattern)},
                      {"description", base::toStd(description)},
                      {"isAllowed", isAllowed}};
}

GlobalPermissionConfig GlobalPermissionConfig::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("配置不是对象");
    return {*optBool(json, "enabled", false), rulesFrom(json)};
}

base::Json GlobalPermissionConfig::toJson() const
{
    return base::Json{{"enabled", enabled}, {"rules", rulesTo(rules)}};
}

ProjectPermissionConfig ProjectPermissionConfig::fromJson(const base::Json &json)
{
    if (!json.is_object())
        throw std::invalid_argument("配置不是对象");
    ProjectPermissionConfig config;
    config.enabled = *optBool(json, "enabled", false);
    if (json.contains("options") && !json["options"].is_null()) {
        if (!json["options"].is_object())
            throw std::invalid_argument("options 不是对象");
        config.options = json["options"];
    }
    config.rules = rulesFrom(json);
    return config;
}

base::Json ProjectPermissionConfig::toJson() const
{
    return base::Json{{"enabled", enabled}, {"options", options}, {"rules", rulesTo(rules)}};
}

std::optional<QString> permissionCategoryCode(PermissionType type)
{
    switch (type) {
    case PermissionType::fileRead:
    case PermissionType::directoryList: return QStringLiteral("file_read");
    case PermissionType::fileWrite: return QStringLiteral("file_write");
    case PermissionType::fileDelete: return QStringLiteral("file_delete");
    case PermissionType::filePatch: return QStringLiteral("file_patch");
    case PermissionType::bashCommand: return QStringLiteral("command_execute");
    case PermissionType::directoryCreate: return QStringLiteral("directory_create");
    case PermissionType::noteRead: return QStringLiteral("note_read");
    case PermissionType::noteWrite:
    case PermissionType::noteDelete: return QStringLiteral("note_write");
    case PermissionType::taskRead: return QStringLiteral("task_read");
    case PermissionType::taskWrite:
    case PermissionType::taskDelete: return QStringLiteral("task_write");
    case PermissionType::docRead: return QStringLiteral("document_read");
    case PermissionType::docWrite:
    case PermissionType::docDelete: return QStringLiteral("document_write");
    case PermissionType::gitOperations: return QStringLiteral("git_operations");
    case PermissionType::other: return std::nullopt;
    }
    return std::nullopt;
}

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

std::optional<PermissionType> PermissionService::_getPermissionType(const QString &name)
{
    static const QHash<QString, PermissionType> table = [] {
        QHash<QString, PermissionType> t;
        auto add = [&t](PermissionType type, std::initializer_list<const char *> names) {
            for (const char *n : names)
                t.insert(QString::fromLatin1(n), type);
        };
        add(PermissionType::fileRead, {"read_file", "file_exists", "get_file_info", "grep", "file_read"});
        add(PermissionType::fileWrite, {"write_file", "file_write", "file_patch"});
        add(PermissionType::fileDelete, {"delete_file", "file_delete"});
        add(PermissionType::directoryList, {"list_files", "directory_create"});
        add(PermissionType::bashCommand, {"bash", "command_execute", "bg_command", "git_operations"});
        add(PermissionType::noteRead, {"create_note", "search_notes", "current_note"});
        add(PermissionType::noteWrite, {"update_note"});
        add(PermissionType::noteDelete, {"delete_note"});
        add(PermissionType::taskRead, {"create_task", "search_tasks", "current_task", "current_task_item",
                                       "search_task_items", "query_task_tree"});
        add(PermissionType::taskWrite, {"update_task", "create_task_item", "update_task_item"});
        add(PermissionType::taskDelete, {"delete_task", "delete_task_item"});
        add(PermissionType::docRead,
            {"search_doc_repositories", "search_doc_groups", "current_doc_repository", "current_doc_group",
             "current_doc_node", "current_doc_node_content", "get_doc_tree", "get_doc_node_content",
             "search_doc_node_content", "search_docs", "current_page"});
        add(PermissionType::docWrite, {"create_doc_repository", "create_doc_group", "create_doc_node",
                                       "update_doc_node", "set_doc_node_content"});
        add(PermissionType::docDelete, {"delete_doc_repository", "delete_doc_group", "delete_doc_node"});
        return t;
    }();
    const auto it = table.constFind(name);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

QString PermissionService::_resolveAbsolutePath(const QString &path)
{
    QString absolute = QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
    // A link must not let a rule for one folder reach another: resolve the
    // longest existing ancestor and keep the rest as written.
    QString existing = absolute;
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const int slash = existing.lastIndexOf(u'/');
        if (slash <= 0) {
            existing.clear();
            break;
        }
        rest.prepend(existing.mid(slash));
        existing.truncate(slash);
    }
    if (!existing.isEmpty()) {
        const QString canonical = QFileInfo(existing).canonicalFilePath();
        if (!canonical.isEmpty())
            absolute = canonical == u'/' && !rest.isEmpty() ? rest : canonical + rest;
    }
    return absolute.replace(u'\\', u'/');
}

QString PermissionService::_buildPermissionKey(const QString &name, const base::Json &args)
{
    static const QStringList pathTools = {"read_file", "write_file", "delete_file", "file_exists", "get_file_info",
                                          "file_read", "file_write", "file_delete", "file_patch", "directory_create",
                                          "grep"};
    auto idKey = [&args](const char *arg, const QString &prefix, const QString &none) -> QString {
        const auto id = textArg(args, arg);
        return id ? prefix + *id : none;
    };
    if (pathTools.contains(name)) {
        const auto path = textArg(args, "path");
        return path && !path->isEmpty() ? _resolveAbsolutePath(*path) : name;
    }
    if (name == u"list_files") {
        const auto path = textArg(args, "path");
        return path && !path->isEmpty() ? _resolveAbsolutePath(*path) : cwd();
    }
    if (name == u"create_note" || name == u"create_task" || name == u"create_doc_node")
        return textArg(args, "title").value_or(name);
    if (name == u"current_note" || name == u"update_note" || name == u"delete_note")
        return idKey("noteId", QStringLiteral("note:"), QStringLiteral("note"));
    if (name == u"search_notes")
        return QStringLiteral("note_search");
    if (name == u"current_task" || name == u"update_task" || name == u"delete_task")
        return idKey("taskId", QStringLiteral("task:"), QStringLiteral("task"));
    if (name == u"current_task_item" || name == u"update_task_item" || name == u"delete_task_item")
        return idKey("taskItemId", QStringLiteral("task_item:"), QStringLiteral("task_item"));
    if (name == u"search_tasks" || name == u"search_task_items" || name == u"query_task_tree")
        return QStringLiteral("task_search");
    static const QStringList docNodes = {"current_doc_node",         "update_doc_node",      "delete_doc_node",
                                         "current_doc_node_content", "get_doc_node_content", "set_doc_node_content"};
    if (docNodes.contains(name))
        return idKey("nodeId", QStringLiteral("doc:"), QStringLiteral("doc"));
    static const QStringList docSearch = {"search_docs",           "search_doc_node_content", "get_doc_tree",
                                          "search_doc_repositories", "search_doc_groups",     "current_doc_repository",
                                          "current_doc_group",     "current_page"};
    if (docSearch.contains(name))
        return QStringLiteral("doc_search");
    if (name == u"bash" || name == u"command_execute" || name == u"bg_command") {
        const auto command = textArg(args, "command");
        return command && !command->isEmpty() ? *command : name;
    }
    if (name == u"git_operations") {
        const auto action = textArg(args, "action");
        return action && !action->isEmpty() ? QStringLiteral("git_") + *action : name;
    }
    return name;
}

QString PermissionService::_buildPermissionDescription(const QString &name, const base::Json &args,
                                                       PermissionType type)
{
    auto pathOr = [&args](const QString &prefix, const QString &none) -> QString {
        const auto path = textArg(args, "path");
        if (!path)
            return prefix + none;
        return prefix + (path->isEmpty() ? QString() : _resolveAbsolutePath(*path));
    };
    auto titleOr = [&args](const QString &prefix, const QString &none) -> QString {
        return prefix + textArg(args, "title").value_or(none);
    };
    if (name == u"read_file" || name == u"file_read")
        return pathOr(QStringLiteral("读取文件: "), QStringLiteral("未知文件"));
    if (name == u"write_file" || name == u"file_write")
        return pathOr(QStringLiteral("写入文件: "), QStringLiteral("未知文件"));
    if (name == u"delete_file" || name == u"file_delete")
        return pathOr(QStringLiteral("删除文件: "), QStringLiteral("未知文件"));
    if (name == u"file_patch")
        return pathOr(QStringLiteral("补丁文件: "), QStringLiteral("未知文件"));
    if (name == u"file_exists")
        return pathOr(QStringLiteral("检查文件: "), QStringLiteral("未知路径"));
    if (name == u"get_file_info")
        return pathOr(QStringLiteral("获取文件信息: "), QStringLiteral("未知路径"));
    if (name == u"directory_create")
        return pathOr(QStringLiteral("创建目录: "), QStringLiteral("未知目录"));
    if (name == u"bash" || name == u"command_execute" || name == u"bg_command")
        return QStringLiteral("执行命令: ") + textArg(args, "command").value_or(QStringLiteral("未知命令"));
    if (name == u"git_operations")
        return QStringLiteral("Git操作: ") + textArg(args, "action").value_or(QStringLiteral("未知操作"));
    if (name == u"grep") {
        const auto path = textArg(args, "path");
        return QStringLiteral("搜索内容: ") + textArg(args, "pattern").value_or(QString()) + QStringLiteral(" 在 ")
            + (path ? (path->isEmpty() ? QString() : _resolveAbsolutePath(*path)) : QStringLiteral("当前目录"));
    }
    if (name == u"list_files") {
        const auto path = textArg(args, "path");
        QString place = path && !path->isEmpty() && *path != u"."
            ? _resolveAbsolutePath(*path)
            : QStringLiteral("当前目录 (") + _resolveAbsolutePath(QStringLiteral(".")) + u')';
        const auto pattern = textArg(args, "pattern");
        if (pattern)
            place += QStringLiteral(" (模式: ") + *pattern + u')';
        if (boolArg(args, "recursive"))
            place += QStringLiteral(" (递归)");
        return QStringLiteral("列出目录: ") + place;
    }
    static const QHash<QString, QString> fixed = {
        {"search_notes", "搜索笔记"},        {"current_note", "读取当前笔记"},
        {"delete_note", "删除笔记"},         {"update_note", "修改笔记内容"},
        {"search_tasks", "搜索任务"},        {"current_task", "读取当前任务"},
        {"current_task_item", "读取当前任务项"}, {"delete_task", "删除任务"},
        {"update_task", "修改任务"},         {"search_docs", "搜索文档"},
        {"search_doc_node_content", "搜索文档"}, {"current_doc_node", "读取当前文档"},
        {"current_doc_node_content", "读取当前文档内容"}, {"delete_doc_node", "删除文档"},
        {"set_doc_node_content", "修改文档内容"}};
    if (name == u"create_note")
        return titleOr(QStringLiteral("创建笔记: "), QStringLiteral("新笔记"));
    if (name == u"create_task")
        return titleOr(QStringLiteral("创建任务: "), QStringLiteral("新任务"));
    if (name == u"create_doc_node")
        return titleOr(QStringLiteral("创建文档: "), QStringLiteral("新文档"));
    const auto it = fixed.constFind(name);
    if (it != fixed.constEnd())
        return *it;
    return permissionTypeLabel(type) + QStringLiteral(": ") + name;
}

bool PermissionService::_matchesPattern(const QString &pattern, const QString &value)
{
    const QRegularExpression re(pattern);
    if (!re.isValid()) {
        AILogger::error(QStringLiteral("正则匹配失败"), re.errorString(), std::nullopt,
                        base::Json{{"pattern", base::toStd(pattern)}, {"value", base::toStd(value)}});
        return false;
    }
    const bool result = re.match(value).hasMatch();
    AILogger::debug(QStringLiteral("正则匹配结果 ") + pattern + u' ' + value + u' '
                    + (result ? QStringLiteral("true") : QStringLiteral("false")));
    return result;
}

// The first matching rule decides. A command line is read as sh reads it:
// refusing rules search every simple command (and every word-aligned tail of
// it, so "sudo /bin/rm" is still rm); the line is allowed only when each simple
// command is covered whole by an allowing rule, or the line itself was
// approved exactly. Lines whose effects the words do not show (expansions in a
// program name, substitutions, subshells, eval) are covered by nothing else.
std::optional<bool> PermissionService::_decide(const QList<Rule> &rules, PermissionType type, const QString &key)
{
    if (type != PermissionType::bashCommand) {
        for (const Rule &r : rules) {
            const bool matched = r.isAllowed && isPathType(type) ? coversWhole(r.pattern, key)
                                                                 : _matchesPattern(r.pattern, key);
            if (matched)
                return r.isAllowed;
        }
        return std::nullopt;
    }
    const agent::CommandAnalysis analysis = agent::CommandAnalysis::of(key);
    for (const Rule &r : rules) {
        if (r.isAllowed)
            continue;
        if (_matchesPattern(r.pattern, key))
            return false;
        for (const QStringList &forms : analysis.denyForms) {
            for (const QString &form : forms) {
                if (_matchesPattern(r.pattern, form))
                    return false;
            }
        }
    }
    for (const Rule &r : rules) {
        if (r.isAllowed && isExactPatternOf(r.pattern, key)) {
            _exactCommandApproved = true;
            return true;
        }
    }
    if (analysis.unknown || analysis.commands.isEmpty())
        return std::nullopt;
    for (const QString &command : analysis.commands) {
        const bool covered = std::any_of(rules.begin(), rules.end(),
                                         [&](const Rule &r) { return r.isAllowed && coversWhole(r.pattern, command); });
        if (!covered)
            return std::nullopt;
    }
    return true;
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
        QList<Rule> rules;
        for (const auto &r : json["rules"]) {
            const StoredPermissionRule rule = StoredPermissionRule::fromJson(r);
            if (!rule.pattern.isEmpty() && QRegularExpression(rule.pattern).isValid())
                rules.append({rule.pattern, rule.isAllowed});
        }
        const auto decision = _decide(rules, type, key);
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
        QList<Rule> rules;
        for (const auto &r : config.rules)
            rules.append({r.pattern, r.isAllowed});
        const auto decision = _decide(rules, type, key);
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
    QList<Rule> rules;
    for (const auto &r : config->rules)
        rules.append({r.pattern, r.isAllowed});
    const auto decision = _decide(rules, type, key);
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
    QList<Rule> rules;
    for (const PermissionRule &r : _sessionRules.value(sessionId))
        if (r.permissionType == type)
            rules.append({r.pattern, r.isAllowed});
    // "Allow all for this session" lives here only, never in a stored configuration.
    if (_sessionGrants.value(sessionId).contains(int(type)))
        rules.append({QStringLiteral(".*"), true});
    return _decide(rules, type, key);
}

std::shared_ptr<PermissionRequest> PermissionService::_createDeniedRequest(const base::Json &arguments,
                                                                           const QString &functionName,
                                                                           PermissionType type, const QString &reason,
                                                                           const QString &sessionId,
                                                                           std::optional<QString> projectUuid)
{
    auto request = std::make_shared<PermissionRequest>(PermissionRequest::generateId(), functionName, arguments, type,
                                                       _buildPermissionDescription(functionName, arguments, type),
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
        co_return StoreAnswer{*decided, QStringLiteral("该权限在员工配置中已被禁用或拒绝"), true};
    }
    if (projectUuid && !projectUuid->isEmpty()) {
        auto alive = _alive;
        decided = co_await _checkProjectPermission(*projectUuid, type, key);
        if (!*alive)
            co_return std::nullopt;
        if (decided) {
            AILogger::debug(*decided ? QStringLiteral("项目权限已授予") : QStringLiteral("项目权限已拒绝"));
            co_return StoreAnswer{*decided, QStringLiteral("该权限在项目配置中已被禁用或拒绝"), true};
        }
    }
    decided = _checkGlobalPermission(type, key);
    if (decided) {
        AILogger::debug(*decided ? QStringLiteral("全局权限已授予") : QStringLiteral("全局权限已拒绝"));
        co_return StoreAnswer{*decided, QStringLiteral("该权限在全局配置中已被禁用或拒绝"), true};
    }
    decided = _checkSessionPermission(sessionId, type, key);
    if (decided) {
        AILogger::debug(*decided ? QStringLiteral("会话权限已授予") : QStringLiteral("会话权限已拒绝"));
        co_return StoreAnswer{*decided, QStringLiteral("该权限在当前会话中已被拒绝"), false};
    }
    co_return std::nullopt;
}

QCoro::Task<std::shared_ptr<PermissionRequest>> PermissionService::checkPermission(base::Json arguments,
                                                                                   QString functionName,
                                                                                   std::optional<QString> projectUuid,
                                                                                   QString sessionId)
{
    const auto type = _getPermissionType(functionName);
    if (!type)
        co_return std::shared_ptr<PermissionRequest>();
    const QString key = _buildPermissionKey(functionName, arguments);
    AILogger::debug(QStringLiteral("检查权限"));

    // What no rule may allow: the keys folder is never reached; a write into
    // .git (a hook runs on the next commit) and a file with other names always ask.
    bool mustAsk = false;
    QList<agent::CommandFileAccess> files;
    if (isPathType(*type) && QDir::isAbsolutePath(key)) {
        if (agent::ToolPathScope::isForbidden(key))
            co_return _createDeniedRequest(arguments, functionName, *type, QStringLiteral("不允许访问密钥目录"),
                                           sessionId, projectUuid);
        mustAsk = agent::ToolPathScope::hasOtherNames(key)
                  || (writesPath(functionName) && agent::ToolPathScope::isInGitFolder(key));
    }
    if (*type == PermissionType::bashCommand && key != functionName) {
        const auto workingDir = textArg(arguments, "workingDir");
        const agent::CommandAnalysis analysis = agent::CommandAnalysis::of(key, workingDir.value_or(QString()));
        for (const QString &path : analysis.mentionedPaths) {
            if (agent::ToolPathScope::isForbidden(_resolveAbsolutePath(path)))
                co_return _createDeniedRequest(arguments, functionName, *type, QStringLiteral("不允许访问密钥目录"),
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
        co_return _createDeniedRequest(arguments, functionName, *type, decided->reason, sessionId,
                                       decided->withProject ? projectUuid : std::nullopt);
    bool allowed = decided && !mustAsk;
    // A redirection opens a file: it needs the same allowance as writing or reading it.
    if (allowed && !_exactCommandApproved) {
        for (const agent::CommandFileAccess &file : files) {
            const QString path = _resolveAbsolutePath(file.path);
            const PermissionType fileType = file.write ? PermissionType::fileWrite : PermissionType::fileRead;
            const auto answer = co_await _decideByStores(fileType, path, projectUuid, sessionId);
            if (!*alive)
                co_return std::shared_ptr<PermissionRequest>();
            if (answer && !answer->allowed)
                co_return _createDeniedRequest(arguments, functionName, *type, answer->reason, sessionId,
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
                                                       _buildPermissionDescription(functionName, arguments, *type),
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
            request->deny(QStringLiteral("用户停止生成"));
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

QString folderRule(const QString &folder) { return u'^' + QRegularExpression::escape(folder) + QStringLiteral("(/.*)?$"); }

bool isShellTool(const QString &name)
{
    return name == u"bash" || name == u"command_execute" || name == u"bg_command";
}

QString shellFolderPattern(const QString &name, const base::Json &args, bool log)
{
    const QString command = textArg(args, "command").value_or(QString());
    if (command.isEmpty())
        return name;
    try {
        return CommandPermissionPatternBuilder::_buildPrefixPattern(CommandParser::parse(command));
    } catch (const std::exception &e) {
        if (log)
            AILogger::error(QStringLiteral("解析 bash 命令失败，使用简单模式"), QString::fromUtf8(e.what()),
                            std::nullopt, base::Json{{"command", base::toStd(command)}});
        return u'^' + QRegularExpression::escape(command.split(u' ').first()) + QStringLiteral(".*");
    }
}
} // namespace

QString PermissionService::_generateTitleBasedPattern(const QString &name, const base::Json &args)
{
    const auto title = textArg(args, "title");
    if (title && !title->isEmpty())
        return QStringLiteral(".*") + QRegularExpression::escape(*title) + QStringLiteral(".*");
    struct Row
    {
        QStringList names;
        const char *arg;
        const char *prefix;
    };
    static const Row rows[] = {
        {{"current_note", "update_note", "delete_note"}, "noteId", "note:"},
        {{"current_task", "update_task", "delete_task"}, "taskId", "task:"},
        {{"current_task_item", "update_task_item", "delete_task_item"}, "taskItemId", "task_item:"},
        {{"current_doc_node", "update_doc_node", "delete_doc_node", "current_doc_node_content",
          "get_doc_node_content", "set_doc_node_content"},
         "nodeId", "doc:"},
    };
    for (const Row &row : rows) {
        if (!row.names.contains(name))
            continue;
        const auto id = textArg(args, row.arg);
        // The id comes from the model: escaped so it cannot widen the rule.
        if (id)
            return QStringLiteral("^") + QLatin1String(row.prefix) + QRegularExpression::escape(*id) + u'$';
    }
    return QRegularExpression::escape(name);
}

QString PermissionService::_extractFolderPath(const QString &path)
{
    if (path.isEmpty())
        return path;
    const QString absolute = _resolveAbsolutePath(path);
    if (absolute.endsWith(u'/'))
        return absolute;
    const int slash = absolute.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral("/") : absolute.left(slash + 1);
}

QString PermissionService::_generateFolderPermissionPattern(const QString &name, const base::Json &args)
{
    auto place = [&args]() -> QString {
        const auto path = textArg(args, "path");
        return path && !path->isEmpty() ? _resolveAbsolutePath(*path) : cwd();
    };
    if (name == u"list_files")
        return folderRule(place());
    static const QStringList fileTools = {"read_file", "write_file", "delete_file", "file_exists", "get_file_info"};
    if (fileTools.contains(name)) {
        const QString path = place();
        QString folder = _extractFolderPath(path);
        if (folder.endsWith(u'/'))
            folder.chop(1);
        // A file directly under a root would otherwise open the whole disk.
        if (folder.isEmpty() || (folder.size() == 2 && folder[1] == u':'))
            return exactPattern(path);
        return folderRule(folder);
    }
    static const QStringList anyTitle = {"create_note",     "update_note",     "delete_note",
                                         "search_notes",    "create_task",     "update_task",
                                         "delete_task",     "search_tasks",    "create_doc_node",
                                         "update_doc_node", "delete_doc_node", "set_doc_node_content"};
    if (anyTitle.contains(name))
        return QStringLiteral(".*");
    if (name == u"bash")
        return shellFolderPattern(name, args, true);
    static const QStringList agentFiles = {"file_read", "file_write", "file_delete", "file_patch", "directory_create"};
    if (agentFiles.contains(name)) {
        const QString path = textArg(args, "path").value_or(QString());
        return path.isEmpty() ? name : folderRule(_resolveAbsolutePath(path));
    }
    if (name == u"command_execute" || name == u"bg_command")
        return shellFolderPattern(name, args, false);
    if (name == u"git_operations") {
        const QString action = textArg(args, "action").value_or(QString());
        return action.isEmpty() ? name : folderRule(QStringLiteral("git_") + action);
    }
    return name;
}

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
        if (isShellTool(name) && commandMode) {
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
                rule = pattern ? *pattern : _generateFolderPermissionPattern(name, args);
                remember = mode != ApprovalMode::once;
                decision = decisionOf(mode);
            }
        } else {
            decision = decisionOf(mode);
            switch (mode) {
            case ApprovalMode::once: break;
            case ApprovalMode::rememberPath:
                rule = isNoteTaskDoc(request->permissionType)
                    ? _generateTitleBasedPattern(name, args)
                    : exactPattern(_buildPermissionKey(name, args));
                remember = true;
                break;
            case ApprovalMode::rememberFolder:
                rule = pattern ? *pattern : _generateFolderPermissionPattern(name, args);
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
    const auto allowedBy = [this, &value, &typeCode](const QStringList &patterns) {
        const bool command = typeCode == u"command_execute" || typeCode == u"bashCommand";
        QList<Rule> rules;
        for (const QString &p : patterns)
            rules.append({p, true});
        static const QStringList pathCodes = {"file_read", "file_write", "file_delete", "file_patch",
                                              "directory_create", "fileRead", "fileWrite", "fileDelete",
                                              "filePatch", "directoryList", "directoryCreate"};
        const PermissionType as = command                       ? PermissionType::bashCommand
                                  : pathCodes.contains(typeCode) ? PermissionType::fileRead
                                                                 : PermissionType::other;
        return _decide(rules, as, value).value_or(false);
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
