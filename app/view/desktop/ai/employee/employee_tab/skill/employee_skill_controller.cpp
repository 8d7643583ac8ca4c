/*
 * Loads, changes and shares the skills of one AI employee for its tab. Reads and saves go through
 * the agent proxy or the skill client, depending on whether a proxy is set and where its agent
 * runs. Adding, updating and toggling follow one path: store the record, broadcast it to the other
 * devices, then reload the list. Change and device events reach the same loading and syncing code
 * through two delay timers. The methods are coroutines that may outlive the controller, so they
 * check a guarded pointer after waiting before they touch members.
 */
#include "app/view/desktop/ai/employee/employee_tab/skill/employee_skill_controller.h"

#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/ai/employee_skill_client.h"
#include "app/service/ai/skill_folder.h"
#include "app/view/desktop/ai/employee/employee_tab/skill/folder_skill_distribution.h"
#include "app/widgets/app/toast.h"

#include "agent/src/agent/client/agent_proxy.h"
#include "agent/src/device/impl/folder_skill_zip.h"
#include "base/clock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <stdexcept>

namespace tavrio {

namespace {

// Looked up anew on each call rather than kept, so the client always belongs to the space that is
// current at that moment.
EmployeeSkillClient &skillClient()
{
    return EmployeeSkillClient::forCurrentSpace();
}

qint64 nowMs()
{
    return base::Clock::current().nowMs();
}

// MCP servers are stored as skill records too, but they are not part of this tab's list.
// saveSkillsViaProxy has to add them back.
QList<agent::AiEmployeeSkillEntity> withoutMcp(QList<agent::AiEmployeeSkillEntity> list)
{
    list.removeIf([](const agent::AiEmployeeSkillEntity &s) { return s.skillType == u"mcp"; });
    return list;
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace

EmployeeSkillController::EmployeeSkillController(const agent::AiEmployeeEntity &employee, QObject *parent)
    : MvcContextController(parent), employeeId(employee.uuid)
{
    // An employee without a uuid leaves _employee unset, while employeeId becomes the empty
    // string.
    if (!employee.uuid.isEmpty())
        _employee = employee;
    _refreshTimer = new QTimer(this);
    _refreshTimer->setSingleShot(true);
    _refreshTimer->setInterval(kRefreshDelayMs);
    // The id is read when the timer fires, so a refresh that was pending during setEmployee loads
    // the new employee.
    connect(_refreshTimer, &QTimer::timeout, this, [this] { loadSkills(employeeId); });
    _deviceOnlineTimer = new QTimer(this);
    _deviceOnlineTimer->setSingleShot(true);
    _deviceOnlineTimer->setInterval(kDeviceOnlineDelayMs);
    connect(_deviceOnlineTimer, &QTimer::timeout, this, [this] { syncSkillsFromDevices(); });
}

EmployeeSkillController::~EmployeeSkillController() = default;

void EmployeeSkillController::setAgentProxy(agent::CachedAgentProxy *proxy)
{
    _agentProxy = proxy;
}

// This switches the employee without loading anything; `skills` keeps the previous list until
// loadSkills runs.
void EmployeeSkillController::setEmployee(const agent::AiEmployeeEntity &employee)
{
    employeeId = employee.uuid;
    _employee = employee;
}

void EmployeeSkillController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // The task starts at once and runs to its first real wait; the subscriptions below are then
    // made without waiting for the list.
    loadSkills(employeeId);
    subscribeSkillChanges();
    subscribeDeviceEvents();
}

// Event sources are cut before the timers are stopped, so nothing can start them again. A load
// already under way is not cancelled and ends at its own pointer checks.
void EmployeeSkillController::onDispose()
{
    disconnect(_skillChanges);
    disconnect(_deviceEvents);
    _refreshTimer->stop();
    _deviceOnlineTimer->stop();
    MvcContextController::onDispose();
}

void EmployeeSkillController::subscribeSkillChanges()
{
    // Dropping the old connection first means a second call does not make each change arrive
    // twice.
    disconnect(_skillChanges);
    try {
        _skillChanges = skillClient().onSkillChanged(this, [this](const QString &id) {
            if (id == employeeId)
                debouncedRefresh();
        });
    } catch (const std::exception &error) {
        // A failed subscription is only logged: the tab still works, but changes no longer refresh
        // it.
        AILogger::warning(QStringLiteral("[SkillUI] 订阅技能变化失败: ") + errorText(error));
    }
}

void EmployeeSkillController::subscribeDeviceEvents()
{
    disconnect(_deviceEvents);
    if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace())
        _deviceEvents = connect(client, &AIDeviceClient::deviceEvent, this,
                                [this](AIDeviceClient::DeviceEventType type, const agent::LanDeviceInfo &) {
            // Starting a running timer begins its delay again, so several devices coming online
            // shortly after each other lead to one sync.
            if (type == AIDeviceClient::DeviceEventType::online)
                _deviceOnlineTimer->start();
        });
}

void EmployeeSkillController::debouncedRefresh()
{
    // Restarts the delay, so a burst of changes ends in one reload after the last of them.
    _refreshTimer->start();
}

QCoro::Task<void> EmployeeSkillController::syncSkillsFromDevices()
{
    AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
    if (!client || client->connectionState() != AIDeviceClient::ConnectionState::connected)
        co_return;
    // The records it stores come back as change events, hence no reload here.
    try {
        // No guard pointer is needed here, since nothing after the wait touches the controller.
        co_await skillClient().syncSkillsFromDevices();
        AILogger::info(QStringLiteral("[SkillUI] 后台技能同步完成"));
    } catch (const std::exception &error) {
        AILogger::error(QStringLiteral("[SkillUI] 后台技能同步失败"), errorText(error));
    }
}

// Takes over the data and the loading flag of the replaced controller, but not its connections or
// timers, which belong to the old object. A controller of another type is ignored.
void EmployeeSkillController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<EmployeeSkillController *>(old);
    if (!previous)
        return;
    employeeId = previous->employeeId;
    skills = previous->skills;
    setLoading(previous->isLoading());
    _agentProxy = previous->_agentProxy;
    _employee = previous->_employee;
}

