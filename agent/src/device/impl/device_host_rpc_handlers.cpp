// The host methods of DeviceRpcHandler: what other devices of the space pull
// from this one. They are reachable only through the RPC server of the
// device's LAN connection, whose requests the host stamps with the paired
// sender's id, so only authenticated peers of the space call them.
#include "agent/src/device/impl/device_rpc_handler.h"

#include "agent/src/device/device_data_sync.h"
#include "agent/src/device/impl/employee_placement.h"
#include "agent/src/device/impl/received_record_merge.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/project_store.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/message_store_service.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/service/skill_manager.h"
#include "agent/src/shared/chat_message.h"
#include "agent/src/skill/mcp/stdio_mcp_approval.h"
#include "agent/src/utils/logger.h"

#include "base/error.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace agent {

using base::Json;

namespace {

QString requiredEmployee(const Json &params)
{
    const auto id = base::stringMember(params, "employeeId");
    if (!id)
        throw base::Error(QStringLiteral("employeeId is required"));
    return *id;
}

QString requiredText(const Json &params, const char *key)
{
    const auto value = base::stringMember(params, key);
    if (!value)
        throw base::Error(QLatin1String(key) + QStringLiteral(" is required"));
    return *value;
}

bool flag(const Json &params, const char *key)
{
    const auto it = params.find(key);
    return it != params.end() && it->is_boolean() && it->get<bool>();
}

// Every map is read before anything is stored, so an unreadable one stores nothing.
template <typename Entity>
QList<Entity> recordsOf(const Json &params, const char *key)
{
    const auto it = params.find(key);
    if (it == params.end() || !it->is_array())
        throw base::Error(QLatin1String(key) + QStringLiteral(" is required"));
    QList<Entity> records;
    for (const Json &map : *it)
        records << Entity::fromMap(map);
    return records;
}

template <typename Entity>
Json mapsOf(const QList<Entity> &records)
{
    Json list = Json::array();
    for (const Entity &record : records)
        list.push_back(record.toMap());
    return list;
}

template <typename Entity>
QList<Entity> ofProject(const QList<Entity> &rows, const QString &projectUuid)
{
    QList<Entity> mine;
    for (const Entity &row : rows) {
        if (row.projectUuid == projectUuid)
            mine << row;
    }
    return mine;
}

template <typename Entity>
QList<Entity> optionalRecords(const Json &entry, const char *key)
{
    return entry.contains(key) ? recordsOf<Entity>(entry, key) : QList<Entity>();
}

} // namespace

