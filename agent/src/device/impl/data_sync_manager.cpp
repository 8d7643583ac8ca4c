/*
 * Exchanges employees, sessions, skills, projects and agent data with the other online devices. A
 * pull follows a table row that names the remote method, its arguments and the functions storing
 * the answers; `_pull` walks the devices and gathers changed ids, which the public methods hand to
 * the sink as an event. Pushes send local records out one device at a time, and a deletion travels
 * as a record marked deleted. Without a connection, pulls and pushes do nothing, while deletions
 * still apply locally. Coroutines can outlive the manager, so a QPointer is tested after awaits
 * before members are used again.
 */
#include "agent/src/device/impl/data_sync_manager.h"

#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_file_transfer.h"
#include "agent/src/device/impl/employee_placement.h"
#include "agent/src/device/impl/folder_skill_zip.h"
#include "agent/src/device/impl/received_record_merge.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/persistence/database_manager.h"
#include "agent/src/persistence/stores/project_store.h"
#include "agent/src/persistence/stores/session_summary_store.h"
#include "agent/src/persistence/stores/spec_store.h"
#include "agent/src/persistence/stores/todo_store.h"
#include "agent/src/service/employee_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/src/service/project_manager.h"
#include "agent/src/service/session_manager.h"
#include "agent/src/service/skill_manager.h"
#include "agent/src/skill/folder/skill_folders.h"
#include "agent/src/skill/mcp/stdio_mcp_approval.h"

#include "base/clock.h"
#include "base/error.h"

#include <qcoro/qcorotimer.h>

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

namespace agent {

using base::Json;

namespace {

// Anything but an object holding an array under `key` becomes an empty array, so a device
// answering null, or {"employees": null}, is handled as one that has no records.
Json listOf(const Json &result, const char *key)
{
    if (!result.is_object())
        return Json::array();
    const auto it = result.find(key);
    return it != result.end() && it->is_array() ? *it : Json::array();
}

// Keeps the order of the answer. An exception from fromMap leaves the function with nothing
// converted, so one such record costs the caller the whole list.
template <typename Entity>
QList<Entity> recordsOf(const Json &result, const char *key)
{
    QList<Entity> records;
    for (const Json &map : listOf(result, key))
        records << Entity::fromMap(map);
    return records;
}

// Starts from an explicit array, so an empty list becomes [] and not null.
template <typename Entity>
Json mapsOf(const QList<Entity> &records)
{
    Json list = Json::array();
    for (const Entity &record : records)
        list.push_back(record.toMap());
    return list;
}

QString describe(const std::exception &e)
{
    return base::errorMessage(e);
}

// Needed because the stores' including-deleted finders, as used for a project deletion, return the
// rows of all projects; the order is kept.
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

// Runs a step that nobody waits for; its failure is only logged.
QCoro::Task<void> detached(QCoro::Task<void> task, Logger log, QString what)
{
    // A QCoro task starts when it is called, so the work is already under way here, and dropping
    // the returned Task does not stop it. The logger and the text are held by value because the
    // manager may be gone when a failure arrives.
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        log.debug(what + QStringLiteral(" failed: ") + describe(e));
    }
}

} // namespace

// Gives the absolute, cleaned path a skill's folder would have, whether or not it exists:
// "/data/skills" and "pdf" give "/data/skills/pdf". A name that isSingleFolderName refuses gives
// none, which callers take as nothing to fetch.
std::optional<QString> resolveDynamicFolderPath(const QString &skillsDir, const QString &skillName)
{
    if (!isSingleFolderName(skillName))
        return std::nullopt;
    return QDir::cleanPath(QFileInfo(QDir(skillsDir).filePath(skillName)).absoluteFilePath());
}

// The connection, registry and agent manager arrive later through setters, so methods test those
// pointers before use. Watching for deletions needs just the services and can start at once.
DataSyncManager::DataSyncManager(DeviceServices services, QObject *parent)
    : QObject(parent), _deviceId(services.deviceId), _services(services)
{
    _watchSkillDeletions();
}

void DataSyncManager::setConnectionManager(DeviceConnectionManager *connection)
{
    _connectionManager = connection;
}

void DataSyncManager::setRegistry(DeviceRegistry *registry)
{
    _deviceRegistry = registry;
}

void DataSyncManager::setAgentManager(DeviceAgentManager *agents)
{
    _agentManager = agents;
}

// A connection manager not yet set counts as not connected, so callers need no null test of their
// own.
bool DataSyncManager::_connected() const
{
    return _connectionManager && _connectionManager->state() == DeviceConnectionState::connected;
}

QString DataSyncManager::_skillsDir() const
{
    return _fileTransfer ? _fileTransfer->skillsDir() : QString();
}

// Lists each id once, in the registry's order, without this device. For this device A, an answer
// of A, B, C, B gives B, C. With no registry the list is empty and the callers' loops simply do
// not run.
QCoro::Task<QStringList> DataSyncManager::_otherDevices()
{
    QStringList ids;
    if (!_deviceRegistry)
        co_return ids;
    for (const LanDeviceInfo &device : co_await _deviceRegistry->getOnlineDevices()) {
        if (device.id != _deviceId && !ids.contains(device.id))
            ids << device.id;
    }
    co_return ids;
}

// Unwraps the "result" of a reply. A reply that is no object, or lacks the key, gives an empty
// object; a "result" of another kind, such as null, passes through unchanged, so readers must
// still check its type. A failed call throws, and callers decide whether that ends their work or
// just this device's turn.
QCoro::Task<Json> DataSyncManager::_resultOf(QString device, QString method, Json params)
{
    if (!_connectionManager)
        throw base::Error(QStringLiteral("未连接到服务器"));
    const Json reply = co_await _connectionManager->invokeRemote(std::move(device), std::move(method),
                                                                 std::move(params));
    co_return reply.is_object() ? reply.value("result", Json::object()) : Json::object();
}

// An event without ids is dropped, so a pull that changed nothing does not disturb the listener.
void DataSyncManager::_publish(DataSyncEvent event)
{
    if (event.hasChanges() && _sink)
        _sink(event);
}

