/*
 * Keeps the project list, the work paths and the selected project for a selector, and binds a
 * chosen project to the agent. The first load fetches the employee, then the agent, then the
 * projects; without an employee id it goes straight to the projects. loadProjects gathers a
 * complete list before storing it, and restoreSelectedProject then matches the selection to the
 * agent's project. Two PendingLoad members let callers wait for a running load, and _loadsRunning
 * keeps change events from starting another one. Nearly every step suspends, so the coroutines
 * test a QPointer to the controller before touching members again.
 */
#include "app/widgets/ai/selectors/project_selector_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/widgets/ai/selectors/project_selector_peers.h"
#include "app/widgets/ai/selectors/project_selector_prompts.h"
#include "app/widgets/ai/selectors/timeout_race.h"

#include "base/clock.h"
#include "base/next_signal.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace tavrio {

namespace {

base::Json failure(const QString &employeeId, const std::exception &e)
{
    return base::Json{{"employeeId", employeeId.toStdString()}, {"error", base::errorMessage(e).toStdString()}};
}

// Gives a void task a value, so that it can be raced like the tasks that return one. Its
// exceptions pass through.
QCoro::Task<bool> asBool(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

// Turns the ended signal into a result: an empty string means success, and any other text is
// thrown as an error. The load must still be running when this is called, or the signal has
// already passed.
QCoro::Task<bool> loadEnded(QPointer<PendingLoad> load)
{
    const QString error = co_await base::nextSignal(load.data(), &PendingLoad::ended);
    if (!error.isEmpty())
        throw base::Error(error);
    co_return true;
}

// Runs `task` as the latest load of its kind, for those who wait for it.
QCoro::Task<void> runTracked(QPointer<PendingLoad> load, QCoro::Task<void> task)
{
    // The ticket ties the end() below to this begin(). The task was started when the caller made
    // it, so it has already run up to its first suspension by now.
    const int ticket = load->begin();
    QString error;
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        error = base::errorMessage(e);
        // An empty error would read as success in loadEnded, so a failure without a message gets a
        // general one.
        if (error.isEmpty())
            error = QStringLiteral("加载失败");
    }
    // The load is a member of the controller, so it may be gone after the wait.
    if (load)
        load->end(ticket, error);
}

} // namespace

ProjectSelectorController::ProjectSelectorController(std::unique_ptr<ProjectSelectorPeers> peers,
                                                     std::unique_ptr<ProjectSelectorPrompts> prompts,
                                                     QString employeeId)
    : _peers(std::move(peers)), _prompts(std::move(prompts)), _employeeId(std::move(employeeId))
{
}

ProjectSelectorController::~ProjectSelectorController()
{
    cancelSubscriptions();
}

// Gives nullopt when nothing is selected and also when the selected uuid has no entry in the list,
// so it can be empty while the uuid is set.
ProjectSelectorController::Project ProjectSelectorController::selectedProject() const
{
    for (const auto &project : _projects)
        if (_selectedProjectUuid && project.uuid == *_selectedProjectUuid)
            return project;
    return std::nullopt;
}

// Starts the first load once; _ready makes later calls do nothing. Without an employee there is
// neither an agent nor a subscription. The task is dropped and runs on, and its failure reaches
// waiters through the load's end.
void ProjectSelectorController::didChangeDependencies()
{
    if (_ready)
        return;
    _ready = true;
    if (_employeeId.isEmpty()) {
        startProjectLoad();
        return;
    }
    subscribePmChanges();
    runTracked(&_agentProxyLoad, loadAgentProxy());
}

void ProjectSelectorController::startProjectLoad()
{
    runTracked(&_projectLoad, loadProjects());
}

// The first call starts the loading and waits for it: the agent load includes the project load
// when there is an employee. Later calls wait for whatever still runs, then try again if the list
// is empty and nothing is loading. A failed wait is logged and not thrown.
QCoro::Task<void> ProjectSelectorController::ensureLoaded()
{
    QPointer<ProjectSelectorController> self(this);
    if (!_ready) {
        didChangeDependencies();
        co_await waitForLoad(_employeeId.isEmpty() ? _projectLoad : _agentProxyLoad);
        co_return;
    }
    co_await waitForLoad(_agentProxyLoad);
    if (!self)
        co_return;
    co_await waitForLoad(_projectLoad);
    if (!self)
        co_return;
    if (_loadsRunning == 0 && _projects.isEmpty()) {
        startProjectLoad();
        co_await waitForLoad(_projectLoad);
    }
}

