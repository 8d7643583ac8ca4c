/*
 * Holds the texts typed on the create page and turns them into a stored project. saveProject
 * checks the title, raises the saving flag, writes the record and only then broadcasts its uuid. A
 * wait can outlive the controller, so a QPointer is tested after it before members are used again.
 */
#include "app/view/mobile/project/mobile_project_create_controller.h"

#include "app/service/ai/ai_logger.h"
#include "app/service/project/agent_project_form.h"
#include "app/service/project/project_mapper.h"
#include "app/view/mobile/project/mobile_project_texts.h"
#include "app/widgets/app/toast.h"
#include "base/error.h"

#include "agent/src/service/project_manager.h"

#include <QPointer>

namespace tavrio {

using namespace mobile_project_texts;
using agent_project_form::projectOptionalText;

MobileProjectCreateController::MobileProjectCreateController(AIDeviceClient *client, QObject *parent)
    : MvcContextController(parent), _feed(client)
{
}

MobileProjectCreateController::~MobileProjectCreateController() = default;

void MobileProjectCreateController::onInit(QWidget *, ui_kit::MvcViewBase *) {}

void MobileProjectCreateController::onReplace(QWidget *, ui_kit::MvcController *old)
{
    // A replacement takes over the typed texts and the saving flag; an old controller of another
    // type leaves it at its defaults.
    if (auto *previous = qobject_cast<MobileProjectCreateController *>(old)) {
        _saving = previous->_saving;
        name = previous->name;
        description = previous->description;
        workPath = previous->workPath;
        gitUrl = previous->gitUrl;
    }
}

QCoro::Task<bool> MobileProjectCreateController::saveProject()
{
    QPointer<MobileProjectCreateController> self(this);
    const QString title = name.trimmed();
    // Checked before the flag is raised, so a name made only of blanks returns without touching
    // it.
    if (title.isEmpty()) {
        Toast::show(context(), kEnterName);
        co_return false;
    }
    _saving = true;
    updateView();
    try {
        const agent::ProjectEntity record = agentProjectFromZoltProject(
            std::nullopt, AgentProjectFeed::currentSpaceId(), title, projectOptionalText(description),
            projectOptionalText(workPath), projectOptionalText(gitUrl));
        const agent::ProjectEntity created = co_await _feed.projectManager().createProject(record);
        if (!self)
            co_return true;
        // The uuid comes from the record createProject returned, not from the one passed in, which
        // was built from no existing project.
        co_await _feed.broadcastProjectToAllDevices(created.uuid);
        if (!self)
            co_return true;
        Toast::show(context(), kCreated);
        _saving = false;
        updateView();
        co_return true;
    } catch (const std::exception &e) {
        AILogger::error(kSaveProjectFailed, base::errorMessage(e));
        if (!self)
            co_return false;
        Toast::show(context(), kSaveFailedPrefix + base::errorMessage(e));
        _saving = false;
        updateView();
        co_return false;
    }
}

} // namespace tavrio