// Calls the devices one after another and returns after the last has answered or failed. A failure
// is logged and the next device is still tried, so callers cannot tell from the return who
// received the data. The parameters are taken by value because they must last across the awaits.
QCoro::Task<void> DataSyncManager::_pushToAll(QString method, Json params, QString shortName)
{
    QPointer<DataSyncManager> self(this);
    const QStringList devices = co_await _otherDevices();
    for (const QString &device : devices) {
        if (!self)
            co_return;
        try {
            co_await _resultOf(device, method, params);
        } catch (const std::exception &e) {
            if (self)
                _log.debug(shortName + QStringLiteral(" to device ") + device + QStringLiteral(" failed: ")
                           + describe(e));
        }
    }
}

// ---- Pulls ----

namespace {

// Answers whether anything was stored. When the merge yields no record, the stored one stands and
// nothing is written. It is a free function so that the store functions, which hold a PullRun and
// not the manager, can use it too.
QCoro::Task<bool> mergeAndSaveEmployee(EmployeeManagerImpl &employees, AiEmployeeEntity stored,
                                       AiEmployeeEntity received)
{
    const auto next = mergedRecord<AiEmployeeEntity, &AiEmployeeEntity::deletedTime>(stored, received);
    if (!next)
        co_return false;
    co_return co_await employees.storeMergedEmployee(*next, stored.updateTime);
}

// What one pull gathers over the devices it asks.
struct PullRun
{
    // The run lives in the coroutine frame of `_pull`, so the references the store functions hold
    // to it stay valid through their awaits even if the manager is destroyed meanwhile.
    DeviceServices services;
    Logger log;
    // Ids whose records this pull wrote: employee uuids, the employee ids of sessions, or project
    // uuids, depending on the kind. The other kinds leave it empty.
    QSet<QString> changed;
    // Sessions: the newest per employee over all devices, in the order first seen.
    QStringList order;
    QHash<QString, AiEmployeeSessionEntity> newest;
    // The services go with the manager's device; a pull stops at the first
    // answer that comes after them.
    QPointer<DataSyncManager> owner;
    // This device's skills folder; empty before the file transfer is set.
    QString skillsDir;
    // The device whose answer is being stored, and where the employees run:
    // what the agents wrote (previews, to-dos, specs) is taken only from the
    // employee's own device.
    QString from;
    // Built from `services`, so it has to be declared after it. One instance serves the whole run,
    // over all devices.
    EmployeePlacement placement{services.employees};
    bool gone() const { return !owner; }

