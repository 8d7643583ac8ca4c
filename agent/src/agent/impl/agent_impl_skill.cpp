#include "agent/src/agent/impl/agent_impl.h"

#include "agent/src/agent/adapter/llm_chat_adapter.h"
#include "agent/src/agent/tool/tool_registry.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/entities/mcp_server_config.h"
#include "agent/src/persistence/entities/skill_entity.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/persistence/stores/employee_store.h"
#include "agent/src/persistence/stores/skill_store.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/skill/config/config_skill.h"
#include "agent/src/skill/folder/folder_skill.h"
#include "agent/src/skill/folder/skill_folders.h"
#include "agent/src/skill/mcp/mcp_skill.h"
#include "agent/src/skill/skill_lifecycle_manager.h"
#include "base/platform/stack_trace.h"

#include "base/async_mutex.h"
#include "base/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <algorithm>

namespace agent {
namespace {

const Logger &skillLog()
{
    static const Logger instance(QStringLiteral("AgentImpl"));
    return instance;
}

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    } catch (...) {
        return QStringLiteral("未知错误");
    }
}

QString normalized(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

std::optional<QString> folderOf(const QString &skillsDir, const QString &name)
{
    const std::optional<QString> path = resolveFolderSkillPath(skillsDir, name);
    if (!path)
        skillLog().warn(QStringLiteral("技能名称不是合法的文件夹名, 已拒绝: ") + name);
    return path;
}

// The record's folder here, also when the folder is named otherwise than the record.
std::optional<QString> presentFolderOf(const QString &skillsDir, const AiEmployeeSkillEntity &record)
{
    return findFolderSkillPath(skillsDir, record.name, record.originName, record.config);
}

// One fetch per skill folder at a time, across the device's agents: the
// background fetch of setSkills and the reload's own fetch write the same folder.
std::shared_ptr<base::AsyncMutex> folderFetchLock(const QString &folder)
{
    static QHash<QString, std::shared_ptr<base::AsyncMutex>> locks;
    std::shared_ptr<base::AsyncMutex> &lock = locks[folder];
    if (!lock)
        lock = std::make_shared<base::AsyncMutex>();
    return lock;
}

QCoro::Task<std::optional<QString>> syncFolder(const FolderSkillFetchEnv &env, QString skillId, QString skillName,
                                               std::optional<QString> originName)
{
    if (!env.services.syncSingleFolderSkill)
        co_return std::nullopt;
    try {
        co_return co_await env.services.syncSingleFolderSkill(std::move(skillId), std::move(skillName),
                                                              std::move(originName));
    } catch (...) {
        skillLog().warn(QStringLiteral("Folder Skill LAN 同步失败: ") + describe(std::current_exception()));
    }
    co_return std::nullopt;
}

QString valueText(const base::Json &map, const char *key)
{
    if (!map.is_object() || !map.contains(key) || map[key].is_null())
        return QStringLiteral("null");
    const base::Json &value = map[key];
    return value.is_string() ? base::fromStd(value.get<std::string>()) : base::fromStd(value.dump());
}

} // namespace

QString AgentImpl::_skillsDirPath() const
{
    std::optional<QString> dir;
    if (_skillDeviceServices.skillsDir)
        dir = _skillDeviceServices.skillsDir();
    return normalized(dir.value_or(QStringLiteral("skills/folder")));
}

std::optional<QString> AgentImpl::_resolveFolderSkillPath(const QString &name) const
{
    return folderOf(_skillsDirPath(), name);
}

FolderSkillFetchEnv AgentImpl::_folderSkillFetchEnv() const
{
    return FolderSkillFetchEnv{_skillsDirPath(), _deviceId, _skillDeviceServices};
}

SkillContext AgentImpl::_buildSkillContext(const QString &employeeId) const
{
    SkillContext context;
    context.toolRegistry = _toolRegistry.get();
    context.employeeId = employeeId;
    const std::weak_ptr<LlmChatAdapter> weakAdapter = _adapter;
    context.invokeLlm = [weakAdapter](QString prompt) -> QCoro::Task<QString> {
        const std::shared_ptr<LlmChatAdapter> adapter = weakAdapter.lock();
        if (!adapter)
            throw StateError(QStringLiteral("Agent 已释放"));
        co_return co_await adapter->invokeOnce(std::move(prompt));
    };
    context.log = [](const QString &level, const QString &message) {
        skillLog().debug(u'[' + level + QStringLiteral("] ") + message);
    };
    return context;
}

