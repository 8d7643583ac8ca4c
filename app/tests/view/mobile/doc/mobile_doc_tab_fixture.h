/*
 * Puts the mobile documents tab into a routed window on top of the document workspace fixture,
 * with helpers to navigate, tap, seed repositories and find sheets, dialogs and buttons. The
 * router, the route history, the tabs and the main pages are shared by the whole process, so they
 * are reset around a test to keep one from seeing the state of another. A test normally seeds its
 * data, calls go() and then polls docs_page() until the list has loaded. The lookup helpers give
 * null or an empty list when nothing matches, which lets tests wait on them.
 */
#pragma once

#include "app/route/app_router.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/tests/view/desktop/doc/doc_workspace_fixture.h"
#include "app/view/mobile/doc/mobile_doc_page.h"
#include "app/view/mobile/main/mobile_main_pages.h"
#include "app/view/mobile/main/mobile_tabs.h"
#include "app/view/mobile/widgets/mobile_action_sheet.h"
#include "app/view/mobile/widgets/mobile_action_sheet_row.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "ui_kit/tests/gallery.h"

#include <QAbstractButton>
#include <QApplication>
#include <QStackedWidget>
#include <QTest>

#include <memory>

namespace tavrio::test {

// The documents tab in a 390 × 844 routed window on a temporary current space
// with the real document and tag services, light or dark by the parameter.
class MobileDocTabTest : public DocWorkspaceTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The resets come before the first use of webRouter(), so the view placed in the window
    // belongs to a fresh router. The space provider captures this fixture and reads spaceId when
    // it is called, so the router must not outlive the fixture with that provider set. The window
    // stays hidden until go().
    void SetUp() override
    {
        DocWorkspaceTest::SetUp();
        useTheme(GetParam());
        MobileTabs::resetForTesting();
        Routes::resetForTesting();
        GlobalRouteHistoryService::resetForTesting();
        Routes::webRouter().setSpaceProvider([this] { return spaceId; });
        auto &history = GlobalRouteHistoryService::instance();
        history.initializeWithRoute(QStringLiteral("/mobile/doc"));
        history.setNavigator(&Routes::webRouter());
        window = std::make_unique<QWidget>();
        QWidget *view = Routes::webRouter().view();
        view->setParent(window.get());
        window->resize(390, 844);
        // The window has no layout, so the view must be given its size by hand.
        view->setGeometry(0, 0, 390, 844);
    }
    // Pending events are delivered first, while the widgets they concern still exist. The base
    // fixture is torn down last, after everything that was built on it.
    void TearDown() override
    {
        settleUi();
        GlobalRouteHistoryService::instance().setNavigator(nullptr);
        // The window would delete the view as its child, although the router still hands it out.
        // Detaching it first leaves its end to the router's reset.
        Routes::webRouter().view()->setParent(nullptr);
        window.reset();
        Routes::resetForTesting();
        resetMobileMainPagesForTesting();
        MobileTabs::resetForTesting();
        DocWorkspaceTest::TearDown();
    }
    void go(const QString &location)
    {
        Routes::webRouter().goTo(location);
        window->show();
        [[maybe_unused]] bool exposed = QTest::qWaitForWindowExposed(window.get(), 5000);
        settleUi();
    }
    // The tab is either the routed page itself, as with /mobile/doc, or nested in the main page,
    // as with /mobile. Null while neither is shown, so polling conditions test it first.
    MobileDocPage *docs_page() const
    {
        QWidget *p = Routes::webRouter().view()->currentWidget();
        if (auto *page = qobject_cast<MobileDocPage *>(p))
            return page;
        return p ? p->findChild<MobileDocPage *>() : nullptr;
    }
    // Handling one event can post others, for instance when nested layouts resize in turn, so
    // several rounds are run. The number is fixed: this does not wait for service calls, for which
    // tests use waitUntil.
    static void settleUi()
    {
        for (int i = 0; i < 6; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }
    // A null widget records a fatal failure but returns only from this function; the calling test
    // goes on.
    static void tap(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settleUi();
    }
    // Adds the theme to the name: mobile_doc_tab becomes mobile_doc_tab_dark when the parameter is
    // true and mobile_doc_tab_light otherwise.
    void png(QWidget *widget, const QString &name)
    {
        settleUi();
        const QString full = name + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light"));
        EXPECT_TRUE(ui_kit::test::saveGallery(widget, full)) << full.toStdString();
    }
    // Searches the widgets of the whole application and takes the first visible match, so it is
    // only definite while one sheet is open.
    static BottomSheetHost *shownSheet()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *host = qobject_cast<BottomSheetHost *>(w); host && host->isVisible())
                return host;
        return nullptr;
    }
    static QStringList rowTitles(BottomSheetHost *host)
    {
        QStringList out;
        if (auto *sheet = host ? qobject_cast<MobileActionSheet *>(host->dialog()) : nullptr)
            for (auto *row : sheet->rows())
                out << row->text();
        return out;
    }
    static MobileActionSheetRow *row(BottomSheetHost *host, const QString &title)
    {
        if (auto *sheet = host ? qobject_cast<MobileActionSheet *>(host->dialog()) : nullptr)
            for (auto *r : sheet->rows())
                if (r->text() == title)
                    return r;
        return nullptr;
    }
    // Bottom sheets are skipped, so a menu that is still visible is not taken for the dialog it
    // opened.
    static DesktopDialogHost *shownDialog()
    {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *h = qobject_cast<DesktopDialogHost *>(w);
                h && h->isVisible() && !qobject_cast<BottomSheetHost *>(h))
                return h;
        return nullptr;
    }
    // Also matches the accessible name, which finds buttons that show no text. The root must not
    // be null; invisible buttons are ignored.
    static QAbstractButton *button(QWidget *root, const QString &text)
    {
        for (auto *b : root->findChildren<QAbstractButton *>())
            if (b->isVisible() && (b->text() == text || b->accessibleName() == text))
                return b;
        return nullptr;
    }
    // Stores a repository and returns its id once the service has answered. Empty tags, author or
    // description are left without a value, while the title is set even when empty. Creation and
    // update time are equal, so sorting by either gives the same order.
    QString addTaggedRepo(const QString &title, qint64 createdMs, const QString &tags, const QString &author = {},
                          const QString &description = {})
    {
        cloud_client::DuvuZirRepository repo;
        repo.title = title;
        repo.createTime = base::DateTime::fromMs(createdMs);
        repo.updateTime = base::DateTime::fromMs(createdMs);
        if (!tags.isEmpty())
            repo.tags = tags;
        if (!author.isEmpty())
            repo.author = author;
        if (!description.isEmpty())
            repo.description = description;
        base::test::wait(docs().createDocRepository(repo));
        return repo.uuid.toString();
    }

    std::unique_ptr<QWidget> window;
};

} // namespace tavrio::test
