/*
 * Loads the agent projects for the list page and deletes them through the feed. Each
 * reloadRequested from the feed runs loadProjects(), which sets the loading flag, reads the
 * records and calls updateView() so that the page can redraw from the new members. Both coroutines
 * can outlive the controller, so they test a guarded pointer after a wait before they touch a
 * member.
 */
#include "app/view/mobile/project/mobile_project_list_controller.h"

#include "app/service/project/project_mapper.h"
#include "app/view/mobile/project/mobile_project_texts.h"
#include "base/console.h"
#include "base/error.h"

#include "agent/src/service/project_manager.h"

#include <QPointer>

namespace tavrio {

MobileProjectListController::MobileProjectListController(AIDeviceClient *client, SyncTimers *timers, QObject *parent)
    : MvcContextController(parent), _feed(client, timers)
{
    connect(&_feed, &AgentProjectFeed::reloadRequested, this, [this] { loadProjects(); });
}

MobileProjectListController::~MobileProjectListController() = default;

void MobileProjectListController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    _feed.subscribe();
    loadProjects();
}

void MobileProjectListController::onDidUpdateWidget(QWidget *context, ui_kit::MvcController *old)
{
    MvcContextController::onDidUpdateWidget(context, old);
    if (auto *previous = qobject_cast<MobileProjectListController *>(old)) {
        // The list and its uuid table are taken over together, or storedUuid() would fall back to
        // the shown spelling.
        _projects = previous->_projects;
        _storedUuids = previous->_storedUuids;
        _loading = previous->_loading;
        _loadError = previous->_loadError;
    }
}

void MobileProjectListController::onDispose()
{
    _feed.unsubscribe();
    MvcContextController::onDispose();
}

QCoro::Task<void> MobileProjectListController::loadProjects()
{
    QPointer<MobileProjectListController> self(this);
    _loading = true;
    updateView();
    // A page shown first after a start: the feed loads again once the database is open.
    if (_feed.deviceStarting())
        co_return;
    try {
        const QList<agent::ProjectEntity> records = co_await _feed.projectManager().getAllProjects();
        if (!self)
            co_return;
        // Both are built aside and moved in together, so a failed read keeps the former list with
        // its matching table.
        QList<ZoltProject> projects;
        QHash<QString, QString> stored;
        for (const agent::ProjectEntity &record : records) {
            projects.append(zoltProjectFromAgentProject(record));
            // Keyed by the shown uuid: a record stored as AB12 and shown as ab12 is found again as
            // AB12.
            stored.insert(projects.last().uuid, record.uuid);
        }
        _projects = std::move(projects);
        _storedUuids = std::move(stored);
        _loadError.reset();
    } catch (const std::exception &e) {
        base::printLine(AgentProjectFeed::kLoadFailedPrefix + base::errorMessage(e));
        if (self)
            _loadError = base::errorMessage(e);
    }
    if (!self)
        co_return;
    _loading = false;
    updateView();
}

// Takes the list by value because the coroutine goes on after the caller's list is gone. The uuids
// come in as shown and are translated one by one, each deletion waiting for the one before.
QCoro::Task<void> MobileProjectListController::deleteProject(QStringList uuids)
{
    QPointer<MobileProjectListController> self(this);
    try {
        for (const QString &uuid : uuids) {
            co_await _feed.deleteProjectWithSync(storedUuid(uuid));
            if (!self)
                co_return;
        }
        co_await loadProjects();
    } catch (const std::exception &e) {
        base::printLine(mobile_project_texts::kDeleteFailedPrefix + base::errorMessage(e));
    }
}

} // namespace tavrio