QCoro::Task<void> AgentImpl::_disposeSkillManager(std::shared_ptr<SkillLifecycleManager> manager)
{
    // Unloading takes each skill's tools out of the registry before its
    // connections (MCP server processes) are closed.
    for (const std::shared_ptr<Skill> &skill : manager->skills()) {
        try {
            co_await manager->unloadSkill(skill->id());
        } catch (...) {
            skillLog().warn(QStringLiteral("卸载技能失败: ") + skill->name() + QStringLiteral(": ")
                            + describe(std::current_exception()));
        }
    }
    co_await manager->dispose();
}

QCoro::Task<void> AgentImpl::_initSkillSystem(QString employeeId)
{
    QPointer<AgentImpl> self(this);
    _log.info(QStringLiteral("开始初始化技能系统, employeeId=") + employeeId);
    const SkillContext context = _buildSkillContext(employeeId);
    // A repeated warm-up must not leave the previous skills (and their server processes) running.
    if (std::shared_ptr<SkillLifecycleManager> previous = std::exchange(_skillLifecycleManager, nullptr)) {
        co_await _disposeSkillManager(previous);
        if (!self)
            co_return;
    }
    _skillLifecycleManager = std::make_shared<SkillLifecycleManager>(context);
    co_await _loadPersistedSkills(employeeId);
    if (!self)
        co_return;
    co_await _scanFolderSkills(context);
    if (!self)
        co_return;
    _log.info(QStringLiteral("技能系统初始化完成"));
}

QCoro::Task<void> AgentImpl::_scanFolderSkills(SkillContext context)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<SkillLifecycleManager> manager = _skillLifecycleManager;
    const QString dir = _skillsDirPath();
    _log.info(QStringLiteral("扫描 Folder Skill: skillsDirPath=") + dir);
    if (!QFileInfo(dir).isDir()) {
        _log.info(QStringLiteral("扫描 Folder Skill: 目录不存在, path=") + dir);
        co_return;
    }
    const QFileInfoList entries = QDir(dir).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!self || !manager || _skillLifecycleManager != manager)
            co_return;
        const QString path = normalized(entry.filePath());
        try {
            co_await manager->loadSkill(std::make_shared<FolderSkill>(path, path, std::nullopt, context));
        } catch (...) {
            if (self)
                _log.error(QStringLiteral("文件夹加载失败: ") + path, describe(std::current_exception()));
        }
    }
}

