/*
 * Prepares a space with one repository and one empty link set, and gives tests the helpers to
 * store records, link them into that set and show its panel in a window. Each helper waits for the
 * service's answer, so a record is stored by the time the helper returns. A test adds a record,
 * links its uuid and then calls open(), which returns once the links are loaded and the cards have
 * settled. The set's uuid and the window are shared by the helpers and renewed for each test.
 */
#pragma once

#include "app/service/content/content_support.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/theme/theme_transition.h"
#include "app/view/desktop/search/link_card/zolt_link_card.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_controller.h"
#include "app/view/desktop/search/link_set_detail/zolt_link_set_detail_view.h"
#include "app/widgets/desktop/desktop_text_block.h"
#include "app/widgets/desktop/desktop_toolbar.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/tests/gallery.h"

#include <QApplication>
#include <QVBoxLayout>

#include <memory>

namespace tavrio::test {

// A current space with a repository, a link set "阅读清单" and notes,
// document nodes and tasks made through the real services.
class LinkPanelTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        cloud_client::DuvuZirRepository repo;
        // A fixed uuid, because addDoc names this repository as "r1" when it makes a node.
        repo.uuid = cloud_client::UuidValue(QStringLiteral("r1"));
        repo.title = QStringLiteral("仓库");
        base::test::wait(DocServiceImpl::getInstance(spaceId).createDocRepository(repo));
        cloud_client::ZoltLinkSet set;
        set.title = QStringLiteral("阅读清单");
        // Taken from the service's answer; link() puts every link into this set and open() shows
        // it.
        setUuid = base::test::wait(links().createLinkSet(set))->uuid.toString();
    }
    void TearDown() override
    {
        // Dialogs still open are dismissed while the panel that may have opened them is alive. The
        // window goes next, then the detached work is waited for, and only then does the base
        // fixture take down the space that work uses.
        for (auto *w : QApplication::topLevelWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                h->dismiss();
        window.reset();
        waitUntil([] { return content::runningDetached() == 0; }, 5000);
        settle();
        NotePageTest::TearDown();
    }

    ZoltLinkService &links() { return ZoltLinkServiceImpl::getInstance(spaceId); }

    cloud_client::ZoltNote addNote(const QString &title, const QString &preview,
                                   const QString &type = QStringLiteral("rich"), const QString &tags = {})
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = type;
        note.previewContent = preview;
        note.textContent = preview;
        // Left unset without tags, so a test can tell a note that never had any.
        if (!tags.isEmpty())
            note.tags = tags;
        // A fixed time keeps anything that shows or sorts by it the same from run to run.
        note.createTime = base::DateTime::fromMs(1'760'000'000'000);
        return *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    }
    cloud_client::DuvuZirNode addDoc(const QString &title, const QString &preview)
    {
        cloud_client::DuvuZirNode node;
        node.docRepoId = QStringLiteral("r1");
        node.docGroupId = QStringLiteral("g1");
        node.title = title;
        // The node is stored before its content, which refers to it by uuid. The node returned is
        // the local object and not the service's answer, unlike in addNote.
        base::test::wait(DocServiceImpl::getInstance(spaceId).createDocNode(node));
        cloud_client::DuvuZirNodeContent content;
        content.docNodeId = node.uuid.toString();
        content.docRepoId = node.docRepoId;
        content.docGroupId = node.docGroupId;
        content.title = title;
        content.docNodeType = QStringLiteral("richtext");
        content.textContent = preview;
        content.previewContent = preview;
        content.createTime = base::DateTime::fromMs(1'760'000'000'000);
        base::test::wait(DocServiceImpl::getInstance(spaceId).updateDocNodeContent(content));
        return node;
    }
    cloud_client::ZoltTask addTask(const QString &name, const QString &description)
    {
        cloud_client::ZoltTask task;
        task.name = name;
        task.description = description;
        task.createTime = base::DateTime::fromMs(1'760'000'000'000);
        base::test::wait(TaskServiceImpl::getInstance(spaceId).createTask(task));
        return task;
    }
    // The mind map "读书计划" over a set whose one link is the task "整理书单";
    // `branches` are the nodes under its root "r", as stored JSON.
    cloud_client::ZoltNote addReadingMap(const QString &branches)
    {
        // The task and its link come first, so the set already has its one link when the map is
        // stored. The map itself is only returned, not linked.
        const auto task = addTask(QStringLiteral("整理书单"), QStringLiteral("本周"));
        link(ZoltLinkSetDetailController::kTask, task.uuid.toString(), QStringLiteral("整理书单"));
        cloud_client::ZoltNote note;
        note.title = QStringLiteral("读书计划");
        note.noteType = QStringLiteral("mindmap");
        // The root's object ends in a comma, so `branches` must hold at least one node and no
        // comma at either end: {"uuid":"a"} gives a list of the root and a. An empty string would
        // leave a comma before the bracket, which is not valid JSON.
        note.noteContent = QStringLiteral(R"({"primaryRootId":"r","nodes":[{"uuid":"r","content":"读书计划"},)")
                           + branches + QStringLiteral("]}");
        return *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    }
    cloud_client::ZoltLink link(const QString &type, const QString &target, const QString &title,
                                const QString &description = {})
    {
        cloud_client::ZoltLink l;
        l.linkSetId = setUuid;
        l.type = type;
        l.targetUuid = target;
        // The link keeps a title of its own, so it need not match the target's.
        l.title = title;
        if (!description.isEmpty())
            l.description = description;
        return *base::test::wait(links().createLink(l));
    }
    // Reads the links from the service and not from the panel, so it shows what was really saved.
    QList<cloud_client::ZoltLink> stored() { return base::test::wait(links().queryLinkList(setUuid, QString())); }

    // The panel in a window of its own, its links loaded and its cards settled.
    ZoltLinkSetDetailView *open(QSize size = {420, 760})
    {
        // A second open() in one test destroys the earlier window together with its view, so
        // pointers from the first call must not be used after it.
        window = std::make_unique<QWidget>();
        window->resize(size);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Counts how often the panel calls its close callback, starting again from 0 with each
        // panel. The callback holds `this`, which is one more reason for TearDown to destroy the
        // window.
        closed = 0;
        auto *view = new ZoltLinkSetDetailView(
            new ZoltLinkSetDetailController(setUuid), [this] { ++closed; }, window.get());
        layout->addWidget(view);
        window->show();
        idle(view);
        return view;
    }
    static void idle(ZoltLinkSetDetailView *view)
    {
        // The links are awaited first and the cards after them, because each card loads its own
        // target and the list of cards is known only once the links are in. Either wait may run
        // out after 8 seconds; neither fails the test by itself.
        waitUntil([&] { return !view->controller()->isLoading() && content::runningDetached() == 0; }, 8000);
        waitUntil(
            [&] {
            for (auto *card : view->cards())
                if (card->isLoadingCard())
                    return false;
            return true;
            },
            8000);
        // A few more turns of the event loop deal with what the last card posted as it changed.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    static DesktopDialogHost *shownDialog()
    {
        // Only finds a host that is a window of its own, and gives null if none is visible within
        // 3 seconds.
        DesktopDialogHost *found = nullptr;
        waitUntil(
            [&] {
            for (auto *w : QApplication::topLevelWidgets())
                if (auto *h = qobject_cast<DesktopDialogHost *>(w); h && h->isVisible())
                    found = h;
            return found != nullptr;
            },
            3000);
        return found;
    }
    void snap(QWidget *widget, const QString &name, bool dark)
    {
        // Laying out one widget can ask for a new layout of another, so a single pass may leave
        // the picture half arranged; six passes let such chains run out.
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
        // The theme ends the name: "link_note_popup" is saved as "link_note_popup_dark" or
        // "link_note_popup_light".
        ui_kit::test::saveGallery(widget, name + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    }

    QString setUuid;
    // Owns the panel's view through Qt's parent link, so resetting it destroys the view as well.
    std::unique_ptr<QWidget> window;
    int closed = 0;
};

} // namespace tavrio::test