// Returns at once when nothing runs, because the ended signal it would wait for would not come.
QCoro::Task<void> ProjectSelectorController::waitForLoad(PendingLoad &load)
{
    if (!load.running())
        co_return;
    QPointer<ProjectSelectorController> self(this);
    try {
        // An error reported by the load itself is thrown by loadEnded and lands in the same catch
        // as a time-out.
        co_await raceTimeout(loadEnded(&load), _peers->sleep(kWaitMs));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        // The load goes on; only the loading state ends.
        AILogger::warning(QStringLiteral("ProjectSelector: 项目加载等待超时，结束加载态"), failure(_employeeId, e));
        _isLoading = false;
        Q_EMIT updateView();
    }
}

// Like runTracked, but with a time limit and with the error passed on to the caller as well as to
// the waiters. loadProjects handles its own errors, so what gets here is mainly the time-out.
QCoro::Task<void> ProjectSelectorController::loadProjectsTracked()
{
    const int ticket = _projectLoad.begin();
    QPointer<PendingLoad> load(&_projectLoad);
    try {
        co_await raceTimeout(asBool(loadProjects()), _peers->sleep(kWaitMs));
    } catch (const std::exception &e) {
        if (load)
            load->end(ticket, base::errorMessage(e));
        throw;
    }
    if (load)
        load->end(ticket, {});
}

// Fetches the employee, then the agent, then the project the agent works on, and loads the list
// last, because the selection is derived from these. A failed employee lookup is not fatal: the
// agent is still tried with what _employee holds.
QCoro::Task<void> ProjectSelectorController::loadAgentProxy()
{
    QPointer<ProjectSelectorController> self(this);
    try {
        auto employee = co_await raceTimeout(_peers->getEmployee(_employeeId), _peers->sleep(kWaitMs));
        if (!self)
            co_return;
        _employee = employee;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::warning(QStringLiteral("ProjectSelector: 获取 Employee 失败"), failure(_employeeId, e));
    }
    try {
        co_await raceTimeout(_peers->loadAgent(_employeeId, _employee), _peers->sleep(kWaitMs));
        if (!self)
            co_return;
        subscribeAgentEvents();
        try {
            auto uuid = co_await raceTimeout(_peers->agentCurrentProjectUuid(), _peers->sleep(kWaitMs));
            if (!self)
                co_return;
            _agentProjectUuid = uuid;
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            AILogger::warning(QStringLiteral("ProjectSelector: 获取当前项目 UUID 超时/失败"), failure(_employeeId, e));
            // An earlier answer is dropped, so agentProjectUuid falls back to the employee's
            // project instead of a stale one.
            _agentProjectUuid.reset();
        }
        // Set before the load, so restoreSelectedProject tells the owner about the project even if
        // the selection has not changed.
        _notifyPending = true;
        // A time-out here goes to the catch below as well, which drops the agent and loads once
        // more.
        co_await loadProjectsTracked();
        co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::warning(QStringLiteral("ProjectSelector: 获取 AgentProxy 失败，退回本地项目加载"),
                          failure(_employeeId, e));
        _peers->dropAgent();
        QObject::disconnect(_agentSubscription);
    }
    // A time-out here ends the load with its error for the waiting caller.
    co_await loadProjectsTracked();
}

// The old subscription is ended first, so repeated calls leave one handler. An event during a
// running load starts no second one.
void ProjectSelectorController::subscribePmChanges()
{
    QObject::disconnect(_pmSubscription);
    _pmSubscription = _peers->watchProjects(this, [this] {
        if (_loadsRunning == 0)
            loadProjects();
    });
}

void ProjectSelectorController::subscribeAgentEvents()
{
    QObject::disconnect(_agentSubscription);
    if (!_peers->hasAgent())
        return;
    // Reacts to configuration changes of type "project" and ignores the agent's other events.
    _agentSubscription = _peers->watchAgentEvents(this, [this](const agent::AgentEvent &event) {
        if (event.type != agent::AgentEventType::configChanged
            || base::stringMember(event.data, "configType") != QStringLiteral("project"))
            return;
        if (_loadsRunning == 0)
            loadProjects();
    });
}

void ProjectSelectorController::cancelSubscriptions()
{
    QObject::disconnect(_pmSubscription);
    QObject::disconnect(_agentSubscription);
}

// Looks in order of freshness: the agent's cached value, the last answer kept here, then the
// employee record. With "" cached, "b" kept and "c" in the record, the result is "b". The
// employee's value is returned as it is, so it can be empty or missing.
std::optional<QString> ProjectSelectorController::agentProjectUuid() const
{
    if (_peers->hasAgent()) {
        const auto cached = _peers->agentCachedProjectUuid();
        if (cached && !cached->isEmpty())
            return cached;
    }
    if (_agentProjectUuid && !_agentProjectUuid->isEmpty())
        return _agentProjectUuid;
    if (_employee)
        return _employee->projectUuid;
    return std::nullopt;
}