    // Drops rows whose employee runs elsewhere, one by one, and keeps the rest in order: of three
    // rows with one foreign employee, two come back and a warning is logged. `from` must name the
    // answering device before this is called; `_pull` sets it at the start of each device's turn.
    template <typename Entity>
    QCoro::Task<QList<Entity>> fromItsEmployeesDevice(QList<Entity> rows)
    {
        QList<Entity> kept;
        for (Entity &row : rows) {
            if (co_await placement.runsOn(row.employeeId, from))
                kept << std::move(row);
            else
                log.warn(QStringLiteral("ignored a row of employee ") + row.employeeId + QStringLiteral(" from device ")
                         + from + QStringLiteral(": not the device it runs on"));
        }
        co_return kept;
    }
};

QCoro::Task<void> storeEmployees(const Json &result, PullRun &run)
{
    auto &employees = run.services.employees;
    for (const AiEmployeeEntity &employee : recordsOf<AiEmployeeEntity>(result, "employees")) {
        if (run.gone())
            co_return;
        // Looks among deleted records too. Otherwise an employee deleted here would seem unknown,
        // and a copy still alive on another device would be saved as new instead of being merged
        // with the deletion.
        const auto stored = co_await employees.getEmployeeIncludingDeleted(employee.uuid);
        if (run.gone())
            co_return;
        if (stored) {
            // Only a merge that wrote something counts as a change, so pulling the same data again
            // raises no event.
            if (co_await mergeAndSaveEmployee(employees, *stored, employee))
                run.changed.insert(employee.uuid);
        } else if (employee.deleted != 1) {
            // Reached just for an unknown employee that is not marked deleted; a deletion of
            // something never held here leaves no row behind.
            co_await employees.saveEmployee(employee);
            run.changed.insert(employee.uuid);
        }
    }
}

// Stores nothing yet: it keeps one session per employee, and `storeSessions` writes them once the
// devices have been asked. A later answer wins only with a strictly greater updateTime, so with
// times 100 from B, 300 from C and 300 from D, C's session stays.
QCoro::Task<void> gatherSessions(const Json &result, PullRun &run)
{
    for (const AiEmployeeSessionEntity &session : recordsOf<AiEmployeeSessionEntity>(result, "sessions")) {
        const auto it = run.newest.find(session.employeeId);
        if (it == run.newest.end()) {
            run.order << session.employeeId;
            run.newest.insert(session.employeeId, session);
        } else if (session.updateTime > it->updateTime) {
            *it = session;
        }
    }
    // Nothing is awaited above; this makes the function a coroutine, as the `store` pointer in
    // PullRow requires.
    co_return;
}

// A store error here ends the pull: nothing is retried or published.
QCoro::Task<void> storeSessions(PullRun &run)
{
    auto &sessions = run.services.sessions;
    for (const QString &employeeId : run.order) {
        if (run.gone())
            co_return;
        const AiEmployeeSessionEntity received = run.newest.value(employeeId);
        const auto stored = co_await sessions.getSession(employeeId);
        if (run.gone())
            co_return;
        if (!stored) {
            // A session unknown here and already deleted elsewhere is passed over, so no row is
            // created just to mark it deleted.
            if (received.deleted != 1) {
                co_await sessions.save(received);
                run.changed.insert(employeeId);
            }
        } else if (const auto next = mergedRecord<AiEmployeeSessionEntity, &AiEmployeeSessionEntity::deleteTime>(
                       *stored, received)) {
            // Writes the merged record, not the received one. When the merge yields none, neither
            // a write nor an id in the event follows.
            co_await sessions.save(*next);
            run.changed.insert(employeeId);
        }
    }
}

QCoro::Task<void> storeSessionSummaries(const Json &result, PullRun &run)
{
    // The filter awaits, so the owner is tested again before the database is used. The writes
    // below are detached: the pull can finish before the summaries are stored, and a failed write
    // is logged without affecting the others.
    const auto summaries = co_await run.fromItsEmployeesDevice(recordsOf<SessionSummaryEntity>(result, "summaries"));
    if (run.gone())
        co_return;
    for (const SessionSummaryEntity &summary : summaries)
        detached(SessionSummaryStore(run.services.database).upsertFromRemote(summary), run.log,
                 QStringLiteral("upsertFromRemote"));
}

// Employee skills and global skills merge alike. A folder skill's folder path
// names where its files lie here, in this device's skills folder.
template <typename Entity, typename Manager>
QCoro::Task<void> storeSkillsIn(Manager &skills, const Json &result, const PullRun &run)
{
    // Skills are handled one at a time, with the owner tested before each. An error leaves the
    // loop and skips the rest of this device's list, while `_pull` goes on to the next device.
    for (const Entity &skill : recordsOf<Entity>(result, "skills")) {
        if (run.gone())
            co_return;
        // Held here before it is stored, and only what this device keeps of it.
        co_await storeReceivedSkill(skills, skill, run.skillsDir, false,
                                    [&run](const Entity &kept, const std::optional<Entity> &stored) {
            // Decided at compile time: for global skills the callback is empty. Employee skills
            // are passed on together with the record held so far, if there is one.
            if constexpr (std::is_same_v<Entity, AiEmployeeSkillEntity>)
                StdioMcpApproval::holdReceivedRecord(run.services.deviceId, kept, stored);
        });
    }
}

QCoro::Task<void> storeSkills(const Json &result, PullRun &run)
{
    co_await storeSkillsIn<AiEmployeeSkillEntity>(run.services.skills, result, run);
}

QCoro::Task<void> storeGlobalSkills(const Json &result, PullRun &run)
{
    co_await storeSkillsIn<GlobalSkillEntity>(run.services.globalSkills, result, run);
}

// Each entry is one project with its modules, skills and issues. The project id is reported as
// changed only when the project row itself was written.
QCoro::Task<void> storeProjects(const Json &result, PullRun &run)
{
    ProjectStore store(run.services.database);
    for (const Json &entry : listOf(result, "projects")) {
        if (run.gone())
            co_return;
        if (!entry.is_object())
            continue;
        // An entry without a project still has its other lists stored; entries that are no objects
        // were skipped above.
        if (entry.contains("project")) {
            const ProjectEntity project = ProjectEntity::fromMap(entry["project"]);
            if (co_await store.upsertFromRemote(project))
                run.changed.insert(project.uuid);
        }
        for (const auto &module : recordsOf<ProjectModuleEntity>(entry, "modules"))
            co_await store.upsertModuleFromRemote(module);
        for (const auto &skill : recordsOf<ProjectSkillEntity>(entry, "skills"))
            co_await store.upsertSkillFromRemote(skill);
        for (const auto &issue : recordsOf<ProjectIssueEntity>(entry, "issues"))
            co_await store.upsertIssueFromRemote(issue);
    }
}

// Filters both lists before writing either, then stores topics ahead of their task items. It
// returns early only when both are empty, so one of the two calls may receive an empty list.
QCoro::Task<void> storeTodos(const Json &result, PullRun &run)
{
    const auto topics = co_await run.fromItsEmployeesDevice(recordsOf<TodoTopicEntity>(result, "topics"));
    const auto items = co_await run.fromItsEmployeesDevice(recordsOf<TodoTaskItemEntity>(result, "taskItems"));
    if (run.gone() || (topics.isEmpty() && items.isEmpty()))
        co_return;
    TodoStore store(run.services.database);
    co_await store.upsertAllTopicsFromRemote(topics);
    if (!run.gone())
        co_await store.upsertAllTaskItemsFromRemote(items);
}

// Follows the same rule as the to-dos: filter by the employee's device first, then write the
// remainder in one call if the owner is still there.
QCoro::Task<void> storeSpecs(const Json &result, PullRun &run)
{
    const auto specs = co_await run.fromItsEmployeesDevice(recordsOf<SpecItemEntity>(result, "specs"));
    if (!run.gone() && !specs.isEmpty())
        co_await SpecStore(run.services.database).upsertAllFromRemote(specs);
}

enum class Ask {
    includeDeleted, // one call a device, deleted records too
    plain,          // one call a device, no arguments
    perEmployee,    // one call a device for each employee here
};

// `store` runs inside the try block of a device's turn, so its errors cost that turn alone, or one
// employee's share of it. `finish` runs once, outside that block, and its errors leave `_pull`.
struct PullRow
{
    DataSyncManager::Pull kind;
    const char *name; // in the log
    const char *method;
    Ask ask;
    bool logsSuccess;
    QCoro::Task<void> (*store)(const Json &result, PullRun &run);
    QCoro::Task<void> (*finish)(PullRun &run); // after every device answered
};

// Rows are found by kind, so their order does not matter, but each kind passed to `_pull` needs
// one. Sessions alone have a finish step, because the newest session is known only after the last
// device has been asked.
constexpr PullRow pullRows[] = {
    {DataSyncManager::Pull::employees, "syncEmployees", "hostGetEmployees", Ask::includeDeleted, false, storeEmployees,
     nullptr},
    {DataSyncManager::Pull::sessions, "syncSessions", "hostGetSessions", Ask::includeDeleted, false, gatherSessions,
     storeSessions},
    {DataSyncManager::Pull::sessionSummaries, "syncSessionSummaries", "hostGetSessionSummaries", Ask::plain, false,
     storeSessionSummaries, nullptr},
    {DataSyncManager::Pull::skills, "syncSkills", "hostGetAllSkills", Ask::includeDeleted, false, storeSkills, nullptr},
    {DataSyncManager::Pull::globalSkills, "syncGlobalSkills", "hostGetGlobalSkills", Ask::includeDeleted, true,
     storeGlobalSkills, nullptr},
    {DataSyncManager::Pull::projects, "syncProjects", "hostGetAllProjects", Ask::includeDeleted, true, storeProjects,
     nullptr},
    {DataSyncManager::Pull::todos, "syncTodos", "hostGetTodos", Ask::perEmployee, false, storeTodos, nullptr},
    {DataSyncManager::Pull::specs, "syncSpecs", "hostGetSpecs", Ask::perEmployee, false, storeSpecs, nullptr},
};

const PullRow &pullRow(DataSyncManager::Pull kind)
{
    for (const PullRow &row : pullRows) {
        if (row.kind == kind)
            return row;
    }
    // A kind without a row ends here, which is undefined behaviour, so a new Pull value must be
    // given its row along with it.
    Q_UNREACHABLE();
}

} // namespace

QCoro::Task<bool> DataSyncManager::_mergeAndSaveEmployee(AiEmployeeEntity stored, AiEmployeeEntity received)
{
    co_return co_await mergeAndSaveEmployee(_services.employees, std::move(stored), std::move(received));
}

