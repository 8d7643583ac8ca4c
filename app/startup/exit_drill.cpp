#include "app/startup/exit_drill.h"

#include "app/route/app_router.h"
#include "app/service/content/content_support.h"
#include "app/utils/space_util.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/view/desktop/note/zolt_rich_content_controller.h"
#include "app/view/desktop/note/zolt_rich_content_view.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "base/pending_work.h"
#include "editor/widget/edit_surface.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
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

QCoro::Task<void> drill(QPointer<QWidget> window, QString way, int notes, QString text)
{
    const bool up = co_await waitFor(
        [window] { return window && !SpaceUtil::getCurrentSpaceId().isEmpty() && Routes::webRouter().currentPage(); },
        60000);
    if (!up) {
        say("failed: no window or space");
        co_return;
    }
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
        editor::EditSurface *surface = view->surface();
        surface->setFocus();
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