void EmployeeSkillController::showToast(const QString &text)
{
    Toast::show(context(), text);
}

std::optional<base::Json> EmployeeSkillController::parseSkillConfig(const std::optional<QString> &config)
{
    return skill_folder::parseSkillConfig(config);
}

// Gives an empty string when the config is absent, cannot be parsed or has no folder_path text.
QString EmployeeSkillController::folderPathOf(const agent::AiEmployeeSkillEntity &skill)
{
    const std::optional<base::Json> config = parseSkillConfig(skill.config);
    return config ? base::stringMember(*config, "folder_path").value_or(QString()) : QString();
}

// Tries the proxy of a remote agent first, then the local store, and ends with an empty list if
// that fails too. The id is taken by value because a reference could dangle once the coroutine is
// suspended.
QCoro::Task<void> EmployeeSkillController::loadSkills(QString id)
{
    // The controller may be destroyed during any wait below. The QPointer then turns null, and the
    // coroutine must leave without touching a member.
    QPointer<EmployeeSkillController> self(this);
    setLoading(true);
    updateView();
    ++_loadCount;
    AILogger::debug(QStringLiteral("[SkillUI] 开始加载技能列表, employeeId=") + id);
    QList<agent::AiEmployeeSkillEntity> list;
    try {
        if (AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
            client && client->connectionState() == AIDeviceClient::ConnectionState::connected) {
            // This sync is best effort: if it fails, the load goes on with the records already
            // stored.
            try {
                co_await skillClient().syncSkillsFromDevices();
            } catch (const std::exception &) {
            }
            if (!self)
                co_return;
        }
        bool loaded = false;
        // An agent on this device answers with what it has loaded, which is no
        // record list and lacks every skill whose load failed or waits for its
        // folder: its records are read from this device's store instead.
        if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy; proxy && !proxy->proxy().isLocalMode()) {
            try {
                const QList<base::Json> maps = co_await proxy->getSkillsConfigAsync();
                if (!self)
                    co_return;
                QList<agent::AiEmployeeSkillEntity> read;
                // Records are parsed into a separate list, so a map that makes parsing throw
                // leaves `list` untouched for the fallback.
                for (const base::Json &map : maps)
                    read.append(agent::AiEmployeeSkillEntity::fromMap(map));
                list = withoutMcp(read);
                loaded = true;
                AILogger::debug(QStringLiteral("[SkillUI] 通过 proxy 加载 %1 条非mcp技能").arg(list.size()));
            } catch (const std::exception &error) {
                if (!self)
                    co_return;
                // The error is not passed on; `loaded` stays false, which leads to the local read
                // below.
                AILogger::warning(QStringLiteral("[SkillUI] proxy 加载失败，回退到本地: ") + errorText(error));
            }
        }
        if (!loaded) {
            list = withoutMcp(co_await skillClient().getSkills(id));
            if (!self)
                co_return;
            AILogger::debug(QStringLiteral("[SkillUI] 本地加载 %1 条技能").arg(list.size()));
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return;
        AILogger::error(QStringLiteral("[SkillUI] 加载技能列表失败: ") + errorText(error));
        // A failed load shows an empty list, not the previous one.
        list.clear();
    }
    skills = list;
    setLoading(false);
    updateView();
}