// Asks the other devices in turn and returns the ids changed. A device that fails is logged and
// passed over; an error in the finish step is thrown to the caller. If the manager goes away
// midway, the ids gathered so far come back and the remaining devices are not asked.
QCoro::Task<QSet<QString>> DataSyncManager::_pull(Pull kind)
{
    const PullRow &row = pullRow(kind);
    // The values are bound by position: changed, order and newest start empty, then come the
    // owner, the skills folder and an empty `from`. A field inserted into PullRun shifts them.
    PullRun run{_services, _log, {}, {}, {}, this, _skillsDir(), {}};
    ++_runningPulls;
    // Lowers the count on each way out, early returns and exceptions included. The guard holds its
    // own QPointer because the manager may be gone when the coroutine ends.
    const auto counted = qScopeGuard([owner = QPointer<DataSyncManager>(this)] {
        if (owner)
            --owner->_runningPulls;
    });
    if (!_connected())
        co_return run.changed;
    QPointer<DataSyncManager> self(this);
    const QString name = QString::fromLatin1(row.name);
    const QString method = QString::fromLatin1(row.method);
    const QStringList devices = co_await _otherDevices();
    for (const QString &device : devices) {
        if (!self)
            co_return run.changed;
        run.from = device;
        try {
            if (row.ask == Ask::perEmployee) {
                // Read again for each device, so employees added while an earlier device was being
                // asked are covered. Two devices and five employees make ten calls, one after
                // another.
                const auto employees = co_await _services.employees.getEmployees();
                for (const AiEmployeeEntity &employee : employees) {
                    if (!self)
                        co_return run.changed;
                    // The inner try keeps a failure to one employee: the same device is still
                    // asked for the next one.
                    try {
                        const Json result = co_await _resultOf(device, method,
                                                               Json{{"employeeId", base::toStd(employee.uuid)}});
                        co_await row.store(result, run);
                    } catch (const std::exception &e) {
                        if (self)
                            _log.debug(name + QStringLiteral(" for employee ") + employee.uuid
                                       + QStringLiteral(" from device ") + device + QStringLiteral(" failed: ")
                                       + describe(e));
                    }
                }
            } else {
                const Json params = row.ask == Ask::includeDeleted ? Json{{"includeDeleted", true}} : Json::object();
                const Json result = co_await _resultOf(device, method, params);
                co_await row.store(result, run);
            }
            // Storing has awaited, so the manager is tested before its logger is used.
            if (!self)
                co_return run.changed;
            if (row.logsSuccess)
                _log.debug(name + QStringLiteral(" from device ") + device + QStringLiteral(" success."));
        } catch (const std::exception &e) {
            if (self)
                _log.debug(name + QStringLiteral(" from device ") + device + QStringLiteral(" failed: ") + describe(e));
        }
    }
    // Runs even when some or all devices failed, with whatever was gathered; with nothing gathered
    // the session step has nothing to loop over.
    if (row.finish) {
        if (!self)
            co_return run.changed;
        co_await row.finish(run);
    }
    co_return run.changed;
}

// Drops the set of ids, which turns the pull into the plain void task that `detached` accepts.
QCoro::Task<void> DataSyncManager::_pullOnly(Pull kind)
{
    co_await _pull(kind);
}

// The guard is taken before the await, since the manager may be destroyed during the pull. Without
// a connection the pull gives an empty set and nothing is published.
QCoro::Task<void> DataSyncManager::syncEmployeesFromDevices()
{
    QPointer<DataSyncManager> self(this);
    DataSyncEvent event;
    event.employeeIds = co_await _pull(Pull::employees);
    if (self)
        _publish(std::move(event));
}

QCoro::Task<void> DataSyncManager::syncSessionsFromDevices()
{
    QPointer<DataSyncManager> self(this);
    DataSyncEvent event;
    event.sessionIds = co_await _pull(Pull::sessions);
    if (self)
        _publish(std::move(event));
}

// Publishes nothing: summaries add no ids to the run, and their writes may still be going on when
// this returns.
QCoro::Task<void> DataSyncManager::syncSessionSummariesFromDevices()
{
    co_await _pull(Pull::sessionSummaries);
}

// The two pulls run one after the other here. Neither reports ids, so no event follows.
QCoro::Task<void> DataSyncManager::syncSkillsFromDevices()
{
    QPointer<DataSyncManager> self(this);
    co_await _pull(Pull::skills);
    if (self)
        co_await _pull(Pull::globalSkills);
}

QCoro::Task<void> DataSyncManager::syncTodosFromDevices()
{
    // Hands back the task of `_pullOnly` without being a coroutine itself; the work has already
    // started by then.
    return _pullOnly(Pull::todos);
}

QCoro::Task<void> DataSyncManager::syncSpecsFromDevices()
{
    return _pullOnly(Pull::specs);
}

QCoro::Task<void> DataSyncManager::syncProjectsFromDevices()
{
    QPointer<DataSyncManager> self(this);
    DataSyncEvent event;
    event.projectIds = co_await _pull(Pull::projects);
    if (self)
        _publish(std::move(event));
}