DeviceRpcHandler::MethodTable DeviceRpcHandler::hostMethods()
{
    MethodTable t;
    t.emplace_back(QStringLiteral("hostGetEmployees"), [this](Json params) -> QCoro::Task<Json> {
        const auto employees = co_await _services.employees.getEmployees(false, flag(params, "includeDeleted"),
                                                                         base::stringMember(params, "keyword"),
                                                                         base::stringMember(params, "status"));
        co_return Json{{"employees", mapsOf(employees)}};
    });
    t.emplace_back(QStringLiteral("hostGetEmployee"), [this](Json params) -> QCoro::Task<Json> {
        const QString uuid = requiredText(params, "uuid");
        const auto employee = co_await _services.employees.getEmployee(uuid);
        if (!employee)
            throw base::Error(QStringLiteral("Employee not found: ") + uuid);
        co_return Json{{"employee", employee->toMap()}};
    });
    t.emplace_back(QStringLiteral("hostGetSessions"), [this](Json params) -> QCoro::Task<Json> {
        const auto sessions = co_await _services.sessions.getAllSessions(flag(params, "includeArchived"),
                                                                         flag(params, "includeDeleted"));
        co_return Json{{"sessions", mapsOf(sessions)}};
    });
    t.emplace_back(QStringLiteral("hostGetSkills"), [this](Json params) -> QCoro::Task<Json> {
        const QString employeeId = requiredEmployee(params);
        Json skills = Json::array();
        for (const AiEmployeeSkillEntity &skill : co_await _services.skills.getSkills(employeeId)) {
            Json map = skill.toMap();
            if (skill.skillType == u"folder")
                map["resolvedPath"] = base::toStd(
                    QDir::cleanPath(QFileInfo(QDir(_skillsDir).filePath(skill.name)).absoluteFilePath()));
            skills.push_back(std::move(map));
        }
        co_return Json{{"skills", std::move(skills)}};
    });
    t.emplace_back(QStringLiteral("hostSyncEmployees"), [this](Json params) -> QCoro::Task<Json> {
        const auto received = recordsOf<AiEmployeeEntity>(params, "employees");
        auto &employees = _services.employees;
        for (const AiEmployeeEntity &employee : received) {
            const auto stored = co_await employees.getEmployeeIncludingDeleted(employee.uuid);
            if (!stored) {
                co_await employees.saveEmployee(employee);
                continue;
            }
            if (auto next = mergedRecord<AiEmployeeEntity, &AiEmployeeEntity::deletedTime>(*stored, employee))
                co_await employees.storeMergedEmployee(*next, stored->updateTime);
            // Whichever side the merge kept, a running agent follows the received rules.
            if (employee.permissionConfig != stored->permissionConfig)
                co_await _agents.reloadPermissionConfig(employee.uuid, employee);
        }
        co_return Json{{"count", received.size()}};
    });
    t.emplace_back(QStringLiteral("hostSyncSessions"), [this](Json params) -> QCoro::Task<Json> {
        const auto received = recordsOf<AiEmployeeSessionEntity>(params, "sessions");
        auto &sessions = _services.sessions;
        for (const AiEmployeeSessionEntity &session : received) {
            const auto stored = co_await sessions.getSession(session.employeeId);
            if (!stored) {
                if (session.deleted != 1)
                    co_await sessions.save(session);
                continue;
            }
            if (auto next = mergedRecord<AiEmployeeSessionEntity, &AiEmployeeSessionEntity::deleteTime>(*stored,
                                                                                                        session))
                co_await sessions.save(*next);
        }
        co_return Json{{"count", received.size()}};
    });
    t.emplace_back(QStringLiteral("hostGetSessionSummaries"), [this](Json) -> QCoro::Task<Json> {
        const auto summaries = co_await SessionSummaryStore(_services.database).getAllSummaries(deviceId);
        co_return Json{{"summaries", mapsOf(summaries)}};
    });
    t.emplace_back(QStringLiteral("hostGetAllSkills"), [this](Json params) -> QCoro::Task<Json> {
        const bool includeDeleted = flag(params, "includeDeleted");
        QList<AiEmployeeSkillEntity> skills;
        for (const AiEmployeeSkillEntity &skill : co_await _services.skills.getAllSkills()) {
            if (includeDeleted || skill.deleted != 1)
                skills << skill;
        }
        co_return Json{{"skills", mapsOf(skills)}};
    });
    t.emplace_back(QStringLiteral("hostSyncSkills"), [this](Json params) -> QCoro::Task<Json> {
        const auto received = recordsOf<AiEmployeeSkillEntity>(params, "skills");
        const QString self = deviceId;
        for (const AiEmployeeSkillEntity &skill : received) {
            // Held here before it is stored, and only what this device keeps of it.
            co_await storeReceivedSkill(
                _services.skills, skill, _skillsDir, true,
                [self](const AiEmployeeSkillEntity &kept, const std::optional<AiEmployeeSkillEntity> &stored) {
                StdioMcpApproval::holdReceivedRecord(self, kept, stored);
                });
        }
        co_return Json{{"count", received.size()}};
    });
    t.emplace_back(QStringLiteral("hostGetGlobalSkills"), [this](Json params) -> QCoro::Task<Json> {
        auto &skills = _services.globalSkills;
        const auto list = flag(params, "includeDeleted") ? co_await skills.getAllSkillsIncludingDeleted()
                                                         : co_await skills.getAllSkills();
        co_return Json{{"skills", mapsOf(list)}};
    });
    t.emplace_back(QStringLiteral("hostSyncGlobalSkills"), [this](Json params) -> QCoro::Task<Json> {
        const auto received = recordsOf<GlobalSkillEntity>(params, "skills");
        for (const GlobalSkillEntity &skill : received)
            co_await storeReceivedSkill(_services.globalSkills, skill, _skillsDir, true,
                                        [](const GlobalSkillEntity &, const std::optional<GlobalSkillEntity> &) {});
        co_return Json{{"count", received.size()}};
    });
    // The online list comes from the LAN host itself.
    t.emplace_back(QStringLiteral("getOnlineDevices"), [](Json) -> QCoro::Task<Json> {
        co_return Json{{"devices", Json::array()}};
    });
    t.emplace_back(QStringLiteral("hostGetTodos"), [this](Json params) -> QCoro::Task<Json> {
        const QString employeeId = requiredEmployee(params);
        TodoStore store(_services.database);
        Json topics = Json::array();
        Json items = Json::array();
        for (const TodoTopicEntity &topic : co_await store.findAllTopics(employeeId)) {
            topics.push_back(topic.toMap());
            for (const TodoTaskItemEntity &item : co_await store.findTaskItemsByTopic(topic.id))
                items.push_back(item.toMap());
        }
        co_return Json{{"topics", std::move(topics)}, {"taskItems", std::move(items)}};
    });
    t.emplace_back(QStringLiteral("hostGetSpecs"), [this](Json params) -> QCoro::Task<Json> {
        const QString employeeId = requiredEmployee(params);
        SpecStore store(_services.database);
        Json specs = Json::array();
        for (const SpecItemEntity &spec : co_await store.findActiveByEmployee(employeeId))
            specs.push_back(spec.toMap());
        for (const SpecItemEntity &spec :
             co_await store.findCompletedByEmployee(employeeId, std::numeric_limits<int>::max()))
            specs.push_back(spec.toMap());
        co_return Json{{"specs", std::move(specs)}};
    });
    t.emplace_back(QStringLiteral("hostGetAllProjects"), [this](Json params) -> QCoro::Task<Json> {
        const bool includeDeleted = flag(params, "includeDeleted");
        ProjectStore store(_services.database);
        const auto projects = includeDeleted ? co_await store.findAllProjectsIncludingDeleted()
                                             : co_await store.findAllProjects();
        QList<ProjectModuleEntity> allModules;
        QList<ProjectSkillEntity> allSkills;
        QList<ProjectIssueEntity> allIssues;
        if (includeDeleted) {
            allModules = co_await store.findAllModulesIncludingDeleted();
            allSkills = co_await store.findAllSkillsIncludingDeleted();
            allIssues = co_await store.findAllIssuesIncludingDeleted();
        }
        Json entries = Json::array();
        for (const ProjectEntity &project : projects) {
            // Each entry carries only its own project's rows.
            const auto modules = includeDeleted ? ofProject(allModules, project.uuid)
                                                : co_await store.findModules(project.uuid);
            const auto skills = includeDeleted ? ofProject(allSkills, project.uuid)
                                               : co_await store.findSkills(project.uuid);
            const auto issues = includeDeleted ? ofProject(allIssues, project.uuid)
                                               : co_await store.findIssues(project.uuid);
            entries.push_back(Json{{"project", project.toMap()},
                                   {"modules", mapsOf(modules)},
                                   {"skills", mapsOf(skills)},
                                   {"issues", mapsOf(issues)}});
        }
        co_return Json{{"projects", std::move(entries)}};
    });
    t.emplace_back(QStringLiteral("hostSyncProjects"), [this](Json params) -> QCoro::Task<Json> {
        const auto it = params.find("projects");
        if (it == params.end() || !it->is_array())
            throw base::Error(QStringLiteral("projects is required"));
        ProjectStore store(_services.database);
        int changed = 0;
        for (const Json &entry : *it) {
            if (!entry.is_object())
                throw base::Error(QStringLiteral("project entry is not a map"));
            const auto modules = optionalRecords<ProjectModuleEntity>(entry, "modules");
            const auto skills = optionalRecords<ProjectSkillEntity>(entry, "skills");
            const auto issues = optionalRecords<ProjectIssueEntity>(entry, "issues");
            if (entry.contains("project"))
                changed += (co_await store.upsertFromRemote(ProjectEntity::fromMap(entry["project"]))) ? 1 : 0;
            for (const auto &module : modules)
                changed += (co_await store.upsertModuleFromRemote(module)) ? 1 : 0;
            for (const auto &skill : skills)
                changed += (co_await store.upsertSkillFromRemote(skill)) ? 1 : 0;
            for (const auto &issue : issues)
                changed += (co_await store.upsertIssueFromRemote(issue)) ? 1 : 0;
        }
        co_return Json{{"count", changed}};
    });
    // A peer pushed a folder skill's record; its files are fetched from the
    // online devices into this device's skills folder.
    t.emplace_back(QStringLiteral("syncFolderSkillFiles"), [this](Json params) -> QCoro::Task<Json> {
        const QString skillId = requiredText(params, "skillId");
        const QString skillName = requiredText(params, "skillName");
        if (!_dataSync)
            co_return Json{{"success", false}, {"error", "数据同步未就绪"}};
        const auto path = co_await _dataSync->syncSingleFolderSkill(skillId, skillName, std::nullopt);
        if (!path)
            co_return Json{{"success", false},
                           {"error", base::toStd(QStringLiteral("同步 Folder Skill 失败: ") + skillName)}};
        co_return Json{{"success", true}, {"localPath", base::toStd(*path)}};
    });
    // About this device itself; they need its device client.
    t.emplace_back(QStringLiteral("updateDeviceInfo"), [this](Json params) -> QCoro::Task<Json> {
        const auto info = params.find("deviceInfo");
        if (info == params.end() || !info->is_object())
            throw base::Error(QStringLiteral("deviceInfo is required"));
        if (!_deviceSelf)
            throw base::Error(QStringLiteral("设备未初始化"));
        co_await _deviceSelf->applyDeviceInfo(*info);
        co_return Json{{"success", true}};
    });
    t.emplace_back(QStringLiteral("hostSyncModelConfigs"), [this](Json params) -> QCoro::Task<Json> {
        const QString source = base::stringMember(params, "sourceDeviceId").value_or(QString());
        if (source.isEmpty())
            co_return Json{{"success", false}, {"error", "sourceDeviceId is required"}};
        try {
            if (!_deviceSelf)
                throw base::Error(QStringLiteral("设备未初始化"));
            co_await _deviceSelf->refreshRemoteModelConfigs(source);
        } catch (const std::exception &e) {
            const QString error = QString::fromUtf8(e.what());
            Logger(QStringLiteral("DeviceRpcHandler"))
                .error(QStringLiteral("hostSyncModelConfigs: 拉取远端配置失败: ") + error);
            co_return Json{{"success", false}, {"error", base::toStd(error)}};
        }
        co_return Json{{"success", true}};
    });
    return t;
}