QCoro::Task<void> AgentImpl::_loadPersistedSkills(QString employeeId)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<SkillLifecycleManager> manager = _skillLifecycleManager;
    const SkillContext context = manager ? manager->context() : _buildSkillContext(employeeId);
    const FolderSkillFetchEnv env = _folderSkillFetchEnv();
    const auto alive = [&] { return self && _skillLifecycleManager == manager; };

    _log.debug(QStringLiteral("开始加载持久化技能, employeeId=") + employeeId);
    const QList<AiEmployeeSkillEntity> records =
        co_await SkillStore(DatabaseManager::getInstance(_deviceId)).findByEmployee(employeeId);
    if (!alive())
        co_return;
    _log.debug(QStringLiteral("数据库查询完成, 共 %1 条技能记录").arg(records.size()));

    int loaded = 0;
    int skipped = 0;
    int failed = 0;
    for (const AiEmployeeSkillEntity &record : records) {
        // MCP settings carry tokens in env and headers: only masked text reaches the log.
        _log.debug(QStringLiteral("处理技能: uuid=") + record.uuid + QStringLiteral(", name=") + record.name
                   + QStringLiteral(", type=") + record.skillType + QStringLiteral(", enabled=")
                   + QString::number(record.enabled) + QStringLiteral(", config=")
                   + maskMcpSecrets(record.config.value_or(QString())).left(80));
        if (record.enabled != 1) {
            _log.debug(QStringLiteral("跳过已禁用技能: ") + record.name);
            ++skipped;
            continue;
        }
        std::shared_ptr<Skill> skill;
        if (record.skillType == QLatin1String("mcp")) {
            try {
                skill = McpSkill::fromEntity(record, _deviceId);
                _log.info(QStringLiteral("MCP 技能实体创建成功: ") + record.name);
            } catch (...) {
                _log.error(QStringLiteral("MCP 技能实体创建失败: ") + record.name, describe(std::current_exception()));
                continue;
            }
        } else if (record.skillType == QLatin1String("config")) {
            try {
                skill = ConfigSkill::fromEntity(record);
                _log.info(QStringLiteral("Config 技能实体创建成功: ") + record.name);
            } catch (...) {
                _log.error(QStringLiteral("Config 技能实体创建失败: ") + record.name,
                           describe(std::current_exception()));
                continue;
            }
        } else if (record.skillType == QLatin1String("folder")) {
            std::optional<QString> path = presentFolderOf(env.skillsDir, record);
            if (!path) {
                path = folderOf(env.skillsDir, record.name);
                if (path) {
                    _log.info(QStringLiteral("Folder 技能本地路径不存在, 执行三级获取策略: ") + record.name);
                    const bool fetched = co_await _ensureFolderSkillData(env, record);
                    if (!alive())
                        co_return;
                    path = fetched ? presentFolderOf(env.skillsDir, record) : std::nullopt;
                }
            }
            if (!path) {
                _log.warn(QStringLiteral("Folder 技能数据获取失败, 跳过: ") + record.name);
                ++skipped;
                continue;
            }
            _log.info(QStringLiteral("Folder 技能动态路径: ") + record.name + QStringLiteral(" -> ") + *path
                      + QStringLiteral(", globalSkillId=") + record.globalSkillId.value_or(QStringLiteral("null")));
            skill = std::make_shared<FolderSkill>(*path, record.uuid, record.name, context);
            _log.info(QStringLiteral("Folder 技能实体创建成功: ") + record.name + QStringLiteral(", path=") + *path);
        } else {
            _log.warn(QStringLiteral("未知技能类型: ") + record.skillType + QStringLiteral(", name=") + record.name);
            continue;
        }
        if (!manager)
            continue;
        try {
            co_await manager->loadSkill(skill);
            if (!alive())
                co_return;
            _log.info(QStringLiteral("技能加载并激活成功: ") + record.name);
            ++loaded;
        } catch (...) {
            if (!alive())
                co_return;
            _log.error(QStringLiteral("技能加载失败: ") + record.name, describe(std::current_exception()),
                       base::currentStackTrace());
            ++failed;
        }
    }
    _log.info(QStringLiteral("持久化技能加载完成: 成功=%1, 跳过=%2, 失败=%3").arg(loaded).arg(skipped).arg(failed));
}