QCoro::Task<void> DataSyncManager::syncAllFromDevices()
{
    QPointer<DataSyncManager> self(this);
    // What was deleted here while a device was away reaches it now, whatever the pulls find.
    detached(_pushSkillDeletions(), _log, QStringLiteral("syncSkillDeletes"));
    // The first three run together; a store error in the session pull ends the run.
    auto employees = _pull(Pull::employees);
    // Calling a QCoro task starts it, so this pull begins while the one above is suspended, and
    // the awaits below merely collect the outcomes.
    auto sessions = _pull(Pull::sessions);
    auto summaries = _pullOnly(Pull::sessionSummaries);
    std::exception_ptr failure;
    QSet<QString> employeeIds;
    QSet<QString> sessionIds;
    // Each task is awaited in its own try, so all three have ended before a failure is passed on,
    // and the first one met is kept. If sessions fail, the summaries are still awaited; if both
    // fail, the sessions' error is thrown.
    try {
        employeeIds = co_await std::move(employees);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        sessionIds = co_await std::move(sessions);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        co_await std::move(summaries);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Rethrowing here means the follow-up pulls below do not start and no event is published,
    // although employees already stored stay stored.
    if (failure)
        std::rethrow_exception(failure);
    if (!self)
        co_return;
    // From here on nothing is awaited: specs, to-dos, skills and projects go on in the background,
    // and the caller gets control back before they are finished.
    detached(_pullOnly(Pull::specs), _log, QStringLiteral("syncSpecs"));
    detached(_pullOnly(Pull::todos), _log, QStringLiteral("syncTodos"));
    detached(_pullSkillsThenFolderFiles(), _log, QStringLiteral("syncFolderSkillFiles"));
    detached(
        [](QPointer<DataSyncManager> self) -> QCoro::Task<void> {
            // `self` is a parameter and not a capture on purpose. The closure is a temporary
            // destroyed at the end of the statement, while parameters are kept in the coroutine
            // frame and can be read after the await.
            if (!self)
                co_return;
            DataSyncEvent event;
            event.projectIds = co_await self->_pull(Pull::projects);
            if (self)
                self->_publish(std::move(event));
        }(self),
        _log, QStringLiteral("syncProjects"));
    // Covers employees and sessions only. The projects pull publishes an event of its own when it
    // finishes, so listeners may be told twice for one run.
    DataSyncEvent event;
    event.employeeIds = std::move(employeeIds);
    event.sessionIds = std::move(sessionIds);
    _publish(std::move(event));
}

QCoro::Task<void> DataSyncManager::_pullSkillsThenFolderFiles()
{
    QPointer<DataSyncManager> self(this);
    // Both pulls run together; the folder files wait for them, or a skill whose
    // record arrives in this very pull never gets the folder it names.
    QCoro::Task<void> skills = detached(_pullOnly(Pull::skills), _log, QStringLiteral("syncSkills"));
    QCoro::Task<void> globals = detached(_pullOnly(Pull::globalSkills), _log, QStringLiteral("syncGlobalSkills"));
    // Both tasks are wrapped by `detached`, so a failed pull is logged and does not throw here;
    // the folder step then works with the records already stored.
    co_await std::move(skills);
    co_await std::move(globals);
    if (self)
        co_await syncFolderSkillFiles();
}

void DataSyncManager::pullAfterDeviceCameOnline(const QString &deviceId)
{
    // Its own announcement comes with this device's connection, which pulls already.
    if (deviceId.isEmpty() || deviceId == _deviceId)
        return;
    // Arrivals during a run are merged into a single repeat. If B starts a run and C and D appear
    // while it lasts, one further run serves both, instead of two runs side by side.
    if (_onlinePullRunning) {
        _onlinePullAgain = true;
        return;
    }
    _onlinePullRunning = true;
    // The returned task is dropped and the loop runs on by itself. The running flag has to be set
    // before this call, as the coroutine starts inside it.
    _pullWhileDevicesComeOnline();
}

QCoro::Task<void> DataSyncManager::_pullWhileDevicesComeOnline()
{
    QPointer<DataSyncManager> self(this);
    do {
        // Cleared before the pull, not after it: a device arriving during the pull sets it again
        // and gets another round. Clearing it afterwards would lose that arrival.
        _onlinePullAgain = false;
        try {
            co_await syncAllFromDevices();
        } catch (const std::exception &e) {
            // A failed pull does not leave the loop, so a device that arrived meanwhile still gets
            // its round, and the running flag is still reset at the end.
            if (self)
                _log.debug(QStringLiteral("syncAllFromDevices after a device came online failed: ") + describe(e));
        }
        if (!self)
            co_return;
    } while (_onlinePullAgain);
    // Nothing suspends between the loop's test and this line, so an arrival handled on this thread
    // falls either before the test, and repeats the loop, or after the reset, and starts a new
    // one.
    _onlinePullRunning = false;
}

// ---- Folder skills ----

QCoro::Task<void> DataSyncManager::syncFolderSkillFiles()
{
    // Finds folder skills whose record is stored but whose folder is not on disk, then fetches
    // each from the first device able to give it.
    if (!_connected() || !_fileTransfer)
        co_return;
    QPointer<DataSyncManager> self(this);
    const QStringList devices = co_await _otherDevices();
    if (!self)
        co_return;
    if (devices.isEmpty()) {
        _log.debug(QStringLiteral("syncFolderSkillFiles: 无其他在线设备，跳过"));
        co_return;
    }
    struct Missing
    {
        QString uuid;
        QString folder;
        QString name;
    };
    std::vector<Missing> missing;
    const QString skillsDir = _skillsDir();
    // Captures by reference, which holds because it is called only within this coroutine's frame.
    auto consider = [&](const QString &uuid, const QString &name, const std::optional<QString> &originName,
                        const std::optional<QString> &config, const QString &type, int deleted) {
        // Other skill types have no folder to fetch, and a deleted skill must not get its folder
        // back.
        if (type != u"folder" || deleted == 1)
            return;
        // A skill whose own folder is here under another name is not missing.
        const auto folder = resolveDynamicFolderPath(skillsDir, name);
        // Three conditions must hold: the name gives a usable path, nothing exists at it, and the
        // skill's folder is not found by the wider search either.
        if (folder && !QFileInfo::exists(*folder) && !findFolderSkillPath(skillsDir, name, originName, config))
            missing.push_back({uuid, *folder, name});
    };
    for (const AiEmployeeSkillEntity &skill : co_await _services.skills.getAllSkills())
        consider(skill.uuid, skill.name, skill.originName, skill.config, skill.skillType, skill.deleted);
    // Global skills are looked up without an origin name, so only their name and configuration can
    // lead to an existing folder.
    for (const GlobalSkillEntity &skill : co_await _services.globalSkills.getAllSkills())
        consider(skill.uuid, skill.name, std::nullopt, skill.config, skill.skillType, skill.deleted);
    if (!self)
        co_return;
    if (missing.empty()) {
        _log.debug(QStringLiteral("syncFolderSkillFiles: 所有 Folder Skill 文件夹已存在，无需同步"));
        co_return;
    }
    _log.info(QStringLiteral("syncFolderSkillFiles: 发现 ") + QString::number(missing.size())
              + QStringLiteral(" 个 Folder Skill 需要文件同步, 在线设备: [") + devices.join(QStringLiteral(", "))
              + u']');
    // Works through the skills one by one, trying the devices in the same order for each. If B
    // fails and C succeeds, the next skill starts with B again. A skill no device could give is
    // left with warnings and is considered again at the next run.
    for (const Missing &entry : missing) {
        for (const QString &device : devices) {
            if (!self)
                co_return;
            _log.info(QStringLiteral("syncFolderSkillFiles: 开始同步 skill=") + entry.uuid + QStringLiteral(", name=")
                      + entry.name + QStringLiteral(", fromDevice=") + device);
            try {
                const QString path = co_await _fileTransfer->syncFolderSkillFiles(entry.folder, device, entry.uuid,
                                                                                  skillsDir, entry.name);
                if (self)
                    _log.info(QStringLiteral("syncFolderSkillFiles: 同步成功 skill=") + entry.uuid
                              + QStringLiteral(", localPath=") + path);
                // One good copy is enough; the remaining devices are not asked for this skill.
                break;
            } catch (const std::exception &e) {
                if (self)
                    _log.warn(QStringLiteral("syncFolderSkillFiles: 同步失败 skill=") + entry.uuid
                              + QStringLiteral(" from ") + device + QStringLiteral(": ") + describe(e));
            }
        }
    }
}

QCoro::Task<std::optional<QString>> DataSyncManager::syncSingleFolderSkill(QString skillId, QString skillName,
                                                                           std::optional<QString> originName)
{
    // Returns none for every failure instead of throwing: no connection, a refused name, no other
    // device online, or no device able to send the folder.
    if (!_connected() || !_fileTransfer)
        co_return std::nullopt;
    const QString skillsDir = _skillsDir();
    const auto folder = resolveDynamicFolderPath(skillsDir, skillName);
    if (!folder)
        co_return std::nullopt;
    // Only existence is tested, not content: a folder already there is returned as it is, and no
    // device is asked.
    if (QFileInfo::exists(*folder)) {
        _log.debug(QStringLiteral("syncSingleFolderSkill: 本地已存在, path=") + *folder);
        co_return folder;
    }
    QPointer<DataSyncManager> self(this);
    const QStringList devices = co_await _otherDevices();
    if (!self)
        co_return std::nullopt;
    if (devices.isEmpty()) {
        _log.debug(QStringLiteral("syncSingleFolderSkill: 无其他在线设备, skillName=") + skillName);
        co_return std::nullopt;
    }
    // The folder is requested under its origin name and placed under the skill's name here. With
    // origin "pdf" and name "pdf-2", the devices are asked for "pdf" and the local folder is
    // "pdf-2". Without an origin both are the skill's name.
    const QString origin = originName.value_or(skillName);
    for (const QString &device : devices) {
        _log.info(QStringLiteral("syncSingleFolderSkill: 开始同步 skillId=") + skillId + QStringLiteral(", name=")
                  + skillName + QStringLiteral(", originName=") + origin + QStringLiteral(", fromDevice=") + device);
        try {
            const QString path = co_await _fileTransfer->syncFolderSkillFiles(origin, device, skillId, skillsDir,
                                                                              skillName);
            if (self)
                _log.info(QStringLiteral("syncSingleFolderSkill: 同步成功 skillId=") + skillId
                          + QStringLiteral(", localPath=") + path);
            co_return path;
        } catch (const std::exception &e) {
            // Once the manager is gone the remaining devices are not tried, since both the logger
            // and the file transfer are reached through it.
            if (!self)
                co_return std::nullopt;
            _log.warn(QStringLiteral("syncSingleFolderSkill: 同步失败 skillId=") + skillId + QStringLiteral(" from ")
                      + device + QStringLiteral(": ") + describe(e));
        }
    }
    _log.warn(QStringLiteral("syncSingleFolderSkill: 所有设备均同步失败, skillId=") + skillId);
    co_return std::nullopt;
}

// ---- Single employee ----

QCoro::Task<bool> DataSyncManager::syncEmployeeToDevice(QString employeeId, QString targetDeviceId)
{
    // Sending to this device itself is refused just like a missing connection, with false and no
    // call.
    if (!_connected() || targetDeviceId == _deviceId)
        co_return false;
    try {
        const auto employee = co_await _services.employees.getEmployee(employeeId);
        if (!employee)
            co_return false;
        const Json result = co_await _resultOf(targetDeviceId, QStringLiteral("hostSyncEmployees"),
                                               Json{{"employees", Json::array({employee->toMap()})}});
        // Success means the other device reports at least one employee: {"count": 1} gives true,
        // while {"count": 0}, a missing count or one that is no number gives false. The type is
        // checked before the value is converted.
        const auto count = result.find("count");
        co_return count != result.end() && count->is_number() && count->get<double>() > 0;
    } catch (const std::exception &e) {
        _log.error(QStringLiteral("同步员工到设备 ") + targetDeviceId + QStringLiteral(" 失败") + QStringLiteral(": ")
                   + describe(e));
        co_return false;
    }
}

QCoro::Task<std::optional<AiEmployeeEntity>> DataSyncManager::syncEmployeeFromDevice(QString employeeId)
{
    // Asks the devices in turn until one returns the employee, and stores or merges that answer.
    // It publishes no event; the caller gets the record instead.
    if (!_connected())
        co_return std::nullopt;
    QPointer<DataSyncManager> self(this);
    try {
        const QStringList devices = co_await _otherDevices();
        for (const QString &device : devices) {
            if (!self)
                co_return std::nullopt;
            std::optional<AiEmployeeEntity> received;
            try {
                const Json result = co_await _resultOf(device, QStringLiteral("hostGetEmployee"),
                                                       Json{{"uuid", base::toStd(employeeId)}});
                const auto it = result.find("employee");
                // A device that does not know the employee is no failure; the loop moves on to the
                // next one.
                if (it == result.end() || !it->is_object())
                    continue;
                received = AiEmployeeEntity::fromMap(*it);
            } catch (const std::exception &e) {
                if (self)
                    _log.debug(QStringLiteral("syncEmployeeFromDevice failed for device ") + device
                               + QStringLiteral(": ") + describe(e));
                continue;
            }
            if (!self)
                co_return std::nullopt;
            // The first device that returned a record settles the matter. The steps from here lie
            // outside the inner try, so a storage error ends the call with none and no further
            // device is asked.
            auto &employees = _services.employees;
            const auto stored = co_await employees.getEmployeeIncludingDeleted(received->uuid);
            if (!self)
                co_return std::nullopt;
            if (!stored) {
                co_await employees.saveEmployee(*received);
                co_return received;
            }
            co_await _mergeAndSaveEmployee(*stored, *received);
            if (!self)
                co_return std::nullopt;
            // Reads the record back because the merge may have kept the local one or combined the
            // two; the caller should see what is stored. The received record serves only if none
            // is found.
            const auto after = co_await employees.getEmployeeIncludingDeleted(received->uuid);
            co_return after ? after : received;
        }
    } catch (const std::exception &e) {
        if (self)
            _log.debug(QStringLiteral("syncEmployeeFromDevice failed: ") + describe(e));
    }
    co_return std::nullopt;
}

// ---- Pushes ----

QCoro::Task<void> DataSyncManager::broadcastEmployeeToAllDevices(QString employeeId)
{
    if (!_connected())
        co_return;
    // Failures of single devices are already dealt with in `_pushToAll`, so what is caught here
    // comes mainly from reading the local record.
    try {
        const auto employee = co_await _services.employees.getEmployee(employeeId);
        if (!employee)
            co_return;
        co_await _pushToAll(QStringLiteral("hostSyncEmployees"), Json{{"employees", Json::array({employee->toMap()})}},
                            QStringLiteral("broadcastEmployee"));
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("broadcastEmployeeToAllDevices failed: ") + describe(e));
    }
}

