/*
 * Checks that a project's work path exists on the agent's device and, if it does not, asks for
 * another one. A confirmed path goes into the _workPaths cache first, then into the selected
 * project's record, and last to the agent. The controller can be destroyed during any co_await, so
 * code that touches members afterwards tests a QPointer first. Failed calls to the peers are
 * caught and logged here instead of reaching the caller.
 */
#include "app/service/ai/ai_logger.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_peers.h"
#include "app/widgets/ai/selectors/project_selector_prompts.h"
#include "app/widgets/file_picker/agent_proxy_file_system_adapter.h"

#include <QPointer>
#include <QTimer>

// The selector's work path check and prompt after a pick.
namespace tavrio {

namespace {

// Gives the message as a std::string, the form the JSON log fields below are filled with.
std::string errorText(const std::exception &e)
{
    return base::errorMessage(e).toStdString();
}

} // namespace

// Opens the dialog from the event loop rather than inside the caller, so validatePathAndPrompt()
// can finish before the prompt starts. With this as the timer's context, the call is dropped if
// the controller is destroyed first.
void ProjectSelectorController::promptLater(QString projectUuid, QString title)
{
    QPointer<ProjectSelectorController> self(this);
    QTimer::singleShot(0, this, [self, projectUuid, title] {
        if (self)
            self->showWorkPathDialog(projectUuid, title);
    });
}

QCoro::Task<void> ProjectSelectorController::validatePathAndPrompt(QString projectUuid, QString path, QString title)
{
    if (!_peers->hasAgent())
        co_return;
    QPointer<ProjectSelectorController> self(this);
    if (_prompts)
        _prompts->showLoading();
    // Three outcomes: true, false, or empty when the check threw. Only a definite false leads to
    // the prompt, so an unreachable agent does not make the user replace a path that may be fine.
    std::optional<bool> exists;
    try {
        exists = co_await _peers->agentPathExists(path);
    } catch (const std::exception &e) {
        if (self)
            AILogger::warning(QStringLiteral("ProjectSelector: 校验工作路径失败"),
                              base::Json{{"path", path.toStdString()}, {"error", errorText(e)}});
    }
    // _prompts belongs to the controller, so it must not be touched once the controller is gone.
    if (!self)
        co_return;
    if (_prompts)
        _prompts->hideLoading();
    if (exists && !*exists)
        promptLater(projectUuid, title.isEmpty() ? QStringLiteral("项目") : title);
}

QCoro::Task<void> ProjectSelectorController::showWorkPathDialog(QString projectUuid, QString title)
{
    if (!_prompts)
        co_return;
    QPointer<ProjectSelectorController> self(this);
    ProjectSelectorPrompts::WorkPathRequest request;
    request.title = title;
    request.initialPath = _workPaths.value(projectUuid);
    request.remote = _peers->hasAgent() && !_peers->agentIsLocal();
    // The dialog may call these two callbacks after the controller is destroyed; they then answer
    // "does not exist" and "nothing picked".
    request.check = [self](QString path) -> QCoro::Task<bool> {
        if (!self)
            co_return false;
        co_return co_await self->checkPathExists(path);
    };
    request.browse = [self]() -> QCoro::Task<std::optional<QString>> {
        if (!self)
            co_return std::nullopt;
        co_return co_await self->browseWorkPath();
    };
    const std::optional<QString> path = co_await _prompts->askWorkPath(std::move(request));
    // Cancelling leaves everything unchanged. A confirmed empty path is not a cancel and is stored
    // and sent on like any other.
    if (!self || !path)
        co_return;
    // The cache and the view change before the saves, so the new path is shown even if a save
    // below fails.
    _workPaths.insert(projectUuid, *path);
    Q_EMIT updateView();
    if (const Project selected = selectedProject()) {
        co_await updateProjectWorkPath(*selected, *path);
        if (!self)
            co_return;
    }
    co_await setProjectWorkPath(projectUuid, *path);
}

// Here a failed check counts as "does not exist", unlike in validatePathAndPrompt(), which keeps
// the two apart by asking the peers directly.
QCoro::Task<bool> ProjectSelectorController::checkPathExists(QString path)
{
    if (!_peers->hasAgent())
        co_return false;
    try {
        // The co_await has to stay inside the try: returning the task unawaited would let its
        // exception bypass this catch.
        co_return co_await _peers->agentPathExists(path);
    } catch (const std::exception &e) {
        AILogger::warning(QStringLiteral("ProjectSelector: 检查路径存在性失败"),
                          base::Json{{"path", path.toStdString()}, {"error", errorText(e)}});
    }
    co_return false;
}

// An unknown device or platform counts as not Windows; the comparison ignores case, so "Windows"
// matches too.
bool ProjectSelectorController::checkRemoteWindows(const std::optional<QString> &deviceId) const
{
    if (!deviceId || deviceId->isEmpty())
        return false;
    const auto platform = _peers->devicePlatform(*deviceId);
    return platform && platform->toLower() == QLatin1String("windows");
}

QCoro::Task<std::optional<QString>> ProjectSelectorController::browseWorkPath()
{
    if (!_prompts)
        co_return std::nullopt;
    try {
        // Without an agent, or with one in this program, the empty source list makes the picker
        // show this machine's folders.
        if (!_peers->hasAgent() || _peers->agentIsLocal())
            co_return co_await _prompts->pickFolder(QStringLiteral("选择项目工作路径"), {});
        const QString label = _employee ? _employee->name : QStringLiteral("远程设备");
        // The adapter is told whether the remote disks are Windows ones; without an employee
        // record there is no device to look up, so the answer is false.
        const bool windows = checkRemoteWindows(_employee ? _employee->currentDeviceId : std::nullopt);
        auto source = std::make_shared<AgentProxyFileSystemAdapter>(_peers->agentFiles(), label, windows);
        co_return co_await _prompts->pickFolder(QStringLiteral("选择远程工作路径 (") + label + QStringLiteral(")"),
                                                {source});
    } catch (const std::exception &e) {
        AILogger::warning(QStringLiteral("ProjectSelector: 文件浏览失败"), base::Json{{"error", errorText(e)}});
    }
    // A failed browse looks the same to the dialog as picking nothing.
    co_return std::nullopt;
}

QCoro::Task<void> ProjectSelectorController::updateProjectWorkPath(agent::ProjectEntity project, QString path)
{
    // project is a by-value copy, so this changes only what is passed to updateProject(), not the
    // entry in _projects. No member is used after the wait, so no QPointer guard is needed.
    project.workPath = path;
    try {
        co_await _peers->updateProject(project);
    } catch (const std::exception &e) {
        AILogger::warning(QStringLiteral("ProjectSelector: 更新项目工作路径失败"),
                          base::Json{{"projectUuid", project.uuid.toStdString()}, {"error", errorText(e)}});
    }
}

QCoro::Task<void> ProjectSelectorController::setProjectWorkPath(QString projectUuid, QString path)
{
    if (!_peers->hasAgent())
        co_return;
    QPointer<ProjectSelectorController> self(this);
    try {
        // Loaded for the title and description that go to the agent with the path; if the project
        // is not found, nothing is sent.
        const Project project = co_await loadProject(projectUuid);
        if (!self || !project)
            co_return;
        agent::ProjectData data;
        data.projectUuid = projectUuid;
        data.projectName = project->title;
        data.projectContext = project->description;
        // Taken from the argument and not from the loaded record, so the agent gets the new path
        // even when saving the record failed.
        data.workPath = path;
        co_await _peers->setAgentProject(data);
    } catch (const std::exception &e) {
        AILogger::error(QStringLiteral("ProjectSelector: 设置项目工作路径失败"), base::errorMessage(e));
    }
}

} // namespace tavrio