// Loads the list and updates the selection. Errors are logged rather than thrown, and the previous
// list then stays in place. Views are told at the start and at the end; the counter goes back down
// on both outcomes while the controller lives.
QCoro::Task<void> ProjectSelectorController::loadProjects()
{
    QPointer<ProjectSelectorController> self(this);
    ++_loadsRunning;
    _isLoading = true;
    Q_EMIT updateView();
    try {
        QList<agent::ProjectEntity> list = co_await raceTimeout(_peers->getAllProjects(), _peers->sleep(kWaitMs));
        if (!self)
            co_return;
        const auto agentUuid = agentProjectUuid();
        // The agent may be bound to a project that the list lacks. It is fetched on its own,
        // because restoreSelectedProject can select just what is in the list. If that fails, the
        // list is used without it.
        if (agentUuid && !agentUuid->isEmpty()
            && std::none_of(list.cbegin(), list.cend(), [&](const auto &p) { return p.uuid == *agentUuid; })) {
            try {
                const Project remote = co_await raceTimeout(loadProject(*agentUuid), _peers->sleep(kWaitMs));
                if (!self)
                    co_return;
                if (remote)
                    list.append(*remote);
            } catch (const std::exception &e) {
                if (!self)
                    co_return;
                AILogger::warning(QStringLiteral("ProjectSelector: 从远程加载项目失败"),
                                  base::Json{{"projectUuid", agentUuid->toStdString()},
                                             {"error", base::errorMessage(e).toStdString()}});
            }
        }
        QHash<QString, QString> paths;
        if (_peers->hasAgent() || _employee) {
            for (const auto &project : list)
                if (project.workPath && !project.workPath->isEmpty())
                    paths.insert(project.uuid, *project.workPath);
            // Inserted last, so the employee's path replaces the project's own: with "/a" on the
            // project and "/b" on the employee bound to it, the map holds "/b".
            if (_employee && _employee->projectUuid && _employee->workPath && !_employee->workPath->isEmpty())
                paths.insert(*_employee->projectUuid, *_employee->workPath);
        }
        // Stored together after the last wait, so views do not see a new list with old paths.
        // restoreSelectedProject reads _projects and must come after.
        _projects = list;
        _workPaths = paths;
        _isLoading = false;
        restoreSelectedProject();
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::warning(QStringLiteral("ProjectSelector: 加载项目列表失败"), failure(_employeeId, e));
        _isLoading = false;
    }
    --_loadsRunning;
    Q_EMIT updateView();
}

// Tries the stored project first and otherwise builds one from the employee record. The uuid is
// taken by value, because the caller may stop waiting while this goes on.
QCoro::Task<ProjectSelectorController::Project> ProjectSelectorController::loadProject(QString uuid)
{
    QPointer<ProjectSelectorController> self(this);
    try {
        Project found = co_await _peers->getProject(uuid);
        if (found)
            co_return found;
    } catch (const std::exception &e) {
        if (self)
            AILogger::warning(
                QStringLiteral("ProjectSelector: 加载项目失败"),
                base::Json{{"projectUuid", uuid.toStdString()}, {"error", base::errorMessage(e).toStdString()}});
        co_return std::nullopt;
    }
    // The employee record describes one project, so it helps just when that is the one asked for
    // and it has a name to show.
    if (!self || !_employee || _employee->projectUuid != uuid || _employee->projectName.value_or(QString()).isEmpty())
        co_return std::nullopt;
    // The agent's project came with the employee from another device: keep it here too.
    agent::ProjectEntity built;
    built.uuid = uuid;
    built.spaceId = _peers->spaceId();
    built.title = *_employee->projectName;
    built.description = _employee->projectContext;
    built.workPath = _employee->workPath;
    const qint64 now = base::Clock::current().nowMs();
    built.audit.createTime = now;
    built.audit.updateTime = now;
    try {
        co_await _peers->saveProject(built);
        // self is tested again after saving, since _peers belongs to the controller. A failed save
        // skips the broadcast.
        if (self && _peers->deviceConnected())
            co_await _peers->broadcastProject(uuid);
    } catch (const std::exception &) {
        // Saving or pushing is a courtesy; the record is shown either way.
    }
    co_return built;
}

// Three cases: the agent's project is in the list and becomes the selection; it is not in the list
// and everything stays as it was; or there is none and an existing selection is cleared. The owner
// is told of a change, or when a notice is pending.
void ProjectSelectorController::restoreSelectedProject()
{
    const auto uuid = agentProjectUuid();
    if (uuid) {
        for (const auto &project : _projects) {
            if (project.uuid != *uuid)
                continue;
            // Worked out before the two assignments below, which would erase the difference.
            const bool tell = _selectedProjectUuid != uuid || _notifyPending;
            _notifyPending = false;
            _selectedProjectUuid = uuid;
            if (tell)
                notifyLater(project);
            return;
        }
        // _notifyPending is left set, so a later load that finds the project still tells the
        // owner.
        return;
    }
    if (_selectedProjectUuid) {
        _selectedProjectUuid.reset();
        _notifyPending = false;
        notifyLater(std::nullopt);
    }
}