QCoro::Task<void> DataSyncManager::broadcastSkillToAllDevices(QString employeeId)
{
    if (!_connected())
        co_return;
    try {
        // The manager's list spans all employees and can hold records marked deleted, as
        // `_pushSkillDeletions` relies on. Such marks are not filtered out, so they travel with
        // the employee's other skills.
        QList<AiEmployeeSkillEntity> mine;
        for (const AiEmployeeSkillEntity &skill : co_await _services.skills.getAllSkills()) {
            if (skill.employeeId == employeeId)
                mine << skill;
        }
        if (mine.isEmpty())
            co_return;
        co_await _pushToAll(QStringLiteral("hostSyncSkills"), Json{{"skills", mapsOf(mine)}},
                            QStringLiteral("broadcastSkill"));
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("broadcastSkillToAllDevices failed: ") + describe(e));
    }
}

QCoro::Task<void> DataSyncManager::broadcastGlobalSkillsToAllDevices()
{
    if (!_connected())
        co_return;
    try {
        const auto skills = co_await _services.globalSkills.getAllSkills();
        // With no skills there is nothing to tell, so the devices are not called at all.
        if (skills.isEmpty())
            co_return;
        co_await _pushToAll(QStringLiteral("hostSyncGlobalSkills"), Json{{"skills", mapsOf(skills)}},
                            QStringLiteral("broadcastGlobalSkill"));
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("broadcastGlobalSkillsToAllDevices failed: ") + describe(e));
    }
}

