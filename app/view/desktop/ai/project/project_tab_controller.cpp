/*
 * Holds the project list, the search keyword, the selection and the load state, and announces
 * changes to them through changed(). Creating, updating and deleting follow one path: write
 * through the feed, then reload the whole list, so _projects is filled from the store and not
 * patched in place. These operations are coroutines that can outlive the controller, so they hold
 * a QPointer to it and test it after a suspension before using members. Load errors are kept for
 * the list to show, while errors of the other operations go out as toasts.
 */
#include "app/view/desktop/ai/project/project_tab_controller.h"

#include "app/service/project/agent_project_form.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/service/project_manager.h"

namespace tavrio {

ProjectTabController::ProjectTabController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : QObject(parent), _feed(client, timers)
{
    connect(&_feed, &AgentProjectFeed::reloadRequested, this, [this] { loadProjects(); });
}

ProjectTabController::~ProjectTabController()
{
    onDispose();
}

agent::ProjectEntity ProjectTabController::newProject(const QString &title, const QString &description,
                                                      const QString &workPath, const QString &gitUrl, qint64 nowMs)
{
    return agent_project_form::newProject(title, description, workPath, gitUrl, std::nullopt, nowMs);
}

void ProjectTabController::onInit()
{
    // A view started again reuses the subscriptions of the first start.
    _feed.subscribe();
    loadProjects();
}

void ProjectTabController::onDispose()
{
    _feed.unsubscribe();
}

void ProjectTabController::onReplace(const ProjectTabController &previous)
{
    // Takes over the visible state alone; the subscriptions of the previous controller's feed are
    // not carried over.
    _searchKeyword = previous._searchKeyword;
    _projects = previous._projects;
    _selectedUuid = previous._selectedUuid;
    _loading = previous._loading;
    _loadError = previous._loadError;
    Q_EMIT changed();
}

QCoro::Task<void> ProjectTabController::loadProjects()
{
    QPointer<ProjectTabController> self(this);
    // Set ahead of the early return below, so the list goes on showing its loading notice while
    // the device starts.
    _loading = true;
    Q_EMIT changed();
    // A page shown first after a start: the feed loads again once the database is open.
    if (_feed.deviceStarting())
        co_return;
    try {
        QList<agent::ProjectEntity> list = co_await _feed.projectManager().getAllProjects();
        if (!self)
            co_return;
        _projects = std::move(list);
        _loadError.reset();
        // Must follow the assignment above, since selectedProject() searches _projects. If the
        // selected project was deleted elsewhere, the new list lacks it and the selection is
        // dropped.
        if (_selectedUuid && !selectedProject())
            _selectedUuid.reset();
    } catch (const std::exception &e) {
        // Logged even if the controller is gone, as this uses no member. After a failure the
        // earlier projects and the selection stay as they were.
        base::printLine(AgentProjectFeed::kLoadFailedPrefix + base::errorMessage(e));
        if (self)
            _loadError = base::errorMessage(e);
    }
    if (!self)
        co_return;
    _loading = false;
    Q_EMIT changed();
}

void ProjectTabController::setSearchKeyword(const QString &keyword)
{
    _searchKeyword = keyword;
    Q_EMIT changed();
}

void ProjectTabController::clearSearch()
{
    // Emptied before the signals, so a slot that reads the keyword already finds it empty.
    _searchKeyword.clear();
    Q_EMIT searchCleared();
    Q_EMIT changed();
}

void ProjectTabController::selectProject(const QString &uuid)
{
    // Clicking the selected card again emits nothing and so rebuilds nothing. An empty optional
    // equals no uuid, so a first selection always passes.
    if (_selectedUuid == uuid)
        return;
    _selectedUuid = uuid;
    Q_EMIT changed();
}

void ProjectTabController::_fail(const QString &prefix, const std::exception &e)
{
    const QString text = prefix + base::errorMessage(e);
    base::printLine(text);
    Q_EMIT toastRequested(text);
}

QCoro::Task<void> ProjectTabController::createProject(agent::ProjectEntity project)
{
    QPointer<ProjectTabController> self(this);
    try {
        const agent::ProjectEntity created = co_await _feed.projectManager().createProject(std::move(project));
        if (!self)
            co_return;
        // The created record is used from here on, as its uuid is the one the manager returned.
        co_await _feed.broadcastProjectToAllDevices(created.uuid);
        if (!self)
            co_return;
        // The reload comes before the selection so that selectedProject() finds the new project
        // when changed() is emitted. A failed reload is caught in loadProjects() and raises no
        // creation error.
        co_await loadProjects();
        if (self)
            selectProject(created.uuid);
    } catch (const std::exception &e) {
        if (self)
            _fail(kCreateFailedPrefix, e);
    }
}

QCoro::Task<void> ProjectTabController::updateProject(agent::ProjectEntity project)
{
    QPointer<ProjectTabController> self(this);
    try {
        // Copied first, because the project is moved away in the next call and its uuid is needed
        // for the broadcast.
        const QString uuid = project.uuid;
        co_await _feed.projectManager().updateProject(std::move(project));
        if (!self)
            co_return;
        co_await _feed.broadcastProjectToAllDevices(uuid);
        if (self)
            co_await loadProjects();
    } catch (const std::exception &e) {
        if (self)
            _fail(kUpdateFailedPrefix, e);
    }
}

QCoro::Task<void> ProjectTabController::deleteProject(QStringList uuids)
{
    QPointer<ProjectTabController> self(this);
    try {
        // Deletes one after another. If the second of three throws, the third is not tried and
        // control goes to the handler below.
        for (const QString &uuid : uuids) {
            co_await _feed.deleteProjectWithSync(uuid);
            if (!self)
                co_return;
        }
        if (_selectedUuid && uuids.contains(*_selectedUuid))
            _selectedUuid.reset();
        co_await loadProjects();
    } catch (const std::exception &e) {
        if (self)
            _fail(kDeleteFailedPrefix, e);
    }
}

QList<agent::ProjectEntity> ProjectTabController::filteredProjects() const
{
    if (_searchKeyword.isEmpty())
        return _projects;
    // Both sides are lowercased, so "API" finds "Rest api". An absent description counts as empty
    // text and matches no keyword.
    const QString keyword = _searchKeyword.toLower();
    QList<agent::ProjectEntity> out;
    for (const agent::ProjectEntity &p : _projects)
        if (p.title.toLower().contains(keyword) || p.description.value_or(QString()).toLower().contains(keyword))
            out.append(p);
    return out;
}

std::optional<agent::ProjectEntity> ProjectTabController::selectedProject() const
{
    if (!_selectedUuid)
        return std::nullopt;
    for (const agent::ProjectEntity &p : _projects)
        if (p.uuid == *_selectedUuid)
            return p;
    // The selected uuid is not in the current list, so callers must allow for no result even while
    // something is selected.
    return std::nullopt;
}

} // namespace tavrio
