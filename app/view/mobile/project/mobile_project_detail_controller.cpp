/*
 * Loads one project by its uuid, holds it for the detail page and writes edits and deletion back.
 * An edit goes from saveField through updateProject, which stores the record, broadcasts its uuid
 * and then reloads through refresh, so the project held afterwards is the one read back from the
 * store. The coroutines can outlive the controller, so a QPointer is tested after a wait before
 * members are used again.
 */
#include "app/view/mobile/project/mobile_project_detail_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/project/project_mapper.h"
#include "app/view/mobile/project/mobile_project_texts.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include "agent/src/service/project_manager.h"

#include <QPointer>

namespace tavrio {

using namespace mobile_project_texts;
using agent_project_form::projectOptionalText;

MobileProjectDetailController::MobileProjectDetailController(QString projectUuid, AIDeviceClient *client,
                                                             QObject *parent)
    : MvcContextController(parent), _projectUuid(std::move(projectUuid)), _feed(client)
{
}

MobileProjectDetailController::~MobileProjectDetailController() = default;

void MobileProjectDetailController::onInit(QWidget *, ui_kit::MvcViewBase *)
{
    // Not awaited: it runs up to its first wait, with loading already set, and finishes later.
    refresh();
}

void MobileProjectDetailController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    // Takes over the loaded project and its uuid, even over the uuid given to the constructor, and
    // starts no load of its own.
    if (auto *previous = qobject_cast<MobileProjectDetailController *>(old)) {
        _project = previous->_project;
        _projectUuid = previous->_projectUuid;
        setLoading(previous->isLoading());
    }
}

QCoro::Task<void> MobileProjectDetailController::refresh()
{
    QPointer<MobileProjectDetailController> self(this);
    setLoading(true);
    updateView();
    try {
        const std::optional<agent::ProjectEntity> record = co_await _feed.projectManager().getProject(_projectUuid);
        if (!self)
            co_return;
        // A uuid with no record clears the project. A failed load skips this line, so the project
        // held before stays.
        _project = record ? std::optional(zoltProjectFromAgentProject(*record)) : std::nullopt;
    } catch (const std::exception &e) {
        AILogger::error(kLoadDetailFailed, base::errorMessage(e));
    }
    if (!self)
        co_return;
    setLoading(false);
    updateView();
}

QCoro::Task<void> MobileProjectDetailController::updateProject(ZoltProject project)
{
    QPointer<MobileProjectDetailController> self(this);
    try {
        // With AB12 stored and ab12 coming back from the page, the case-blind compare below
        // matches and the record is written under AB12.
        agent::ProjectEntity record = agentProjectFromZoltProject(
            project, AgentProjectFeed::currentSpaceId(), project.title.value_or(QString()).trimmed(),
            projectOptionalText(project.description.value_or(QString())),
            projectOptionalText(project.workPath.value_or(QString())),
            projectOptionalText(project.gitUrl.value_or(QString())));
        // The page shows the uuid lower-cased; the row keeps the spelling it is stored under.
        if (record.uuid.compare(_projectUuid, Qt::CaseInsensitive) == 0)
            record.uuid = _projectUuid;
        co_await _feed.projectManager().updateProject(record);
        if (!self)
            co_return;
        co_await _feed.broadcastProjectToAllDevices(record.uuid);
        if (!self)
            co_return;
        // refresh catches its own load errors, so the saved toast still appears when the write
        // worked and only the reload failed.
        co_await refresh();
        if (self)
            Toast::show(context(), kSaved);
    } catch (const std::exception &e) {
        AILogger::error(kUpdateFailed, base::errorMessage(e));
        if (self)
            Toast::show(context(), kSaveFailedPrefix + base::errorMessage(e));
    }
}

QCoro::Task<void> MobileProjectDetailController::deleteProject()
{
    QPointer<MobileProjectDetailController> self(this);
    try {
        // The held project is left as it is, whether the deletion works or fails.
        co_await _feed.deleteProjectWithSync(_projectUuid);
        if (self)
            Toast::show(context(), kDeleted);
    } catch (const std::exception &e) {
        AILogger::error(kDeleteFailed, base::errorMessage(e));
        if (self)
            Toast::show(context(), kDeleteFailedToastPrefix + base::errorMessage(e));
    }
}

void MobileProjectDetailController::saveField(agent_project_form::Field field, const QString &text)
{
    if (!_project)
        return;
    // The shared rule decides on the stored form; the page shows the mapped one.
    const agent::ProjectEntity shown = agentProjectFromZoltProject(
        _project, _project->spaceId, _project->title.value_or(QString()), _project->description, _project->workPath,
        _project->gitUrl);
    // An empty result from edited means no write, no broadcast and no toast. Otherwise
    // updateProject runs unawaited and reports its own errors.
    if (const std::optional<agent::ProjectEntity> next = agent_project_form::edited(shown, field, text))
        updateProject(zoltProjectFromAgentProject(*next));
}

} // namespace tavrio
