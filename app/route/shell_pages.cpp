/*
 * Connects the concrete pages and dialogs to the registries that open them by key, so code using a
 * registry need not include the view classes. registerShellPages is the entry point: it installs
 * the view openers, has the page classes register themselves, and registers the task list with one
 * callback that builds the page and one that updates an existing one. Both callbacks get their
 * controller through taskControllerFor, so a first build and a later update follow the same path.
 * Openers backed by coroutines are started detached, with a label naming their origin.
 */
#include "app/route/shell_pages.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/service/content/content_support.h"
#include "app/view/desktop/ai/chat/desktop_ai_chat_view.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_page.h"
#include "app/view/desktop/doc/create_doc_dialog.h"
#include "app/view/desktop/doc/doc_workspace_pages.h"
#include "app/view/desktop/doc/import/import_duvuzir_dialog.h"
#include "app/view/desktop/doc/import/import_markdown_dialog.h"
#include "app/view/desktop/import_export/zip_export_dialog.h"
#include "app/view/desktop/import_export/zip_import_dialog.h"
#include "app/view/desktop/note/import/import_markdown_dialog.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/note_share_view.h"
#include "app/view/desktop/search/global_search_view.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/view/desktop/settings/space/pages/space_pages.h"
#include "app/view/desktop/tag/tag_manage_page_desktop.h"
#include "app/view/desktop/task/detail/page/task_detail_page.h"
#include "app/view/desktop/task/dialog/zolt_task_create_view.h"
#include "app/view/desktop/task/list/task_controller.h"
#include "app/view/desktop/task/list/task_page.h"
#include "app/view/desktop/task/task_terminal_pages.h"
#include "app/view/desktop/user/user_popup_view.h"
#include "app/widgets/app/view_openers.h"
#include "app/widgets/layout/desktop_page_wrapper.h"

#include <QPointer>
#include <QTimer>

namespace tavrio {

namespace {

// Hands the visit its task controller: the kept one, or a fresh one on
// {refresh: true}; when one was kept, the list reloads after the next frame.
TaskController *taskControllerFor(QWidget *page, const RouteState &state)
{
    // Starts as false, so the reload below is scheduled only when forVisit reports a kept
    // controller.
    bool hadCached = false;
    TaskController *controller = TaskController::forVisit(state, &Routes::webRouter(), &hadCached);
    // Stored as a plain QObject pointer, so whoever reads the property has to cast it back to the
    // controller type.
    page->setProperty("taskController", QVariant::fromValue(static_cast<QObject *>(controller)));
    if (hadCached) {
        // The controller may be deleted before the timer fires; the callback holds it weakly and
        // then does nothing.
        QPointer<TaskController> guard(controller);
        // A zero timeout runs on a later turn of the event loop, after the caller has given the
        // controller to the page. With the page as context object, destroying the page first drops
        // the call.
        QTimer::singleShot(0, page, [guard] {
            if (guard)
                content::startDetached(guard->refresh(), QStringLiteral("[TaskPage] visit"));
        });
    }
    return controller;
}

} // namespace

void registerKitViewOpeners()
{
    // The kit names the views its chrome opens; the pages fill them in.
    ViewOpeners::set(ViewOpeners::View::userPopup, [](QWidget *anchor) { UserPopupView::show(anchor); });
    ViewOpeners::set(ViewOpeners::View::tagManager, [](QWidget *context) {
        content::startDetached(TagManagePageDesktop::show(context), QStringLiteral("[ZoltDrawerView] tags"));
    });
    ViewOpeners::set(ViewOpeners::View::globalSearch, [](QWidget *context) { GlobalSearchView::show(context); });
    ViewOpeners::set(ViewOpeners::View::settings, [](QWidget *context) { SettingsView::show(context); });
    ViewOpeners::set(ViewOpeners::View::createTask, [](QWidget *context) {
        // The widget is a parameter of the coroutine, not a capture: parameters are copied into
        // the coroutine frame, while captures would die with the temporary lambda at the end of
        // this statement, possibly with the coroutine still suspended.
        content::startDetached(
            [](QPointer<QWidget> c) -> QCoro::Task<void> { co_await ZoltTaskCreateView::show(c); }(context),
            QStringLiteral("[DesktopMenuBar] new task"));
    });
    ViewOpeners::set(ViewOpeners::View::createDocRepository, [](QWidget *context) {
        content::startDetached(
            [](QPointer<QWidget> c) -> QCoro::Task<void> { co_await CreateDocDialog::show(c); }(context),
            QStringLiteral("[DesktopMenuBar] new repository"));
    });
    ViewOpeners::set(ViewOpeners::View::zipImport, [](QWidget *context) { ZipImportDialog::show(context); });
    ViewOpeners::set(ViewOpeners::View::zipExport, [](QWidget *context) { ZipExportDialog::show(context); });
    // Notes and docs each have a class called ImportMarkdownDialog; the namespace alone decides
    // which one opens.
    ViewOpeners::set(ViewOpeners::View::noteMarkdownImport,
                     [](QWidget *context) { note_import::ImportMarkdownDialog::show(context); });
    ViewOpeners::set(ViewOpeners::View::docMarkdownImport,
                     [](QWidget *context) { doc_import::ImportMarkdownDialog::show(context); });
    ViewOpeners::set(ViewOpeners::View::duvuzirImport,
                     [](QWidget *context) { doc_import::ImportDuvuzirDialog::show(context); });
}

void registerShellPages()
{
    registerKitViewOpeners();
    NoteDetailPage::registerPage();
    registerDocWorkspacePages();
    registerTaskTerminalPages();
    TaskDetailPage::registerPage();
    NoteShareView::registerPage();
    registerSpacePages();
    TagManagePageDesktop::registerPage();
    SkillShopPage::registerPage();
    PageRegistry::registerPage(
        QStringLiteral("TaskPage"),
        [](const RouteState &state, const RouteInputs &, const RouteEntry &) -> QWidget * {
            // The page has to exist before its controller is fetched, because taskControllerFor
            // sets a property on it and ties the reload timer to it.
            auto *page = new TaskPage(nullptr, state.path);
            page->setController(taskControllerFor(page, state));
            return page;
        },
        [](QWidget *widget, const RouteState &state, const RouteInputs &, const RouteEntry &) {
        // A widget of another type casts to null and is left untouched. Only the controller is
        // replaced here; the path was given at construction.
        if (auto *page = qobject_cast<TaskPage *>(widget))
            page->setController(taskControllerFor(page, state));
        });
    DesktopAiEmployeePage::registerPage();
    DesktopAIChatView::registerPage();
    // Every desktop frame's right pane; each frame keeps one page for its life.
    DesktopPageWrapper::setChatPanelFactory([] { return new DesktopAIChatView(new DesktopAIChatController); });
}

} // namespace tavrio
