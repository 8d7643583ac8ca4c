#include "app/widgets/ai/selectors/project_selector_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/widgets/ai/selectors/project_selector_peers.h"
#include "app/widgets/ai/selectors/timeout_race.h"

#include <QPointer>
#include <QTimer>

namespace tavrio {

namespace {

base::Json failure(const QString &employeeId, const std::exception &e)
{
    return base::Json{{"employeeId", employeeId.toStdString()}, {"error", base::errorMessage(e).toStdString()}};
}

QCoro::Task<bool> asBool(QCoro::Task<void> task)
{
    co_await std::move(task);
    co_return true;
}

} // namespace

ProjectSelectorController::ProjectSelectorController(std::unique_ptr<ProjectSelectorPeers> peers, QString employeeId)
    : _peers(std::move(peers)), _employeeId(std::move(employeeId))
{
}

ProjectSelectorController::~ProjectSelectorController() = default;

ProjectSelectorController::Project ProjectSelectorController::selectedProject() const
{
    for (const auto &project : _projects)
        if (_selectedProjectUuid && project.uuid == *_selectedProjectUuid)
            return project;
    return std::nullopt;
}

QCoro::Task<void> ProjectSelectorController::initialize()
{
    if (_ready)
        co_return;
    _ready = true;
    if (_employeeId.isEmpty()) {
        co_await loadProjects();
        co_return;
    }
    QPointer<ProjectSelectorController> self(this);
    try {
        co_await raceTimeout(asBool(loadAgentProxy()), _peers->sleep(kWaitMs));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::warning(QStringLiteral("ProjectSelector: 项目加载等待超时，结束加载态"), failure(_employeeId, e));
        _isLoading = false;
        Q_EMIT updateView();
    }
}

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
        try {
            auto uuid = co_await raceTimeout(_peers->agentCurrentProjectUuid(), _peers->sleep(kWaitMs));
            if (!self)
                co_return;
            _agentProjectUuid = uuid;
        } catch (const std::exception &e) {
            if (!self)
                co_return;
            AILogger::warning(QStringLiteral("ProjectSelector: 获取当前项目 UUID 超时/失败"), failure(_employeeId, e));
            _agentProjectUuid.reset();
        }
        _notifyPending = true;
        co_await raceTimeout(asBool(loadProjects()), _peers->sleep(kWaitMs));
        co_return;
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        AILogger::warning(QStringLiteral("ProjectSelector: 获取 AgentProxy 失败，退回本地项目加载"),
                          failure(_employeeId, e));
        _peers->dropAgent();
    }
    // A time-out here ends the load with its error for the waiting caller.
    co_await raceTimeout(asBool(loadProjects()), _peers->sleep(kWaitMs));
}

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

QCoro::Task<void> ProjectSelectorController::loadProjects()
{
    QPointer<ProjectSelectorController> self(this);
    _isLoading = true;
    Q_EMIT updateView();
    try {
        QList<agent::ProjectEntity> list = co_await raceTimeout(_peers->getAllProjects(), _peers->sleep(kWaitMs));
        if (!self)
            co_return;
        QHash<QString, QString> paths;
        if (_peers->hasAgent() || _employee) {
            for (const auto &project : list)
                if (project.workPath && !project.workPath->isEmpty())
                    paths.insert(project.uuid, *project.workPath);
            if (_employee && _employee->projectUuid && _employee->workPath && !_employee->workPath->isEmpty())
                paths.insert(*_employee->projectUuid, *_employee->workPath);
        }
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
    Q_EMIT updateView();
}

void ProjectSelectorController::restoreSelectedProject()
{
    const auto uuid = agentProjectUuid();
    if (uuid) {
        for (const auto &project : _projects) {
            if (project.uuid != *uuid)
                continue;
            const bool tell = _selectedProjectUuid != uuid || _notifyPending;
            _notifyPending = false;
            _selectedProjectUuid = uuid;
            if (tell)
                notifyLater(project);
            return;
        }
        return;
    }
    if (_selectedProjectUuid) {
        _selectedProjectUuid.reset();
        _notifyPending = false;
        notifyLater(std::nullopt);
    }
}

void ProjectSelectorController::notifyLater(Project project)
{
    QPointer<ProjectSelectorController> self(this);
    QTimer::singleShot(0, this, [self, project] {
        if (self && self->_onProjectChanged)
            self->_onProjectChanged(project);
    });
}

QCoro::Task<void> ProjectSelectorController::onProjectSelected(Project project)
{
    QPointer<ProjectSelectorController> self(this);
    const auto previousSelected = _selectedProjectUuid;
    const auto previousAgent = _agentProjectUuid;
    _selectedProjectUuid = project ? std::optional<QString>(project->uuid) : std::nullopt;
    _agentProjectUuid = _selectedProjectUuid;
    Q_EMIT updateView();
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
    if (_onProjectChanged)
        _onProjectChanged(project);
}

QCoro::Task<void> ProjectSelectorController::refresh()
{
    co_await loadProjects();
}

QCoro::Task<void> ProjectSelectorController::refreshAgentProxy()
{
    if (_employeeId.isEmpty())
        co_return;
    QPointer<ProjectSelectorController> self(this);
    try {
        co_await raceTimeout(asBool(loadAgentProxy()), _peers->sleep(kWaitMs));
    } catch (const std::exception &e) {
        if (self)
            AILogger::warning(QStringLiteral("ProjectSelector: 项目加载等待超时，结束加载态"), failure(_employeeId, e));
    }
}

} // namespace tavrio