QCoro::Task<bool> AgentImpl::_ensureFolderSkillData(FolderSkillFetchEnv env, AiEmployeeSkillEntity skill)
{
    const Logger &log = skillLog();
    const std::optional<QString> target = folderOf(env.skillsDir, skill.name);
    if (!target)
        co_return false;
    const std::shared_ptr<base::AsyncMutex> lock = folderFetchLock(*target);
    const auto guard = co_await lock->scopedLock();
    // A fetch that waited may find the folder brought in by the one before it.
    if (const std::optional<QString> present = presentFolderOf(env.skillsDir, skill)) {
        log.debug(QStringLiteral("Folder Skill 本地已存在: ") + skill.name + QStringLiteral(" -> ") + *present);
        co_return true;
    }
    try {
        if (skill.globalSkillId && !skill.globalSkillId->isEmpty()) {
            const std::optional<GlobalSkillEntity> global =
                co_await GlobalSkillManagerImpl::getInstance(env.deviceId).getSkill(*skill.globalSkillId);
            if (!global || global->deleted == 1) {
                log.info(QStringLiteral("Folder Skill GlobalSkill 不存在或已删除 (globalSkillId=") + *skill.globalSkillId
                         + QStringLiteral("), 降级为员工 skill 同步"));
            } else {
                const std::optional<QString> source = findFolderSkillPath(env.skillsDir, global->name, std::nullopt,
                                                                          global->config);
                if (source) {
                    log.info(QStringLiteral("Folder Skill 从 GlobalSkill 本地复制: ") + global->name
                             + QStringLiteral(" -> ") + skill.name);
                    try {
                        copySkillDirectory(env.skillsDir, *source, *target);
                        log.info(QStringLiteral("Folder Skill 复制成功: ") + *target);
                        co_return true;
                    } catch (...) {
                        log.error(QStringLiteral("Folder Skill 复制失败: ") + skill.name,
                                  describe(std::current_exception()));
                    }
                }
                log.info(QStringLiteral("Folder Skill GlobalSkill 本地无数据, 从 LAN 拉取: ") + global->name);
                const std::optional<QString> pulled =
                    co_await syncFolder(env, global->uuid, global->name, skill.originName.value_or(global->name));
                if (pulled && normalized(*pulled) == *target) {
                    log.info(QStringLiteral("Folder Skill GlobalSkill LAN 同步路径与目标一致, 无需复制: ") + *target);
                    co_return true;
                }
                if (pulled) {
                    try {
                        copySkillDirectory(env.skillsDir, *pulled, *target);
                        log.info(QStringLiteral("Folder Skill 从 GlobalSkill LAN 同步后复制成功: ") + *target);
                        co_return true;
                    } catch (...) {
                        log.error(QStringLiteral("Folder Skill 从 GlobalSkill 复制失败: ") + skill.name,
                                  describe(std::current_exception()));
                    }
                }
            }
        }
        log.info(QStringLiteral("Folder Skill 降级为员工 skill LAN 同步: ") + skill.name);
        const std::optional<QString> pulled = co_await syncFolder(env, skill.uuid, skill.name, skill.originName);
        if (!pulled) {
            log.warn(QStringLiteral("Folder Skill 所有获取策略均失败: ") + skill.name);
            co_return false;
        }
        log.info(QStringLiteral("Folder Skill 员工 skill LAN 同步成功: ") + skill.name + QStringLiteral(" -> ") + *pulled);
        co_return true;
    } catch (...) {
        log.error(QStringLiteral("Folder Skill 获取失败: ") + skill.name, describe(std::current_exception()));
    }
    co_return false;
}

QCoro::Task<void> AgentImpl::_pushFolderSkillToDevice(FolderSkillFetchEnv env, AiEmployeeSkillEntity skill,
                                                      QString deviceId)
{
    const QString where = skill.name + QStringLiteral(" -> device=") + deviceId;
    try {
        if (!env.services.invokeFileRpc)
            throw StateError(QStringLiteral("未连接到服务器"));
        const base::Json params{{"skillId", base::toStd(skill.uuid)},
                                {"skillName", base::toStd(skill.name)},
                                {"globalSkillId", skill.globalSkillId ? base::Json(base::toStd(*skill.globalSkillId))
                                                                      : base::Json()}};
        co_await env.services.invokeFileRpc(QStringLiteral("syncFolderSkillFiles"), params, deviceId);
        skillLog().info(QStringLiteral("推送 Folder Skill 成功: ") + where);
    } catch (...) {
        skillLog().error(QStringLiteral("推送 Folder Skill 失败: ") + where, describe(std::current_exception()));
    }
}

