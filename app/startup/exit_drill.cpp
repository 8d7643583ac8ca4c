#include "app/startup/exit_drill.h"

#include "app/route/app_router.h"
#include "app/service/ai/ai_device_client.h"
#include "app/service/ai/markdown_converter.h"
#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/view/desktop/task/dialog/task_text_field.h"
#include "app/view/desktop/task/dialog/zolt_task_create_view.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "base/clock.h"
#include "base/pending_work.h"
#include "editor/widget/edit_surface.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <qcoro/qcorotimer.h>

#include <cstdio>
#include <functional>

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

ui_kit::DropMenu *findEntry(std::vector<ui_kit::DropMenu> &menus, const QString &text)
{
    for (auto &menu : menus) {
        if (menu.text == text)
            return &menu;
        if (auto *found = findEntry(menu.children, text))
            return found;
    }
    return nullptr;
}

bool tapMenuEntry(QWidget *window, const QString &text)
{
    auto *bar = window ? window->findChild<DesktopMenuBar *>() : nullptr;
    if (!bar)
        return false;
    auto menus = bar->buildMenus();
    ui_kit::DropMenu *entry = findEntry(menus, text);
    if (!entry || !entry->onTap)
        return false;
    entry->onTap(bar);
    return true;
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

// A task as a user makes one: the menu's "新建任务", its name typed as key
// events into the dialog, then "创建".
QCoro::Task<bool> createTaskThroughTheMenu(QPointer<QWidget> window, QString name)
{
    if (!tapMenuEntry(window, QStringLiteral("新建任务")))
        co_return false;
    QPointer<ZoltTaskCreateView> dialog;
    const bool shown = co_await waitFor(
        [&] {
        dialog = window ? window->findChild<ZoltTaskCreateView *>() : nullptr;
        return dialog && dialog->isVisible();
        },
        8000);
    if (!shown)
        co_return false;
    QLineEdit *field = dialog->nameField()->lineEdit();
    field->setFocus();
    typeInto(field, name);
    dialog->createButton()->click();
    // The dialog closes once the task is stored.
    co_return co_await waitFor([&] { return !dialog || !dialog->isVisible(); }, 8000);
}

// A document (its repository, group, node and content) through the document
// service, as the AI's document tools write one: no key path of the drill
// reaches the document tree's forms.
QCoro::Task<bool> createDocumentThroughTheServices(QString spaceId, QString text)
{
    const auto docs = [spaceId]() -> DocServiceImpl & { return DocServiceImpl::getInstance(spaceId); };
    const auto stamp = base::DateTime::fromMs(base::Clock::current().nowMs());
    DocService::Repo repo;
    repo.uuid = cloud_client::UuidValue::generate();
    repo.title = text;
    repo.description = QString();
    repo.createTime = stamp;
    repo.updateTime = stamp;
    const auto answer = co_await docs().createDocRepository(repo);
    if (answer.code != 200)
        co_return false;
    DocService::Group group;
    group.uuid = cloud_client::UuidValue::generate();
    group.docRepoId = repo.uuid.toString();
    group.title = text;
    group.orderIndex = 0;
    group.createTime = stamp;
    group.updateTime = stamp;
    co_await docs().createDocGroup(group);
    DocService::Node node;
    node.uuid = cloud_client::UuidValue::generate();
    node.docGroupId = group.uuid.toString();
    node.docRepoId = repo.uuid.toString();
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

// An AI employee of this device through the device client, as the employee
// page's create form stores one (without a model: the form's model is optional).
QCoro::Task<bool> createEmployeeThroughTheServices(QString name)
{
    const bool ready = co_await waitFor(
        [] {
        AIDeviceClient *client = AIDeviceClient::forCurrentSpace();
        return client && client->isInitialized();
        },
        20000);
    QPointer<AIDeviceClient> client = ready ? AIDeviceClient::forCurrentSpace() : nullptr;
    if (!client)
        co_return false;
    agent::AiEmployeeEntity employee;
    employee.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    employee.name = name;
    employee.enableTools = 1;
    employee.enableMcp = 0;
    employee.deviceId = client->deviceId();
    employee.currentDeviceId = client->deviceId();
    employee.createTime = employee.updateTime = base::Clock::current().nowMs();
    co_await client->createEmployee(employee);
    co_return true;
}

QCoro::Task<bool> createOtherKinds(QPointer<QWidget> window, QString text)
{
    if (!co_await createTaskThroughTheMenu(window, text)) {
        say("failed: the task was not created");
        co_return false;
    }
    const QString spaceId = SpaceUtil::getCurrentSpaceId();
    if (!co_await createDocumentThroughTheServices(spaceId, text)) {
        say("failed: the document was not created");
        co_return false;
    }
    if (!co_await createEmployeeThroughTheServices(text)) {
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
            if (!tapMenuEntry(window, QStringLiteral("新建笔记"))) {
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
        if (!tapMenuEntry(window, QStringLiteral("退出")))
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
