#include "app/view/desktop/shell_pages.h"

#include "app/route/app_router.h"
#include "app/route/page_registry.h"
#include "app/service/content/content_support.h"
#include "app/view/desktop/ai/chat/chat_pane_host.h"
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
#include "app/view/desktop/task/todo/todo_list_popup.h"
#include "app/view/desktop/user/user_info_dialog.h"
#include "app/view/desktop/user/user_popup_view.h"
#include "app/widgets/app/placeholder_page.h"
#include "app/widgets/app/view_openers.h"
#include "app/widgets/app_bar_timer/app_bar_timer_controller.h"
#include "app/widgets/layout/desktop_page_wrapper.h"
#include "ui_kit/utils/mvc/mvc_view.h"

#include <QPointer>
#include <QTimer>

namespace tavrio {

namespace {

// Hands the visit its task controller: the kept one, or a fresh one on
// {refresh: true}; when one was kept, the list reloads after the next frame.
TaskController *taskControllerFor(QWidget *page, const RouteState &state)
{
    bool hadCached = false;
    TaskController *controller = TaskController::forVisit(state, &Routes::webRouter(), &hadCached);
    page->setProperty("taskController", QVariant::fromValue(static_cast<QObject *>(controller)));
    if (hadCached) {
        QPointer<TaskController> guard(controller);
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
    using View = ViewOpeners::View;
    ViewOpeners::set(View::userPopup, [](QWidget *anchor, QString) -> QCoro::Task<void> {
        UserPopupView::show(anchor);
        co_return;
    });
    // These three run on by themselves, their failures logged.
    ViewOpeners::set(View::tagManager, [](QWidget *context, QString) -> QCoro::Task<void> {
        content::startDetached(TagManagePageDesktop::show(context), QStringLiteral("[ZoltDrawerView] tags"));
        co_return;
    });
    ViewOpeners::set(View::globalSearch, [](QWidget *context, QString) -> QCoro::Task<void> {
        GlobalSearchView::show(context);
        co_return;
    });
    ViewOpeners::set(View::settings, [](QWidget *context, QString section) -> QCoro::Task<void> {
        co_await SettingsView::show(context, section.isEmpty() ? std::nullopt : std::optional<QString>(section));
    });
    ViewOpeners::set(View::createTask, [](QWidget *context, QString) -> QCoro::Task<void> {
        content::startDetached(
            [](QPointer<QWidget> c) -> QCoro::Task<void> { co_await ZoltTaskCreateView::show(c); }(context),
            QStringLiteral("[DesktopMenuBar] new task"));
        co_return;
    });
    ViewOpeners::set(View::createDocRepository, [](QWidget *context, QString) -> QCoro::Task<void> {
        content::startDetached(
            [](QPointer<QWidget> c) -> QCoro::Task<void> { co_await CreateDocDialog::show(c); }(context),
            QStringLiteral("[DesktopMenuBar] new repository"));
        co_return;
    });
    ViewOpeners::set(View::zipImport, [](QWidget *context, QString) { return ZipImportDialog::show(context); });
    ViewOpeners::set(View::zipExport, [](QWidget *context, QString) { return ZipExportDialog::show(context); });
    ViewOpeners::set(View::noteMarkdownImport,
                     [](QWidget *context, QString) { return note_import::ImportMarkdownDialog::show(context); });
    ViewOpeners::set(View::docMarkdownImport,
                     [](QWidget *context, QString) { return doc_import::ImportMarkdownDialog::show(context); });
    ViewOpeners::set(View::duvuzirImport,
                     [](QWidget *context, QString) { return doc_import::ImportDuvuzirDialog::show(context); });
    ViewOpeners::set(View::userInfo, [](QWidget *context, QString) { return UserInfoDialog::open(context); });
    ViewOpeners::set(View::todoList, [](QWidget *anchor, QString) -> QCoro::Task<void> {
        if (auto *controller = ui_kit::findController<AppBarTimerController>(anchor))
            TodoListPopup::show(anchor, controller);
        co_return;
    });
}

void registerShellPages()
{
    registerKitViewOpeners();
    PageRegistry::setPlaceholders({
        [](const RouteState &state, const RouteInputs &inputs, const RouteEntry &entry) -> QWidget * {
            return new PlaceholderPage(state, inputs, entry);
        },
        [](QWidget *page, const RouteState &state, const RouteInputs &inputs) {
        auto *placeholder = qobject_cast<PlaceholderPage *>(page);
        if (placeholder)
            placeholder->update(state, inputs);
        return placeholder != nullptr;
        },
        [](const QString &location) { return PlaceholderPage::notFound(location); },
    });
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
            auto *page = new TaskPage(nullptr, state.path);
            page->setController(taskControllerFor(page, state));
            return page;
        },
        [](QWidget *widget, const RouteState &state, const RouteInputs &, const RouteEntry &) {
        if (auto *page = qobject_cast<TaskPage *>(widget))
            page->setController(taskControllerFor(page, state));
        });
    DesktopAiEmployeePage::registerPage();
    DesktopAIChatView::registerPage();
    // Every desktop frame's right pane; the frames hand one chat page on as the person navigates.
    DesktopPageWrapper::setChatPanelFactory([] { return new ChatPaneHost; });
}

} // namespace tavrio