// Runs the callback from the event loop, after loadProjects has finished its state and told the
// views. The callback is looked up at that moment, so a replaced one is used in its new form.
void ProjectSelectorController::notifyLater(Project project)
{
    QPointer<ProjectSelectorController> self(this);
    QTimer::singleShot(0, this, [self, project] {
        if (self && self->_onProjectChanged)
            self->_onProjectChanged(project);
    });
}

// Shows the choice at once, then binds it to the agent and takes it back if that fails. The
// owner's callback runs after a successful binding, or directly when there is no agent; nullopt
// stands for "无项目".
QCoro::Task<void> ProjectSelectorController::onProjectSelected(Project project)
{
    QPointer<ProjectSelectorController> self(this);
    const auto previousSelected = _selectedProjectUuid;
    const auto previousAgent = _agentProjectUuid;
    _selectedProjectUuid = project ? std::optional<QString>(project->uuid) : std::nullopt;
    _agentProjectUuid = _selectedProjectUuid;
    Q_EMIT updateView();
    // _workPaths may hold the employee's path, which takes precedence over the project's own.
    if (project && _workPaths.contains(project->uuid))
        project->workPath = _workPaths.value(project->uuid);
    if (_peers->hasAgent()) {
        std::optional<agent::ProjectData> data;
        if (project) {
            data.emplace();
            data->projectUuid = project->uuid;
            data->projectName = project->title;
            data->projectContext = project->description;
            data->workPath = project->workPath;
        }
        try {
            co_await _peers->setAgentProject(data);
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            // The binding did not happen: show the one the agent still has.
            _selectedProjectUuid = previousSelected;
            _agentProjectUuid = previousAgent;
            AILogger::warning(QStringLiteral("ProjectSelector: 设置项目失败"), failure(_employeeId, e));
            _peers->toast(QStringLiteral("设置项目失败: ") + base::errorMessage(e));
            Q_EMIT updateView();
            co_return;
        }
        if (!self)
            co_return;
    }
    if (_onProjectChanged) {
        // Copied: the owner may replace the callback while it runs.
        const Changed callback = _onProjectChanged;
        callback(project);
    }
    if (!project)
        co_return;
    // A known path goes to validation. Without one, as when neither agent nor employee filled the
    // map, the user is prompted, with "项目" in place of an empty title.
    const QString known = _workPaths.value(project->uuid);
    if (!known.isEmpty())
        validatePathAndPrompt(project->uuid, known, project->title);
    else
        promptLater(project->uuid, project->title.isEmpty() ? QStringLiteral("项目") : project->title);
}

// Takes over the state of the controller it replaces, including the owner's callback, without a
// new load.
void ProjectSelectorController::onReplace(ProjectSelectorController &old)
{
    _projects = old._projects;
    _selectedProjectUuid = old._selectedProjectUuid;
    _isLoading = old._isLoading;
    _workPaths = old._workPaths;
    simplified = old.simplified;
    _onProjectChanged = old._onProjectChanged;
    _employee = old._employee;
    _agentProjectUuid = old._agentProjectUuid;
    // The agent must be adopted before subscribeAgentEvents, which does nothing without one. The
    // old controller's subscriptions end first, so it stops reacting to the same events.
    _peers->adoptAgent(*old._peers);
    old.cancelSubscriptions();
    subscribePmChanges();
    subscribeAgentEvents();
    Q_EMIT updateView();
}

void ProjectSelectorController::onDispose()
{
    cancelSubscriptions();
}

// Loads even while another load runs, unlike the event handlers; this is why _loadsRunning is a
// counter and not a flag.
QCoro::Task<void> ProjectSelectorController::refresh()
{
    co_await loadProjects();
}

// Does nothing without an employee. runTracked keeps the load's own errors for its waiters, so the
// catch here is for the time limit, which ends the waiting and is logged.
QCoro::Task<void> ProjectSelectorController::refreshAgentProxy()
{
    if (_employeeId.isEmpty())
        co_return;
    QPointer<ProjectSelectorController> self(this);
    try {
        co_await raceTimeout(asBool(runTracked(&_agentProxyLoad, loadAgentProxy())), _peers->sleep(kWaitMs));
    } catch (const std::exception &e) {
        if (self)
            AILogger::warning(QStringLiteral("ProjectSelector: 项目加载等待超时，结束加载态"), failure(_employeeId, e));
    }
}

} // namespace tavrio
