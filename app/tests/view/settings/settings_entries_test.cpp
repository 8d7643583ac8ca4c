/*
 * Checks the ways into the settings window from elsewhere in the app, and that its buttons can be
 * used by keyboard and assistive tools. The entry tests install the settings opener, trigger a
 * popup button or NavigationHelper, wait for the window and read the selected category. The opener
 * and the server check are static, so a test that sets them has to put them back.
 */
#include "app/tests/view/settings/settings_test_support.h"

#include "app/service/nav/navigation_helper.h"
#include "app/tests/widgets/shell/fake_sync_queue.h"
#include "app/view/desktop/settings/settings_categories.h"
#include "app/widgets/status_bar/sync_list_popup.h"
#include "app/widgets/status_bar/sync_list_popup_controller.h"

#include <QAbstractButton>
#include <QPushButton>

using namespace tavrio;
using namespace tavrio::test;

using SettingsEntries = SettingsWindowTest;

TEST_F(SettingsEntries, SyncPopupWithoutAServerOpensTheSpaces)
{
    SyncListPopupController::setServerCheckForTesting([] { return false; });
    // The popup asks for the settings window through the opener start-up installs.
    SettingsView::install();
    FakeSyncQueue queue;
    bool closed = false;
    auto *view = new SyncListPopupView(
        new SyncListPopupController(&queue), [&] { closed = true; }, page.get());
    view->resize(540, 600);
    view->show();
    settle();
    // The button is found by its label, so a changed label fails the ASSERT below.
    QPushButton *go = nullptr;
    for (auto *button : view->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("前往设置"))
            go = button;
    }
    ASSERT_TRUE(go);
    QTest::mouseClick(go, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return openSettingsHost() != nullptr; }, 3000));
    settle();
    EXPECT_TRUE(closed);
    EXPECT_EQ(controller()->selectedCategory(), QStringLiteral("空间"));
    delete view; // before the queue it reads
    // An empty function removes the override, which would otherwise reach later tests in the same
    // process.
    SyncListPopupController::setServerCheckForTesting({});
    NavigationHelper::setSettingsOpener({});
}

TEST_F(SettingsEntries, NavigateToSettingsOpensTheWindow)
{
    SettingsView::install();
    NavigationHelper::navigateToSettings(page.get(), QStringLiteral("AI"));
    ASSERT_TRUE(waitUntil([] { return openSettingsHost() != nullptr; }, 3000));
    settle();
    EXPECT_EQ(controller()->selectedCategory(), QStringLiteral("AI"));
    NavigationHelper::setSettingsOpener({});
}

TEST_F(SettingsEntries, EveryControlOfEveryPaneIsNamedAndReachable)
{
    open();
    for (const QString &category : settings_categories::all()) {
        select(category);
        // The search covers the whole window, so sidebar buttons are checked again with each
        // category.
        for (QWidget *w : openSettingsHost()->findChildren<QWidget *>()) {
            if (!w->isVisible() || w->focusPolicy() == Qt::NoFocus || !qobject_cast<QAbstractButton *>(w))
                continue;
            // Assistive tools read the name, else a button's text, else its tooltip.
            auto *button = static_cast<QAbstractButton *>(w);
            EXPECT_FALSE(w->accessibleName().isEmpty() && button->text().isEmpty() && w->toolTip().isEmpty())
                << category.toStdString() << " " << w->metaObject()->className();
            // Focus by click alone is not enough; the Tab bit must be set, as it is in
            // Qt::StrongFocus.
            EXPECT_TRUE(w->focusPolicy() & Qt::TabFocus) << w->metaObject()->className();
        }
    }
}