QCoro::Task<void> AgentImpl::setSkills(QList<base::Json> skills)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    _log.info(QStringLiteral("setSkills: 收到 %1 个技能配置").arg(skills.size()));
    for (int i = 0; i < skills.size(); ++i) {
        const base::Json &map = skills[i];
        _log.debug(QStringLiteral("setSkills[%1]: uuid=").arg(i) + valueText(map, "uuid") + QStringLiteral(", name=")
                   + valueText(map, "name") + QStringLiteral(", skillType=") + valueText(map, "skillType")
                   + QStringLiteral(", globalSkillId=") + valueText(map, "globalSkillId")
                   + QStringLiteral(", enabled=") + valueText(map, "enabled") + QStringLiteral(", deleted=")
                   + valueText(map, "deleted"));
    }
    // Every map is read before anything is deleted, so a bad list leaves the stored skills as they were.
    // MCP servers are setMcpConfigs' alone: a page sends them along as it last
    // read them, and a copy older than the agent's would revert or delete one.
    QList<AiEmployeeSkillEntity> records;
    for (const base::Json &map : skills) {
        AiEmployeeSkillEntity record = AiEmployeeSkillEntity::fromMap(map);
        if (record.skillType == QLatin1String("mcp")) {
            _log.debug(QStringLiteral("setSkills: MCP 技能由 MCP 配置管理, 保持不变: ") + record.name);
            continue;
        }
        records << record;
    }

    auto guard = co_await lock->scopedLock();
    if (!self)
        co_return;
    const QString employeeId = _employeeId;
    const QString deviceId = _deviceId;
    const SkillStore store(DatabaseManager::getInstance(deviceId));

    // One step on the file: a sync that reads the set meanwhile meets the old
    // one or the new one, never every record marked deleted on the way.
    _log.debug(QStringLiteral("setSkills: 保存 %1 个技能, 其余标记删除, employeeId=").arg(records.size()) + employeeId);
    try {
        co_await store.replaceForEmployee(employeeId, records, std::nullopt, QStringLiteral("mcp"));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (self)
            _log.error(QStringLiteral("setSkills: 保存失败, employeeId=") + employeeId, describe(error),
                       base::currentStackTrace());
        std::rethrow_exception(error);
    }
    if (!self)
        co_return;

    emit skillRecordsStored(employeeId);

    _log.debug(QStringLiteral("setSkills: 步骤3 - 卸载当前运行时技能"));
    if (const std::shared_ptr<SkillLifecycleManager> manager = _skillLifecycleManager) {
        const QList<std::shared_ptr<Skill>> loaded = manager->skills();
        _log.debug(QStringLiteral("setSkills: 当前运行时技能数=%1").arg(loaded.size()));
        for (const std::shared_ptr<Skill> &skill : loaded) {
            _log.debug(QStringLiteral("setSkills: 卸载 skill: id=") + skill->id() + QStringLiteral(", name=")
                       + skill->name());
            co_await manager->unloadSkill(skill->id());
            if (!self)
                co_return;
        }
    }

    const auto isEnabledFolder = [](const AiEmployeeSkillEntity &r) {
        return r.skillType == QLatin1String("folder") && r.enabled == 1;
    };
    if (std::any_of(records.begin(), records.end(), isEnabledFolder)) {
        const QList<AiEmployeeEntity> employees =
            co_await EmployeeStore(DatabaseManager::getInstance(deviceId)).findAll(std::nullopt);
        if (!self)
            co_return;
        std::optional<QString> targetDevice;
        for (const AiEmployeeEntity &employee : employees)
            if (employee.uuid == employeeId)
                targetDevice = employee.currentDeviceId;
        const FolderSkillFetchEnv env = _folderSkillFetchEnv();
        for (const AiEmployeeSkillEntity &record : records) {
            if (!isEnabledFolder(record))
                continue;
            if (targetDevice && !targetDevice->isEmpty() && *targetDevice != deviceId) {
                _log.info(QStringLiteral("setSkills: Folder 技能需推送到远端设备, skill=") + record.name
                          + QStringLiteral(", targetDevice=") + *targetDevice);
                _pushFolderSkillToDevice(env, record, *targetDevice);
            } else if (folderOf(env.skillsDir, record.name) && !presentFolderOf(env.skillsDir, record)) {
                _log.info(QStringLiteral("setSkills: Folder 技能本地路径不存在, 触发三级获取: ") + record.name);
                _ensureFolderSkillData(env, record);
            }
        }
    }

    _log.debug(QStringLiteral("setSkills: 步骤5 - 从持久化重新加载技能到运行时"));
    co_await _loadPersistedSkills(employeeId);
    if (!self)
        co_return;
    _log.info(QStringLiteral("setSkills: 完成"));
}

QList<base::Json> AgentImpl::getSkillsConfig() const
{
    QList<base::Json> list;
    if (!_skillLifecycleManager)
        return list;
    for (const std::shared_ptr<Skill> &skill : _skillLifecycleManager->skills())
        list << base::Json{{"id", base::toStd(skill->id())},
                           {"name", base::toStd(skill->name())},
                           {"description", base::toStd(skill->description())},
                           {"type", base::toStd(skillTypeName(skill->type()))}};
    return list;
}