// Sends the complete content of `skills`, not a single change, so callers must edit that list
// first. Failures are thrown for the caller to report. Without a proxy it returns without saving.
QCoro::Task<void> EmployeeSkillController::saveSkillsViaProxy()
{
    QPointer<EmployeeSkillController> self(this);
    QPointer<agent::CachedAgentProxy> proxy = _agentProxy;
    if (!proxy)
        co_return;
    QList<base::Json> maps;
    for (const agent::AiEmployeeSkillEntity &skill : skills)
        maps.append(skill.toMap());
    // The agent replaces the employee's skills but keeps its MCP servers; an
    // agent of an older device replaces them too, so they are read first and
    // sent along, and a failed read fails the save.
    QList<agent::AiEmployeeSkillEntity> current;
    if (proxy->proxy().isLocalMode()) {
        current = co_await skillClient().getSkills(employeeId);
    } else {
        for (const base::Json &map : co_await proxy->getSkillsConfigAsync())
            current.append(agent::AiEmployeeSkillEntity::fromMap(map));
    }
    // Throwing instead of returning keeps a caller from announcing a save that never happened.
    if (!self || !proxy)
        throw std::runtime_error("AI 员工的连接已关闭");
    // loadSkills has filtered MCP records out of `skills`, so adding them here creates no
    // duplicates. With 3 skills and a read of those 3 plus 2 MCP servers, 5 records are sent.
    for (const agent::AiEmployeeSkillEntity &skill : current)
        if (skill.skillType == u"mcp")
            maps.append(skill.toMap());
    co_await proxy->setSkills(maps);
}

QCoro::Task<void> EmployeeSkillController::bringFolderHere(QString name, QString folderPath)
{
    // The agent looks for a folder skill only under its name in the skills
    // folder: a folder picked elsewhere on this device is copied there before
    // the record is stored, since storing it makes the agent reload. A folder
    // picked on the agent's other device lies there, not here.
    if (QPointer<agent::CachedAgentProxy> proxy = _agentProxy; proxy && !proxy->proxy().isLocalMode())
        co_return;
    // If the folder does not exist here or the skills folder is not known, nothing is copied and
    // the record is stored all the same.
    if (!QFileInfo(folderPath).isDir() || skillClient().skillsDir().isEmpty())
        co_return;
    // localFolderPath throws for an unusable name, which stops the add or update before its record
    // is stored.
    co_await folder_skill_distribution::copyIntoSkillsFolder(folderPath, localFolderPath(name));
}

