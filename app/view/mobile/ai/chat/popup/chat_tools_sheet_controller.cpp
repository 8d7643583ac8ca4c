/*
 * Feeds the tools sheet with display text for the chat's project, model and pending files, and
 * routes taps on them to the page's actions. When the view's state is set up it subscribes to the
 * chat and its project selector, then starts one project load; each of these ends in updateView,
 * after which the view reads the texts again. Taps close the sheet first and run the page's action
 * through chat_popup_route.
 */
#include "app/view/mobile/ai/chat/popup/chat_tools_sheet_controller.h"

#include "app/view/mobile/ai/chat/mobile_chat_view_controller.h"
#include "app/view/mobile/ai/chat/popup/chat_popup_route.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/project_selector_controller.h"

#include "agent/src/agent/client/cached_agent_proxy.h"

namespace tavrio::mobile {

ChatToolsSheetController::ChatToolsSheetController(ChatViewController *chat, agent::CachedAgentProxy *agentProxy,
                                                   ChatToolsSheetActions actions, QObject *parent)
    : MvcContextController(parent), _chat(chat), _agentProxy(agentProxy), _actions(std::move(actions))
{
}

void ChatToolsSheetController::onInitState(QWidget *context, ui_kit::MvcViewBase *state)
{
    MvcContextController::onInitState(context, state);
    if (_chat) {
        listen(_chat.data(), &ChatViewController::pendingFilesChanged, [this] { updateView(); });
        listen(_chat.data(), &ChatControllerBase::viewUpdated, [this] { updateView(); });
    }
    // The listened-to updateView belongs to the selector; the lambda calls this controller's own.
    if (ProjectSelectorController *selector = projectSelector())
        listen(selector, &ProjectSelectorController::updateView, [this] { updateView(); });
    // Not awaited: the coroutine runs on its own and refreshes the view when it is done.
    _ensureProjectLoaded();
}

ProjectSelectorController *ChatToolsSheetController::projectSelector() const
{
    return _chat ? dynamic_cast<ProjectSelectorController *>(&_chat->projectSelectorController()) : nullptr;
}

QCoro::Task<void> ChatToolsSheetController::_ensureProjectLoaded()
{
    // Keeps the load to one per controller, even if the state is initialised again.
    if (_loadStarted)
        co_return;
    _loadStarted = true;
    // The sheet can be closed during the await and take this controller with it, so no member may
    // be touched afterwards until self is checked.
    QPointer<ChatToolsSheetController> self(this);
    _projectLoading = true;
    updateView();
    try {
        if (QPointer<ProjectSelectorController> selector = projectSelector())
            co_await selector->ensureLoaded();
    } catch (const std::exception &) {
        // The entry shows what the selector holds; the user is not told.
    }
    if (!self)
        co_return;
    _projectLoading = false;
    updateView();
}

bool ChatToolsSheetController::projectBusy() const
{
    // Busy covers both this sheet's first load and a load the selector runs for someone else.
    const ProjectSelectorController *selector = projectSelector();
    return _projectLoading || (selector && selector->isLoading());
}

int ChatToolsSheetController::fileCount() const
{
    return _chat ? int(_chat->pendingFiles().size()) : 0;
}

QString ChatToolsSheetController::fileLabel() const
{
    const int count = fileCount();
    // No files gives the add label; three give "3 个待发送".
    return count == 0 ? kAddFiles : QString::number(count) + kPendingSuffix;
}

QString ChatToolsSheetController::modelName() const
{
    const std::optional<AIProviderConfig> config = _chat ? _chat->getAgentProviderConfig() : std::nullopt;
    // A missing config and a config with an empty model name read the same.
    return config && !config->model.isEmpty() ? config->model : kNoModel;
}

QString ChatToolsSheetController::projectName() const
{
    if (projectBusy())
        return kLoadingProjects;
    const ProjectSelectorController *selector = projectSelector();
    const ProjectSelectorController::Project project = selector ? selector->selectedProject() : std::nullopt;
    return project ? project->title : kNoProject;
}

void ChatToolsSheetController::openModel(QWidget *context)
{
    chat_popup_route::closeAndRun(context, _actions.openModelSheet);
}

void ChatToolsSheetController::openProject(QWidget *context)
{
    // A tap during a load is dropped and the sheet stays open.
    if (projectBusy())
        return;
    chat_popup_route::closeAndRun(context, _actions.openProjectPicker);
}

void ChatToolsSheetController::openFiles(QWidget *context)
{
    if (fileCount() == 0) {
        // With no files the entry goes straight to picking. The action is copied into the lambda
        // because the controller may go with the sheet, and an empty one is skipped since calling
        // it would throw.
        chat_popup_route::closeAndRun(context, [pick = _actions.pickFiles] {
            if (pick)
                pick();
        });
        return;
    }
    chat_popup_route::closeAndRun(context, _actions.openPendingFilesSheet);
}

} // namespace tavrio::mobile
