#include "app/startup/exit_drill.h"

#include "app/route/app_router.h"
#include "app/service/ai/markdown_converter.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/ai/employee/employee_list/create_employee_dialog.h"
#include "app/view/desktop/ai/employee/employee_list/employee_list_panel.h"
#include "app/view/desktop/ai/employee/employee_tab/style/employee_detail_button.h"
#include "app/view/desktop/ai/employee/page/desktop_ai_employee_page.h"
#include "app/view/desktop/doc/create_doc_dialog.h"
#include "app/view/desktop/doc/doc_form_field.h"
#include "app/view/desktop/doc/doc_repo_form.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/desktop/task/dialog/task_text_field.h"
#include "app/view/desktop/task/dialog/zolt_task_create_view.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/nav/chrome_icon_button.h"
#include "app/widgets/nav/module_tab_button.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "base/clock.h"
#include "base/pending_work.h"
#include "editor/widget/edit_surface.h"
#include "ui_kit/popup/drop_menu.h"
#include "ui_kit/popup/drop_menu_entry_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace tavrio {

namespace {

void say(const char *line)
{
    std::printf("[ExitDrill] %s\n", line);
    std::fflush(stdout);
}

QCoro::Task<bool> waitFor(std::function<bool()> ready, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!ready()) {
        if (deadline.hasExpired())
            co_return false;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(50);
        co_await timer;
    }
    co_return true;
}

// A left click as the mouse gives one: press and release at the middle.
void clickWidget(QWidget *target)
{
    if (!target)
        return;
    QPointer<QWidget> alive(target);
    const QPointF local = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    // A press may already close what it landed on.
    if (!alive)
        return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

ui_kit::DropMenuEntryView *shownMenuEntry(const QString &text)
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *view = qobject_cast<ui_kit::DropMenuEntryView *>(widget))
            if (view->isVisible() && view->entry() && view->entry()->text == text)
                return view;
    return nullptr;
}

// The menu as a user works it: a click on the menu bar's button, then on each
// entry of `path` once its level shows.
QCoro::Task<bool> chooseFromMenu(QPointer<QWidget> window, QStringList path)
{
    auto *bar = window ? window->findChild<DesktopMenuBar *>() : nullptr;
    if (!bar)
        co_return false;
    clickWidget(bar->button());
    for (const QString &text : path) {
        QPointer<ui_kit::DropMenuEntryView> entry;
        const bool shown = co_await waitFor([&] { return (entry = shownMenuEntry(text)) != nullptr; }, 5000);
        if (!shown || !entry)
            co_return false;
        clickWidget(entry);
    }
    co_return true;
}

template <typename Dialog>
Dialog *shownDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            for (Dialog *dialog : widget->findChildren<Dialog *>())
                if (dialog->isVisible())
                    return dialog;
    return nullptr;
}

NoteDetailPage *notePage()
{
    return qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage());
}