void EmployeeSkillController::broadcastSkillToAllDevices()
{
    try {
        // Started without waiting: a slow peer must not hold the tab.
        [](QString id) -> QCoro::Task<void> {
            // Nobody awaits this task, so an error must be caught inside it to be logged. The id
            // is a parameter and not a capture, because parameters live in the coroutine's frame
            // while captures would die with the temporary lambda.
            try {
                co_await skillClient().broadcastSkillToAllDevices(id);
            } catch (const std::exception &error) {
                AILogger::error(QStringLiteral("[SkillUI] 广播技能数据失败"), errorText(error));
            }
        }(employeeId);
    } catch (const std::exception &error) {
        AILogger::error(QStringLiteral("[SkillUI] 广播技能数据失败"), errorText(error));
    }
}

// The order matters: the folder is copied, the record stored, then broadcast and reloaded. A
// failure in the first two steps shows a message and skips the rest.
QCoro::Task<void> EmployeeSkillController::addFolderSkill(QString name, QString folderPath,
                                                          std::optional<QString> description)
{
    QPointer<EmployeeSkillController> self(this);
    agent::AiEmployeeSkillEntity skill;
    // The id is made here, before storing, so both ways of saving write the same complete record.
    skill.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    skill.employeeId = employeeId;
    skill.deviceId = QString();
    skill.name = name;
    skill.description = description;
    skill.skillType = QStringLiteral("folder");
    skill.config = skill_folder::folderConfig(folderPath);
    skill.enabled = 1;
    skill.sortOrder = 0;
    skill.deleted = 0;
    skill.createTime = skill.updateTime = nowMs();
    try {
        co_await bringFolderHere(name, folderPath);
        if (!self)
            co_return;
        // The proxy save sends the whole list, so the new record has to be in it first. The skill
        // client takes the single record.
        if (_agentProxy) {
            skills.append(skill);
            co_await saveSkillsViaProxy();
        } else {
            co_await skillClient().createSkill(skill);
        }
    } catch (const std::exception &error) {
        if (self)
            self->showToast(kAddFailed + errorText(error));
        co_return;
    }
    if (!self)
        co_return;
    broadcastSkillToAllDevices();
    co_await loadSkills(employeeId);
    if (self)
        self->showToast(kAdded);
}

QCoro::Task<void> EmployeeSkillController::updateFolderSkill(QString uuid, QString name, QString folderPath,
                                                             std::optional<QString> description)
{
    QPointer<EmployeeSkillController> self(this);
    // With no match the distance equals the list's size, for example 4 in a list of 4, and the
    // method ends without a message.
    const qsizetype index = std::find_if(skills.cbegin(), skills.cend(),
                                         [&uuid](const auto &s) { return s.uuid == uuid; })
                            - skills.cbegin();
    if (index >= skills.size())
        co_return;
    // Changes are made on a copy, so the visible list keeps the old values while the folder is
    // being copied.
    agent::AiEmployeeSkillEntity copy = skills[index];
    copy.name = name;
    // A missing description keeps the old one; an empty string that was passed in replaces it.
    if (description)
        copy.description = description;
    copy.config = skill_folder::folderConfig(folderPath);
    copy.updateTime = nowMs();
    try {
        co_await bringFolderHere(name, folderPath);
        if (!self)
            co_return;
        if (_agentProxy) {
            // A reload during the copy may have moved the skill in the list.
            const auto at = std::find_if(skills.begin(), skills.end(), [&uuid](const auto &s) { return s.uuid == uuid; });
            // A skill that vanished from the list during the copy is not brought back.
            if (at == skills.end())
                co_return;
            *at = copy;
            co_await saveSkillsViaProxy();
        } else {
            co_await skillClient().updateSkill(copy);
        }
    } catch (const std::exception &error) {
        if (self)
            self->showToast(kUpdateFailed + errorText(error));
        co_return;
    }
    if (!self)
        co_return;
    broadcastSkillToAllDevices();
    co_await loadSkills(employeeId);
    if (self)
        self->showToast(kUpdated);
}