DeviceRpcHandler::SenderMethodTable DeviceRpcHandler::peerMethods()
{
    SenderMethodTable t;
    // Chat messages of an employee are what its agent and its chats wrote on
    // the employee's own device: only that device hands them over.
    t.emplace_back(QStringLiteral("hostSyncMessages"), [this](Json params, QString sender) -> QCoro::Task<Json> {
        const auto it = params.find("messages");
        if (it == params.end() || !it->is_array())
            throw base::Error(QStringLiteral("messages is required"));
        const qsizetype total = qsizetype(it->size());
        QList<ChatMessage> received;
        for (const Json &map : *it)
            received << ChatMessage::fromJson(map);
        EmployeePlacement placement(_services.employees);
        QStringList order;
        QHash<QString, QList<ChatMessage>> groups;
        int refused = 0;
        for (ChatMessage &message : received) {
            if (!co_await placement.runsOn(message.employeeId, sender)) {
                ++refused;
                continue;
            }
            const QString device = message.deviceId.value_or(QString());
            if (!groups.contains(device))
                order << device;
            groups[device] << std::move(message);
        }
        if (refused > 0)
            Logger(QStringLiteral("DeviceRpcHandler"))
                .warn(QStringLiteral("hostSyncMessages: 拒绝了 ") + QString::number(refused)
                      + QStringLiteral(" 条不属于设备 ") + sender + QStringLiteral(" 上员工的消息"));
        auto &store = _services.messages;
        for (const QString &device : order) {
            // The message store files every row under a real device; rows without one
            // would fail the whole call after the groups before them were stored.
            if (device.isEmpty()) {
                qWarning().noquote() << "DeviceRpcHandler: hostSyncMessages skipped" << groups.value(device).size()
                                     << "messages without deviceId";
                continue;
            }
            co_await store.addMessages(device, groups.value(device));
        }
        co_return Json{{"count", total - refused}};
    });
    // The answer carries the space's API keys: only a paired peer of the
    // topic gets it, whatever reached this device.
    t.emplace_back(QStringLiteral("hostGetModelConfigs"), [this](Json, QString sender) -> QCoro::Task<Json> {
        const bool paired = _deviceSelf && co_await _deviceSelf->isPairedPeer(sender);
        if (!paired) {
            Logger(QStringLiteral("DeviceRpcHandler"))
                .warn(QStringLiteral("hostGetModelConfigs: 拒绝未配对的设备 ") + sender);
            throw base::Error(QStringLiteral("未配对的设备"));
        }
        Json configs = Json::array();
        if (_deviceSelf) {
            try {
                for (const Json &config : co_await _deviceSelf->localModelConfigs())
                    configs.push_back(config);
            } catch (const std::exception &e) {
                Logger(QStringLiteral("DeviceRpcHandler"))
                    .error(QStringLiteral("hostGetModelConfigs: 回调执行失败: ") + QString::fromUtf8(e.what()));
                configs = Json::array();
            }
        }
        co_return Json{{"modelConfigs", std::move(configs)}};
    });
    return t;
}

} // namespace agent
