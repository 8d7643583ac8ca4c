/*
 * Hosts the app's phone routes in a bare window and gives tests the helpers to go to a route, tap,
 * find an open sheet and store notes. The router, tabs and route history are shared beyond one
 * test, so SetUp resets them before wiring them to this window, and TearDown unhooks them before
 * the window goes. Call seed() before go() when the first load should find the notes.
 */
#pragma once

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/view/desktop/note/note_page_fixture.h"
#include "app/view/mobile/main/mobile_main_pages.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/widgets/dialog/bottom_sheet_host.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace tavrio::test {

// The mobile app in a 390 × 844 window on a temporary current space with the
// real note and tag services, reached through the app's router.
class MobileNoteTabTest : public NotePageTest
{
protected:
    void SetUp() override
    {
        NotePageTest::SetUp();
        MobileTabs::resetForTesting();
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        // The space id is read when the router asks, through the captured fixture; TearDown resets
        // the routes while the fixture still exists.
        Routes::webRouter().setSpaceProvider([this] { return spaceId; });
        auto &history = GlobalRouteHistoryService::instance();
        history.initializeWithRoute(QStringLiteral("/mobile"));
        history.setNavigator(&Routes::webRouter());
        window = std::make_unique<QWidget>();
        QWidget *view = Routes::webRouter().view();
        view->setParent(window.get());
        window->resize(390, 844);
        view->setGeometry(0, 0, 390, 844);
    }
    void TearDown() override
    {
        settleUi();
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        // A QWidget deletes its children, so the router's view is taken out before the window is
        // destroyed.
        Routes::webRouter().view()->setParent(nullptr);
        window.reset();
        Routes::resetForTesting();
        resetMobileMainPagesForTesting();
        MobileTabs::resetForTesting();
        NotePageTest::TearDown();
    }
    void go(const QString &location)
    {
        Routes::webRouter().goTo(location);
        window->show();
        // The result is dropped on purpose: a window not exposed within 5 seconds does not itself
        // fail the test.
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(window.get(), 5000);
        settleUi();
    }
    static void settleUi()
    {
        // Handling a layout can post more events, hence several rounds; the fixed count keeps a
        // running animation from holding the loop. It does not wait for time to pass, which is
        // what waitUntil is for.
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    static void tap(QWidget *widget)
    {
        // A null widget fails the test but leaves just this function; the caller goes on.
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settleUi();
    }
    static BottomSheetHost *shownSheet()
    {
        // Top-level windows first, then all widgets, which also finds a host placed inside the
        // window.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<BottomSheetHost *>(w); host && host->isVisible())
                return host;
        for (QWidget *w : QApplication::allWidgets())
            if (auto *host = qobject_cast<BottomSheetHost *>(w); host && host->isVisible())
                return host;
        return nullptr;
    }
    QString currentKey() const
    {
        const auto &current = GlobalRouteHistoryService::instance().current();
        return current ? current->key : QString();
    }
    cloud_client::ZoltNote seed(const QString &title, qint64 createdMs, const QString &tags = {},
                                const QString &type = NoteTypes::kRichText,
                                const QString &content = QStringLiteral("[]"), const QString &preview = {})
    {
        cloud_client::ZoltNote note;
        note.title = title;
        note.noteType = type;
        note.noteContent = content;
        // Empty preview and tags are left unset, not stored as empty strings.
        if (!preview.isEmpty())
            note.previewContent = preview;
        if (!tags.isEmpty())
            note.tags = tags;
        note.createTime = base::DateTime::fromMs(createdMs);
        note.updateTime = base::DateTime::fromMs(createdMs);
        return *base::test::wait(NoteServiceImpl::getInstance(spaceId).createNote(note));
    }

    std::unique_ptr<QWidget> window;
};

} // namespace tavrio::test