QCoro::Task<void> EmployeeSkillController::toggleSkill(QString uuid, bool enabled)
{
    QPointer<EmployeeSkillController> self(this);
    try {
        if (_agentProxy) {
            bool found = false;
            for (agent::AiEmployeeSkillEntity &s : skills)
                if (s.uuid == uuid) {
                    // copyWith changes the flag and the update time and takes the other fields
                    // from the existing record.
                    s = s.copyWith({.enabled = enabled ? 1 : 0, .updateTime = nowMs()});
                    found = true;
                }
            // An unknown uuid saves nothing here, but the broadcast and reload below still run,
            // which brings the list up to date.
            if (found)
                co_await saveSkillsViaProxy();
        } else {
            co_await skillClient().setSkillEnabled(uuid, enabled);
        }
    } catch (const std::exception &error) {
        if (self)
            self->showToast(kToggleFailed + errorText(error));
        co_return;
    }
    if (!self)
        co_return;
    broadcastSkillToAllDevices();
    // Success shows no message; the reloaded list is the feedback.
    co_await loadSkills(employeeId);
}

QCoro::Task<void> EmployeeSkillController::deleteSkill(QString uuid)
{
    QPointer<EmployeeSkillController> self(this);
    try {
        // Unlike adding and updating, deleting goes straight to the skill client by uuid, whether
        // or not a proxy is set. `skills` is not edited here and changes with the reload.
        co_await skillClient().deleteSkill(uuid);
    } catch (const std::exception &error) {
        if (self)
            self->showToast(kDeleteFailed + errorText(error));
        co_return;
    }
    if (!self)
        co_return;
    broadcastSkillToAllDevices();
    co_await loadSkills(employeeId);
    if (self)
        self->showToast(kDeleted);
}

QCoro::Task<bool> EmployeeSkillController::validateSkillFolder(QString path)
{
    co_return co_await skill_folder::holdsEntryFile(path, _agentProxy);
}

// Turns a skill name into its path below the skills folder: `notes` under `/data/skills` gives
// `/data/skills/notes`. It throws for a bad name or an unknown skills folder, so callers need a
// try block around it.
QString EmployeeSkillController::localFolderPath(const QString &name)
{
    // A name like ".." would point outside the skills folder, and a relative
    // fallback would land wherever the process was started.
    if (!agent::isSingleFolderName(name))
        throw std::runtime_error("无效的技能文件夹名称: " + name.toStdString());
    const QString dir = skillClient().skillsDir();
    if (dir.isEmpty())
        throw std::runtime_error("技能目录未就绪");
    return QDir(dir).filePath(name);
}

// Returns nothing for a missing archive, for one that yields no folder name, and for a failed
// extraction. The latter is logged, and no exception reaches the caller.
QCoro::Task<std::optional<SkillArchiveResult>> EmployeeSkillController::extractSkillZip(QString archivePath)
{
    try {
        const QString name = skillFolderNameOfArchive(archivePath);
        if (!QFileInfo::exists(archivePath) || name.isEmpty())
            co_return std::nullopt;
        // localFolderPath checks the name before anything is unpacked. The extractor wants parent
        // and name apart, so the path is split again below.
        const QString target = localFolderPath(name);
        const std::optional<SkillArchiveResult> result = co_await extractSkillArchiveAsync(
            archivePath, {QFileInfo(target).path(), name});
        // Thrown to reach the catch block below, so this failure is logged like the others.
        if (!result)
            throw std::runtime_error("无法解压压缩包");
        AILogger::info(QStringLiteral("[SkillUI] ZIP 已解压到: ") + result->path);
        co_return result;
    } catch (const std::exception &error) {
        AILogger::error(QStringLiteral("[SkillUI] 解压 ZIP 失败"), errorText(error));
    }
    co_return std::nullopt;
}