void typeInto(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

// A task as a user makes one: 文件 › 新建任务 clicked in the menu, its name
// typed as key events into the dialog, then a click on "创建".
QCoro::Task<bool> createTaskThroughTheMenu(QPointer<QWidget> window, QString name)
{
    if (!co_await chooseFromMenu(window, {QStringLiteral("文件"), QStringLiteral("新建任务")}))
        co_return false;
    QPointer<ZoltTaskCreateView> dialog;
    const bool shown = co_await waitFor([&] { return (dialog = shownDialog<ZoltTaskCreateView>()) != nullptr; }, 8000);
    if (!shown || !dialog)
        co_return false;
    QLineEdit *field = dialog->nameField()->lineEdit();
    clickWidget(field);
    field->setFocus();
    typeInto(field, name);
    clickWidget(dialog->createButton());
    // The dialog closes once the task is stored.
    co_return co_await waitFor([&] { return !dialog || !dialog->isVisible(); }, 8000);
}

// A document repository as a user makes one: 文件 › 新建文档仓库 clicked in
// the menu, its title typed as key events, then a click on "创建".
QCoro::Task<bool> createRepositoryThroughTheMenu(QPointer<QWidget> window, QString title)
{
    if (!co_await chooseFromMenu(window, {QStringLiteral("文件"), QStringLiteral("新建文档仓库")}))
        co_return false;
    QPointer<CreateDocDialog> dialog;
    const bool shown = co_await waitFor([&] { return (dialog = shownDialog<CreateDocDialog>()) != nullptr; }, 8000);
    if (!shown || !dialog)
        co_return false;
    QLineEdit *field = dialog->form()->titleField()->lineEdit();
    clickWidget(field);
    field->setFocus();
    typeInto(field, title);
    clickWidget(dialog->createButton());
    co_return co_await waitFor([&] { return !dialog || !dialog->isVisible(); }, 8000);
}

// The repository of that title, looked up as the repository list reads it.
QCoro::Task<std::optional<QString>> repositoryTitled(QString spaceId, QString title)
{
    const auto response = co_await DocServiceImpl::getInstance(spaceId).queryDocRepositoryList(std::nullopt, 100);
    if (!response.data || !response.data->is_object())
        co_return std::nullopt;
    for (const char *key : {"data", "list"}) {
        const auto it = response.data->find(key);
        if (it == response.data->end() || !it->is_array())
            continue;
        for (const auto &map : *it) {
            const auto repo = cloud_client::DuvuZirRepository::fromJson(map);
            if (repo.title == title)
                co_return repo.uuid.toString();
        }
    }
    co_return std::nullopt;
}

// A page of text (group, node and content) in that repository through the
// document service, as the AI's document tools write one: the drill does not
// walk the document tree's forms.
QCoro::Task<bool> writeDocumentThroughTheServices(QString spaceId, QString repoId, QString text)
{
    const auto docs = [spaceId]() -> DocServiceImpl & { return DocServiceImpl::getInstance(spaceId); };
    const auto stamp = base::DateTime::fromMs(base::Clock::current().nowMs());
    DocService::Group group;
    group.uuid = cloud_client::UuidValue::generate();
    group.docRepoId = repoId;
    group.title = text;
    group.orderIndex = 0;
    group.createTime = stamp;
    group.updateTime = stamp;
    co_await docs().createDocGroup(group);
    DocService::Node node;
    node.uuid = cloud_client::UuidValue::generate();
    node.docGroupId = group.uuid.toString();
    node.docRepoId = repoId;
    node.title = text;
    node.orderIndex = 0;
    node.createTime = stamp;
    node.updateTime = stamp;
    co_await docs().createDocNode(node);
    const auto converter = []() -> MarkdownConverter & { return MarkdownConverter::instance(); };
    const base::Json elements = co_await converter().parseMarkdown(spaceId, text);
    DocService::Content content;
    content.docNodeId = node.uuid.toString();
    content.docNodeType = QStringLiteral("richtext");
    content.textContent = text;
    content.docNodeContent = co_await converter().toStoredJson(elements);
    content.previewContent = converter().previewTexts(elements, 6).join(QLatin1Char('\n'));
    content.updateTime = stamp;
    co_await docs().updateDocNodeContent(content);
    co_return true;
}

// An AI employee as a user makes one: the "AI 团队" tab clicked, the list's
// "+" clicked, the name typed as key events once the form shows (the devices
// load first), then a click on "创建"; no model, the form's model is optional.
QCoro::Task<bool> createEmployeeThroughThePage(QPointer<QWidget> window, QString name)
{
    ModuleTabButton *tab = nullptr;
    for (auto *button : window ? window->findChildren<ModuleTabButton *>() : QList<ModuleTabButton *>())
        if (button->isVisible() && button->text() == QStringLiteral("AI 团队"))
            tab = button;
    if (!tab)
        co_return false;
    clickWidget(tab);
    QPointer<EmployeeListPanel> panel;
    const bool opened = co_await waitFor(
        [&] {
        auto *page = qobject_cast<DesktopAiEmployeePage *>(Routes::webRouter().currentPage());
        panel = page ? page->listPanel() : nullptr;
        return panel && panel->createButton() && panel->createButton()->isVisible();
        },
        10000);
    if (!opened || !panel)
        co_return false;
    clickWidget(panel->createButton());
    QPointer<CreateEmployeeDialog> dialog;
    const bool shown = co_await waitFor(
        [&] { return (dialog = shownDialog<CreateEmployeeDialog>()) != nullptr && dialog->showsForm(); }, 20000);
    if (!shown || !dialog)
        co_return false;
    clickWidget(dialog->nameField());
    dialog->nameField()->setFocus();
    typeInto(dialog->nameField(), name);
    clickWidget(dialog->createButton());
    co_return co_await waitFor([&] { return !dialog || !dialog->isVisible(); }, 20000);
}

QCoro::Task<bool> createOtherKinds(QPointer<QWidget> window, QString text)
{
    if (!co_await createTaskThroughTheMenu(window, text)) {
        say("failed: the task was not created");
        co_return false;
    }
    if (!co_await createRepositoryThroughTheMenu(window, text)) {
        say("failed: the document repository was not created");
        co_return false;
    }
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    const std::optional<QString> repoId = co_await repositoryTitled(spaceId, text);
    if (!repoId || !co_await writeDocumentThroughTheServices(spaceId, *repoId, text)) {
        say("failed: the document was not created");
        co_return false;
    }
    if (!co_await createEmployeeThroughThePage(window, text)) {
        say("failed: the employee was not created");
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> drill(QPointer<QWidget> window, QString way, int notes, QString text)
{
    const bool up = co_await waitFor(
        [window] { return window && !SpaceUtil::getCurrentSpaceId().isEmpty() && Routes::webRouter().currentPage(); },
        60000);
    if (!up) {
        say("failed: no window or space");
        co_return;
    }
    if (qEnvironmentVariableIsSet("TAVRIO_EXIT_DRILL_ALL_KINDS") && !co_await createOtherKinds(window, text))
        co_return;
    for (int i = 0; i < notes; ++i) {
        // By id, not by pointer: a new controller may take the old one's address.
        const QString before = notePage() && notePage()->currentHost() ? notePage()->currentHost()->noteId()
                                                                       : QString();
        QPointer<ZoltRichContentView> view;
        bool opened = false;
        // A tap may land while the previous note is still being set up: tap again then.
        for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
            if (!co_await chooseFromMenu(window, {QStringLiteral("文件"), QStringLiteral("新建笔记")})) {
                say("failed: no menu entry 新建笔记");
                co_return;
            }
            opened = co_await waitFor(
                [&] {
                NoteDetailPage *page = notePage();
                NoteContentHost *host = page ? page->currentHost() : nullptr;
                if (!host || host->noteId() == before || !host->controller() || !host->controller()->editController())
                    return false;
                view = host->view();
                return view && view->surface();
                },
                8000);
        }
        if (!opened || !view) {
            say("failed: the new note did not open");
            co_return;
        }
        // The editor takes keys only with the focus, which a closed dialog
        // may have left elsewhere: as a click into the window would, bring it
        // to the front and focus the editor.
        // Asked again on each turn: a dialog still closing may take the
        // activation back after the first request.
        QPointer<editor::EditSurface> surface = view->surface();
        const auto focused = [window, surface] {
            if (!surface)
                return false;
            if (surface->hasFocus())
                return true;
            if (window)
                window->activateWindow();
            surface->setFocus();
            return surface->hasFocus();
        };
        if (!co_await waitFor(focused, 15000)) {
            say("failed: the note's editor did not take the focus");
            co_return;
        }
        typeInto(surface, text);
        // The next "新建笔记" sees this note as edited, not as an empty one to reuse.
        const QString typedId = notePage() && notePage()->currentHost() ? notePage()->currentHost()->noteId()
                                                                        : QString();
        co_await waitFor(
            [typedId] {
            NoteDetailPage *page = notePage();
            NoteContentHost *host = page ? page->currentHost() : nullptr;
            return !host || host->noteId() != typedId || (host->controller() && host->controller()->isCache());
            },
            5000);
    }
    // A save that never finishes: the exit must name it and end all the same.
    if (qEnvironmentVariableIsSet("TAVRIO_EXIT_DRILL_STUCK"))
        new base::PendingWork::Ticket(base::PendingWork::begin(QStringLiteral("exit drill stuck save")));
    say("ready");
    if (way == QStringLiteral("close")) {
        auto *close = window ? window->findChild<QAbstractButton *>(QStringLiteral("windowClose")) : nullptr;
        if (close)
            close->click();
        else if (window)
            window->close();
    } else if (way == QStringLiteral("quit")) {
        if (!co_await chooseFromMenu(window, {QStringLiteral("文件"), QStringLiteral("退出")}))
            say("failed: no quit entry");
    }
}

} // namespace

void ExitDrill::startIfAsked(QWidget *window)
{
    const QString way = qEnvironmentVariable("TAVRIO_EXIT_DRILL");
    if (way.isEmpty())
        return;
    bool ok = false;
    int notes = qEnvironmentVariableIntValue("TAVRIO_EXIT_DRILL_NOTES", &ok);
    if (!ok)
        notes = 1;
    const QString text = qEnvironmentVariable("TAVRIO_EXIT_DRILL_TEXT", QStringLiteral("exit drill"));
    content::startDetached(drill(window, way, notes, text), QStringLiteral("[ExitDrill]"));
}

} // namespace tavrio
