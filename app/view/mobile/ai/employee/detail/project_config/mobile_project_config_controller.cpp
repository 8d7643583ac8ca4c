/*
 * Keeps the state of a project list and of the form that creates or edits one entry, and runs the
 * loading, saving and deleting behind them. Storage and syncing go through _feed, whose reload
 * requests lead back to loadProjects(). _editingProject decides whether a save creates or updates.
 * The asynchronous methods hold a QPointer to the controller and test it after a wait before
 * touching members, because the controller can be destroyed meanwhile.
 */
#include "app/view/mobile/ai/employee/detail/project_config/mobile_project_config_controller.h"

#include "app/service/project/agent_project_form.h"
#include "app/widgets/app/toast.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/service/project_manager.h"

#include <QPointer>

namespace tavrio {

MobileProjectConfigController::MobileProjectConfigController(std::optional<QString> currentProjectUuid,
                                                             AIDeviceClient *client, SyncTimers *timers,
                                                             QObject *parent)
    : MvcController(parent), _currentProjectUuid(std::move(currentProjectUuid)), _feed(client, timers)
{
    // The returned task is dropped; the coroutine still runs to its end, as QCoro does not cancel
    // it.
    connect(&_feed, &AgentProjectFeed::reloadRequested, this, [this] { loadProjects(); });
}

MobileProjectConfigController::~MobileProjectConfigController() = default;

// An unset and an empty current uuid both mean no project: with either, isCurrent(std::nullopt) is
// true and isCurrent("a") is false. An empty `uuid` never matches.
bool MobileProjectConfigController::isCurrent(const std::optional<QString> &uuid) const
{
    const QString current = _currentProjectUuid.value_or(QString());
    // No uuid stands for the no-project entry.
    return uuid ? !current.isEmpty() && *uuid == current : current.isEmpty();
}

void MobileProjectConfigController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // Subscribing comes before the first load, so a change announced during that load can still
    // trigger another one.
    _feed.subscribe();
    loadProjects();
}

// Takes over the list and a half-filled form from the controller being replaced, so the user's
// input survives. _currentProjectUuid is not copied; the value given to this controller's
// constructor counts.
void MobileProjectConfigController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    auto *previous = qobject_cast<MobileProjectConfigController *>(old);
    if (!previous)
        return;
    _projects = previous->_projects;
    _loading = previous->_loading;
    _editing = previous->_editing;
    _saving = previous->_saving;
    _editingProject = previous->_editingProject;
    name = previous->name;
    description = previous->description;
    workPath = previous->workPath;
    gitUrl = previous->gitUrl;
    _feed.subscribe();
}

void MobileProjectConfigController::onDispose()
{
    _feed.unsubscribe();
    MvcController::onDispose();
}

// On failure `list` stays empty and replaces whatever was shown before. The exception ends here,
// so callers awaiting this never see a load error.
QCoro::Task<void> MobileProjectConfigController::loadProjects()
{
    QPointer<MobileProjectConfigController> self(this);
    _loading = true;
    updateView();
    QList<agent::ProjectEntity> list;
    try {
        list = co_await _feed.projectManager().getAllProjects();
    } catch (const std::exception &e) {
        // The list shows empty; only the console says why.
        base::printLine(AgentProjectFeed::kLoadFailedPrefix + base::errorMessage(e));
    }
    if (!self)
        co_return;
    _projects = std::move(list);
    _loading = false;
    updateView();
}

void MobileProjectConfigController::enterCreateMode()
{
    _editing = true;
    // With no project set, saveProject() takes its create branch.
    _editingProject.reset();
    name.clear();
    description.clear();
    workPath.clear();
    gitUrl.clear();
    _saving = false;
    updateView();
}

void MobileProjectConfigController::enterEditMode(const agent::ProjectEntity &project)
{
    _editing = true;
    // The whole entity is kept, not just the form's fields, because saving derives the updated
    // entity from it.
    _editingProject = project;
    name = project.title;
    description = project.description.value_or(QString());
    workPath = project.workPath.value_or(QString());
    gitUrl = project.gitUrl.value_or(QString());
    _saving = false;
    updateView();
}

// Also closes the form after a successful save. The field texts stay, which is harmless since both
// enter methods overwrite them.
void MobileProjectConfigController::cancelEdit()
{
    _editing = false;
    _editingProject.reset();
    _saving = false;
    updateView();
}

QCoro::Task<void> MobileProjectConfigController::saveProject(QWidget *context)
{
    QPointer<MobileProjectConfigController> self(this);
    // The widget may go away before the controller does; the pointer then reads as null instead of
    // dangling.
    QPointer<QWidget> where(context);
    // A name of only spaces is refused before _saving is set, so there is no state to undo.
    if (name.trimmed().isEmpty()) {
        Toast::show(context, kEnterName);
        co_return;
    }
    _saving = true;
    updateView();
    const qint64 now = base::Clock::current().nowMs();
    try {
        if (!_editingProject) {
            const agent::ProjectEntity created = co_await _feed.projectManager().createProject(
                agent_project_form::newProject(name, description, workPath, gitUrl, AgentProjectFeed::currentSpaceId(),
                                               now));
            if (!self)
                co_return;
            // Reached only once the project is stored; an exception from the store skips the
            // broadcast.
            co_await _feed.broadcastProjectToAllDevices(created.uuid);
        } else {
            const agent::ProjectEntity next = agent_project_form::editedFromForm(*_editingProject, name, description,
                                                                                 workPath, gitUrl, now);
            co_await _feed.projectManager().updateProject(next);
            if (!self)
                co_return;
            co_await _feed.broadcastProjectToAllDevices(next.uuid);
        }
        if (!self)
            co_return;
        co_await loadProjects();
        if (!self)
            co_return;
        // Clears _saving along with the editing state, so the success path needs no reset of its
        // own.
        cancelEdit();
        Toast::show(where, kSaved);
    } catch (const std::exception &e) {
        // Text and console line use only static and local data, so the failure is logged even when
        // the controller is gone.
        const QString text = kSaveFailedPrefix + base::errorMessage(e);
        base::printLine(text);
        if (!self)
            co_return;
        Toast::show(where, text);
        // _editing stays true, so the form keeps its input for another try.
        _saving = false;
        updateView();
    }
}

// `project` is taken by value so that the coroutine owns its copy; a reference into _projects
// would dangle once a reload replaces the list.
QCoro::Task<void> MobileProjectConfigController::deleteProject(agent::ProjectEntity project, QWidget *context)
{
    QPointer<MobileProjectConfigController> self(this);
    QPointer<QWidget> where(context);
    try {
        co_await _feed.deleteProjectWithSync(project.uuid);
        if (!self)
            co_return;
        co_await loadProjects();
        if (self)
            Toast::show(where, kDeleted);
    } catch (const std::exception &e) {
        const QString text = kDeleteFailedPrefix + base::errorMessage(e);
        base::printLine(text);
        if (self)
            Toast::show(where, text);
    }
}

} // namespace tavrio