QList<base::Json> AgentImpl::getMcpConfigs() const
{
    QList<base::Json> list;
    if (!_skillLifecycleManager)
        return list;
    for (const std::shared_ptr<Skill> &skill : _skillLifecycleManager->skills())
        if (const auto mcp = std::dynamic_pointer_cast<McpSkill>(skill))
            list << mcp->config().toMap();
    return list;
}

QCoro::Task<QList<base::Json>> AgentImpl::getConfiguredMcpConfigs() const
{
    const QString employeeId = _employeeId;
    const QList<AiEmployeeSkillEntity> records =
        co_await SkillStore(DatabaseManager::getInstance(_deviceId)).findByEmployee(employeeId);
    QList<base::Json> list;
    for (const AiEmployeeSkillEntity &record : records) {
        if (record.skillType != QLatin1String("mcp"))
            continue;
        const QList<McpServerConfig> configs = McpServerConfig::parseList(record.config);
        if (configs.isEmpty())
            continue;
        base::Json map = configs.first().toMap();
        map["enabled"] = record.enabled == 1;
        list << map;
    }
    co_return list;
}

QCoro::Task<void> AgentImpl::setMcpConfigs(QList<base::Json> maps)
{
    QPointer<AgentImpl> self(this);
    const std::shared_ptr<base::AsyncMutex> lock = _lock;
    auto guard = co_await lock->scopedLock();
    if (!self)
        co_return;
    QList<McpServerConfig> configs;
    for (const base::Json &map : maps)
        configs << McpServerConfig::fromMap(map);

    const QString employeeId = _employeeId;
    DatabaseManager &database = DatabaseManager::getInstance(_deviceId);
    const EmployeeStore employees(database);
    const SkillStore store(database);
    const QList<AiEmployeeEntity> all = co_await employees.findAll(std::nullopt);
    for (const AiEmployeeEntity &employee : all) {
        if (employee.uuid == employeeId) {
            co_await employees.save(employee.setMcpConfigs(configs));
            break;
        }
    }
    if (!self)
        co_return;
    const qint64 now = base::Clock::current().nowMs();
    int position = 0;
    QList<AiEmployeeSkillEntity> servers;
    for (const McpServerConfig &config : configs) {
        AiEmployeeSkillEntity record;
        // The list's order is the servers' order on every device, whatever
        // order the copies reach it in.
        record.sortOrder = position++;
        record.uuid = QStringLiteral("mcp_") + config.name + u'_' + QUuid::createUuid().toString(QUuid::WithoutBraces);
        record.employeeId = employeeId;
        record.name = config.name;
        record.description = config.description;
        record.skillType = QStringLiteral("mcp");
        record.config = McpServerConfig::toJsonString({config});
        record.enabled = config.enabled ? 1 : 0;
        record.createTime = now;
        record.updateTime = now;
        servers << record;
    }
    // One step: a reader of the set never meets it without its servers.
    co_await store.replaceForEmployee(employeeId, servers, QStringLiteral("mcp"));
    if (!self)
        co_return;
    emit skillRecordsStored(employeeId);
    if (const std::shared_ptr<SkillLifecycleManager> manager = _skillLifecycleManager) {
        for (const std::shared_ptr<Skill> &skill : manager->skills()) {
            if (skill->type() == SkillType::mcp)
                co_await manager->unloadSkill(skill->id());
            if (!self)
                co_return;
        }
    }
    const QList<AiEmployeeSkillEntity> records = co_await store.findByEmployee(employeeId);
    if (!self)
        co_return;
    for (const AiEmployeeSkillEntity &record : records) {
        if (record.skillType != QLatin1String("mcp") || record.enabled != 1)
            continue;
        try {
            const std::shared_ptr<McpSkill> skill = McpSkill::fromEntity(record, _deviceId);
            if (const std::shared_ptr<SkillLifecycleManager> manager = _skillLifecycleManager)
                co_await manager->loadSkill(skill);
        } catch (...) {
            if (!self)
                co_return;
            _log.error(QStringLiteral("重新加载 MCP 技能失败: ") + record.name, describe(std::current_exception()));
        }
        if (!self)
            co_return;
    }
}

} // namespace agent