// Builds an employee's own record from a global skill: it gets a new uuid and links back through
// globalSkillId. For a folder skill the stored path is replaced by the one in this device's skills
// folder.
agent::AiEmployeeSkillEntity EmployeeSkillController::copyOfGlobal(const agent::GlobalSkillEntity &global,
                                                                   const QString &employeeId, qint64 now)
{
    agent::AiEmployeeSkillEntity copy;
    copy.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    copy.employeeId = employeeId;
    copy.deviceId = QString();
    copy.name = global.name;
    copy.description = global.description;
    copy.skillType = global.skillType;
    copy.enabled = global.enabled;
    copy.sortOrder = global.sortOrder;
    copy.config = global.config;
    copy.globalSkillId = global.uuid;
    copy.deleted = 0;
    copy.createTime = copy.updateTime = now;
    if (global.skillType != u"folder")
        return copy;
    // A folder skill whose config cannot be parsed or lacks folder_path keeps the global config
    // unchanged.
    std::optional<base::Json> config = parseSkillConfig(global.config);
    if (!config || !config->contains("folder_path"))
        return copy;
    const base::Json &path = (*config)["folder_path"];
    if (!path.is_string())
        throw std::runtime_error("folder_path 不是文本");
    // Just the folder's name is carried over. If it is `notes`, the copy points to `notes` inside
    // the local skills folder, wherever the global one lies.
    const QString name = folder_skill_distribution::extractFolderName(base::fromStd(path.get<std::string>()));
    (*config)["folder_path"] = base::toStd(localFolderPath(name));
    copy.config = base::fromStd(config->dump());
    return copy;
}

QCoro::Task<void> EmployeeSkillController::addSkillsFromGlobal(QList<agent::GlobalSkillEntity> picked)
{
    QPointer<EmployeeSkillController> self(this);
    // One timestamp is taken for the whole batch, so its records share their create and update
    // times.
    const qint64 now = nowMs();
    try {
        // All copies are built before any file is sent, so a bad name or path in one skill stops
        // the batch while nothing has been stored.
        QList<agent::AiEmployeeSkillEntity> copies;
        for (const agent::GlobalSkillEntity &global : picked)
            copies.append(copyOfGlobal(global, employeeId, now));
        // The folders first: storing the copies makes the agent reload its
        // skills, and a folder skill whose folder is not there yet is skipped.
        for (const agent::GlobalSkillEntity &global : picked) {
            if (global.skillType != u"folder")
                continue;
            // Folders are sent one after the other, and an exception from one ends the batch
            // before a record is saved.
            co_await folder_skill_distribution::syncFolderSkillFilesToDevices(global);
            if (!self)
                co_return;
        }
        // With a proxy the batch is stored by one save. Without it each copy is stored separately,
        // so if the third fails, the first two are already in the store.
        if (_agentProxy) {
            skills.append(copies);
            co_await saveSkillsViaProxy();
        } else {
            for (const agent::AiEmployeeSkillEntity &copy : copies) {
                co_await skillClient().createSkill(copy);
                if (!self)
                    co_return;
            }
        }
        // Covers the wait in the proxy save, which has no check of its own in that branch.
        if (!self)
            co_return;
        broadcastSkillToAllDevices();
        co_await loadSkills(employeeId);
        if (self)
            self->showToast(fromGlobalAdded(int(picked.size())));
    } catch (const std::exception &error) {
        if (self)
            self->showToast(kFromGlobalFailed + errorText(error));
    }
}

} // namespace tavrio
