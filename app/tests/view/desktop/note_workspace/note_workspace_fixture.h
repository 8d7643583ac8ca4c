/*
 * Hosts the app's router in a bare window over a temporary space and gives tests helpers to
 * navigate, find the note page, prepare tabs and look for dialogs or texts. Set-up ties the route
 * history to the router, and tear-down unties them before window and router go. Pages are built
 * asynchronously, so after `go` a test waits with `pageShowing` before it touches the page.
 */
#pragma once

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/note/note_tab_service_impl.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/desktop/note/note_content_host.h"
#include "app/view/desktop/note/note_detail_controller.h"
#include "app/view/desktop/note/note_detail_page.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

namespace tavrio::test {

// The note page on a temporary space, reached through the app's router in a
// window of its own, as the shell shows it.
class NoteWorkspaceTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        // The history is shared by the tests of a process, so entries of an earlier test are
        // dropped first.
        GlobalRouteHistoryService::resetForTesting();
        // The provider captures this fixture, so the router must be reset before the fixture dies,
        // as TearDown does.
        Routes::webRouter().setSpaceProvider([this] { return spaceId; });
        auto &history = GlobalRouteHistoryService::instance();
        history.initializeWithRoute(QStringLiteral("/note"));
        history.setNavigator(&Routes::webRouter());
        window = std::make_unique<QWidget>();
        QWidget *view = Routes::webRouter().view();
        view->setParent(window.get());
        window->resize(1100, 720);
        view->setGeometry(0, 0, 1100, 720);
    }
    void TearDown() override
    {
        // The history keeps a pointer to the router and has to let go of it before the router is
        // reset.
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        window.reset();
        Routes::resetForTesting();
        NotePageTest::TearDown();
    }
    void go(const QString &location)
    {
        Routes::webRouter().goTo(location);
        window->show();
    }
    NoteDetailPage *page() const { return qobject_cast<NoteDetailPage *>(Routes::webRouter().currentPage()); }
    // The page on show once it has put `noteId`'s view on its stage.
    NoteDetailPage *pageShowing(const QString &noteId)
    {
        NoteDetailPage *found = nullptr;
        // A matching id is not enough: steps still running in the controller could change the page
        // under the test.
        waitUntil([&] {
            found = page();
            return found && found->currentHost() && found->currentHost()->noteId() == noteId
                   && found->controller().runningSteps() == 0;
        });
        // After a timeout only the id counts, so a page that shows the note with steps still
        // running is returned too.
        return found && found->currentHost() && found->currentHost()->noteId() == noteId ? found : nullptr;
    }
    QStringList tabIds() const
    {
        QStringList ids;
        for (const auto &tab : NoteTabServiceImpl::getInstance(spaceId).tabs())
            ids << tab.noteId;
        return ids;
    }
    QString activeTab() const { return NoteTabServiceImpl::getInstance(spaceId).activeTab().value_or(QString()); }
    void openTabs(const QStringList &ids, const QString &active)
    {
        // Each call is awaited before the next, so the tabs exist before one of them is made
        // active.
        auto &tabs = NoteTabServiceImpl::getInstance(spaceId);
        for (const QString &id : ids)
            base::test::wait(tabs.addTab(NoteTab{id, id, 0, false}));
        base::test::wait(tabs.switchTab(active));
    }
    static DesktopConfirmDialog *visibleQuestion()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<DesktopConfirmDialog *>(w); d && d->isVisible())
                return d;
        return nullptr;
    }
    static bool showsText(QWidget *root, const QString &text)
    {
        // Visibility is measured against `root`, so a label counts even while `root` itself is not
        // on screen. The text must match exactly.
        for (QLabel *label : root->findChildren<QLabel *>())
            if (label->isVisibleTo(root) && label->text() == text)
                return true;
        return false;
    }

    // Parent of the router's view, which is therefore destroyed together with it.
    std::unique_ptr<QWidget> window;
};

} // namespace tavrio::test