QCoro::Task<void> DataSyncManager::broadcastProjectToAllDevices(QString projectUuid)
{
    if (!_connected())
        co_return;
    try {
        const auto project = co_await _services.projects.getProject(projectUuid);
        if (!project)
            co_return;
        ProjectStore store(_services.database);
        // Has the shape `storeProjects` reads on a pull: one object with the project and three
        // lists. A list without rows is sent as [] and not left out.
        const Json entry{{"project", project->toMap()},
                         {"modules", mapsOf(co_await store.findModules(projectUuid))},
                         {"skills", mapsOf(co_await store.findSkills(projectUuid))},
                         {"issues", mapsOf(co_await store.findIssues(projectUuid))}};
        co_await _pushToAll(QStringLiteral("hostSyncProjects"), Json{{"projects", Json::array({entry})}},
                            QStringLiteral("broadcastProject"));
    } catch (const std::exception &e) {
        _log.debug(QStringLiteral("broadcastProjectToAllDevices failed: ") + describe(e));
    }
}

// ---- Deletes ----

QCoro::Task<void> DataSyncManager::deleteSessionWithSync(QString employeeId)
{
    auto &sessions = _services.sessions;
    // Read before the deletion, because the copy sent to the other devices is made from it. An
    // unknown session is still deleted locally, but nothing is sent.
    const auto stored = co_await sessions.getSession(employeeId);
    co_await sessions.deleteSession(employeeId);
    // Detached, so the deletion does not wait for the agent to shut down and does not fail with
    // it.
    if (_agentManager)
        detached(_agentManager->destroyAgentProxy(employeeId), _log, QStringLiteral("destroyAgentProxy"));
    if (stored) {
        AiEmployeeSessionEntity copy = *stored;
        const qint64 now = base::Clock::current().nowMs();
        // The mark and both times are set on a copy. Raising updateTime along with deleteTime
        // makes the deletion the latest change to the record, so the other devices' copies are
        // older than it.
        copy.deleted = 1;
        copy.deleteTime = now;
        copy.updateTime = now;
        detached(_syncSessionDeleteToDevices(copy.toMap()), _log, QStringLiteral("syncSessionDeleteToDevices"));
    }
}

QCoro::Task<void> DataSyncManager::deleteProjectWithSync(QString projectUuid)
{
    auto &projects = _services.projects;
    // As with sessions, the project is read first and deleted second; if it is not found, no push
    // follows.
    const auto stored = co_await projects.getProject(projectUuid);
    co_await projects.deleteProject(projectUuid);
    if (stored) {
        ProjectEntity copy = *stored;
        const qint64 now = base::Clock::current().nowMs();
        // A project keeps its deletion mark and times in the nested `audit` part, unlike sessions
        // and employees.
        copy.audit.deleted = 1;
        copy.audit.deleteTime = now;
        copy.audit.updateTime = now;
        detached(_syncProjectDeleteToDevices(copy.toMap(), projectUuid), _log,
                 QStringLiteral("syncProjectDeleteToDevices"));
    }
}

QCoro::Task<void> DataSyncManager::deleteEmployeeWithSync(QString employeeId)
{
    auto &employees = _services.employees;
    // The read has to come before the deletion here too, since the copy to send is built from the
    // live record.
    const auto stored = co_await employees.getEmployee(employeeId);
    co_await employees.deleteEmployee(employeeId);
    if (stored) {
        AiEmployeeEntity copy = *stored;
        const qint64 now = base::Clock::current().nowMs();
        copy.deleted = 1;
        copy.deletedTime = now;
        copy.updateTime = now;
        // The record is turned into JSON before the detached push starts, so the push does not
        // depend on this function's locals.
        detached(_syncEmployeeDeleteToDevices(copy.toMap()), _log, QStringLiteral("syncEmployeeDeleteToDevices"));
    }
}

// Both connections use this manager as their context object, so Qt drops them when it is destroyed
// and the lambdas cannot run on a dead one.
void DataSyncManager::_watchSkillDeletions()
{
    // The managers report every deletion, whichever page or tool made it; what
    // a push from another device stores arrives as an update and is not sent on.
    connect(&_services.globalSkills, &GlobalSkillManagerImpl::skillChanged, this,
            [this](const GlobalSkillChangeEvent &event) {
        // Without a uuid the record could not be read back for sending, so such an event is
        // ignored.
        if (event.type == GlobalSkillChangeType::deleted && !event.uuid.isEmpty())
            detached(_pushSkillDeletion(true, event.uuid), _log, QStringLiteral("syncGlobalSkillDelete"));
    });
    connect(&_services.skills, &SkillManagerImpl::skillChanged, this, [this](const SkillChangeEvent &event) {
        if (event.type == SkillChangeType::deleted && !event.uuid.isEmpty())
            detached(_pushSkillDeletion(false, event.uuid), _log, QStringLiteral("syncSkillDelete"));
    });
}

QCoro::Task<void> DataSyncManager::_pushSkillDeletion(bool global, QString uuid)
{
    QPointer<DataSyncManager> self(this);
    // The push runs after the deleting operation has returned.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self || !_connected())
        co_return;
    if (global) {
        // The event brought just the uuid, so the record is read now, deleted ones included. If it
        // is gone or no longer marked deleted by this time, nothing is sent.
        const auto skill = co_await _services.globalSkills.getSkillIncludingDeleted(uuid);
        if (!self || !skill || skill->deleted != 1)
            co_return;
        co_await _pushToAll(QStringLiteral("hostSyncGlobalSkills"), Json{{"skills", Json::array({skill->toMap()})}},
                            QStringLiteral("syncGlobalSkillDelete"));
    } else {
        const auto skill = co_await _services.skills.getSkillIncludingDeleted(uuid);
        if (!self || !skill || skill->deleted != 1)
            co_return;
        co_await _pushToAll(QStringLiteral("hostSyncSkills"), Json{{"skills", Json::array({skill->toMap()})}},
                            QStringLiteral("syncSkillDelete"));
    }
}

QCoro::Task<void> DataSyncManager::_pushSkillDeletions()
{
    QPointer<DataSyncManager> self(this);
    if (!_connected())
        co_return;
    // A deleted record stays stored, marked, so every connection sends the
    // recent ones again; a device that has a deletion already stores nothing
    // for it. Older ones still reach a device through its own pull when it
    // connects: the bound keeps the work of a connection from growing with
    // every edit ever made (an agent's MCP list is stored anew on each save).
    const qint64 since = base::Clock::current().nowMs() - qint64(30) * 24 * 3600 * 1000;
    const auto recentlyDeleted = [since](int deleted, const std::optional<qint64> &deleteTime) {
        // The limit itself still counts as recent. A record marked deleted but without a time is
        // left out, since its age is unknown.
        return deleted == 1 && deleteTime && *deleteTime >= since;
    };
    QList<GlobalSkillEntity> global;
    for (const GlobalSkillEntity &skill : co_await _services.globalSkills.getAllSkillsIncludingDeleted()) {
        if (recentlyDeleted(skill.deleted, skill.deleteTime))
            global << skill;
    }
    if (!self)
        co_return;
    QList<AiEmployeeSkillEntity> employees;
    // No separate call is needed here: this manager's full list is filtered for the deletion mark
    // directly, unlike the global one.
    for (const AiEmployeeSkillEntity &skill : co_await _services.skills.getAllSkills()) {
        if (recentlyDeleted(skill.deleted, skill.deleteTime))
            employees << skill;
    }
    if (!self)
        co_return;
    if (!global.isEmpty())
        co_await _pushToAll(QStringLiteral("hostSyncGlobalSkills"), Json{{"skills", mapsOf(global)}},
                            QStringLiteral("syncGlobalSkillDeletes"));
    // The push above may have awaited for long, so the manager is tested again before the second
    // one.
    if (self && !employees.isEmpty())
        co_await _pushToAll(QStringLiteral("hostSyncSkills"), Json{{"skills", mapsOf(employees)}},
                            QStringLiteral("syncSkillDeletes"));
}

QCoro::Task<void> DataSyncManager::_syncSessionDeleteToDevices(Json session)
{
    // The push runs after the deleting operation has returned, when this
    // manager may be gone with its device client.
    QPointer<DataSyncManager> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // Tested after the pause because either can change during it. When the connection is gone the
    // deletion is not queued; the other devices learn of it through a later pull.
    if (!self || !_connected())
        co_return;
    co_await _pushToAll(QStringLiteral("hostSyncSessions"), Json{{"sessions", Json::array({session})}},
                        QStringLiteral("syncSessionDelete"));
}

QCoro::Task<void> DataSyncManager::_syncEmployeeDeleteToDevices(Json employee)
{
    QPointer<DataSyncManager> self(this);
    // Gives control back to the event loop once, so the caller's deletion completes before any
    // device is contacted.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self || !_connected())
        co_return;
    co_await _pushToAll(QStringLiteral("hostSyncEmployees"), Json{{"employees", Json::array({employee})}},
                        QStringLiteral("syncEmployeeDelete"));
}

QCoro::Task<void> DataSyncManager::_syncProjectDeleteToDevices(Json project, QString projectUuid)
{
    QPointer<DataSyncManager> self(this);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (!self || !_connected())
        co_return;
    ProjectStore store(_services.database);
    // The project comes from the caller, while its parts are read here after the local deletion.
    // The including-deleted finders are used so that parts already marked deleted are sent too,
    // and `ofProject` picks this project's rows.
    const Json entry{{"project", project},
                     {"modules", mapsOf(ofProject(co_await store.findAllModulesIncludingDeleted(), projectUuid))},
                     {"skills", mapsOf(ofProject(co_await store.findAllSkillsIncludingDeleted(), projectUuid))},
                     {"issues", mapsOf(ofProject(co_await store.findAllIssuesIncludingDeleted(), projectUuid))}};
    // The three reads above await, so the manager is tested again before it is asked to push.
    if (!self)
        co_return;
    co_await _pushToAll(QStringLiteral("hostSyncProjects"), Json{{"projects", Json::array({entry})}},
                        QStringLiteral("syncProjectDelete"));
}

} // namespace agent
