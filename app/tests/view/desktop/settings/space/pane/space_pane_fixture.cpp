/*
 * Builds and tears down the surroundings of the space tests: a themed page, reset app singletons
 * and a recording navigator, plus helpers to store spaces, open the settings window and find
 * widgets in it. SetUp calls start(), and a test may call it again to repeat itself in the other
 * theme, so start() first clears what the previous round left. Service calls are waited for, so a
 * helper returns after its write is done. Most widget lookups go through openHosts() and
 * topHost(), which read the live Qt window state instead of keeping a list.
 */
#include "app/tests/view/desktop/settings/space/pane/space_pane_fixture.h"

#include "app/service/nav/global_route_history_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/utils/cache_utils.h"
#include "app/view/desktop/settings/settings_dialog.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/view/desktop/settings/space/pane/space_settings_view.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/app_paths.h"
#include "base/testing/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QUuid>

namespace tavrio::test {

namespace {

// Fills itself from the current layout tokens at each paint, so the colour follows the theme in
// force.
class BackPage final : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), DesktopLayoutTokens::current().neutralBackgroundColor());
    }
};

} // namespace

void SpacePaneTest::SetUp()
{
    start(false);
}

// The order matters: dialogs go before the page they were opened over, and the page goes before
// the theme and the singletons it may use. The new ones are then built in the opposite order.
void SpacePaneTest::start(bool darkTheme)
{
    for (DesktopDialogHost *host : openHosts())
        host->dismiss();
    // Dismissed hosts may be waiting on deleteLater(). Sending those events now deletes them while
    // the page and theme still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page.reset();
    theme.reset();
    resetAppSingletonsForTesting();
    dark = darkTheme;
    theme = std::make_unique<ScopedKitTheme>(dark);
    // Registered after the reset, so that the reset can't undo it.
    GlobalRouteHistoryService::instance().setNavigator(&navigator);
    page = std::make_unique<BackPage>();
    page->resize(1200, 800);
    page->show();
}

void SpacePaneTest::TearDown()
{
    // topHost() is asked anew each round because closing one dialog uncovers the next. The limit
    // of ten keeps a dialog that refuses to close from hanging the run.
    for (int i = 0; i < 10 && topHost(); ++i) {
        topHost()->dismiss();
        QCoreApplication::processEvents();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The navigator is a member of this fixture, so the history service must drop its pointer
    // before the fixture is destroyed.
    GlobalRouteHistoryService::instance().setNavigator(nullptr);
    page.reset();
    resetAppSingletonsForTesting();
    theme.reset();
}

// An empty name or path is stored as unset, not as an empty string. The server arguments are
// passed on as given, so QString() there means set but empty. The returned record is the local
// copy, not one read back.
SpaceConfig SpacePaneTest::addSpace(const QString &name, const QString &path, const std::optional<QString> &serverType,
                                    const std::optional<QString> &serverConfig)
{
    SpaceConfig space;
    space.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!name.isEmpty())
        space.name = name;
    if (!path.isEmpty())
        space.storagePath = path;
    space.serverType = serverType;
    space.serverConfig = serverConfig;
    // A fixed time keeps what is shown from it the same from run to run.
    space.createTime = base::DateTime::fromMs(1'765'000'000'000);
    base::test::wait(SpaceConfigService::instance().addConfig(space));
    return space;
}

void SpacePaneTest::makeCurrent(const QString &uuid)
{
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(uuid));
}

// The folder is created on disk under a fresh uuid, so two calls never share one.
QString SpacePaneTest::generatedFolder()
{
    const QString folder = base::documentsDir() + QStringLiteral("/tavrio_spaces/")
                           + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    return folder;
}

QList<SpaceConfig> SpacePaneTest::storedSpaces() const
{
    return base::test::wait(SpaceConfigService::instance().queryAllConfigs());
}

QString SpacePaneTest::currentSpaceId() const
{
    return SpaceConfigService::instance().getCurrentSpaceId().value_or(QString());
}

SpaceSettingsView *SpacePaneTest::openPane()
{
    SettingsView::show(page.get(), QStringLiteral("空间"));
    SpaceSettingsView *pane = nullptr;
    // The pane is looked up again on each poll and stays null until the settings window shows a
    // SpaceSettingsView. A timeout is recorded with EXPECT, since ASSERT can't be used in a
    // function that returns a value; callers check for null.
    const bool shown = waitUntil(
        [&] {
        for (DesktopDialogHost *host : openHosts()) {
            if (auto *settings = qobject_cast<SettingsDialogHost *>(host))
                pane = qobject_cast<SpaceSettingsView *>(settings->settingsDialog()->body()->pane());
        }
        return pane != nullptr;
        },
        5000);
    EXPECT_TRUE(shown);
    settle();
    return pane;
}

// Handling one event can post others, so a few short rounds are run. Layout requests are delivered
// explicitly so that geometry is up to date afterwards.
void SpacePaneTest::settle()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

QList<DesktopDialogHost *> SpacePaneTest::openHosts()
{
    QList<DesktopDialogHost *> hosts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Hidden hosts are skipped, so a dismissed one that is not yet deleted doesn't count as
        // open.
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            hosts << host;
    }
    return hosts;
}

// Null when no modal window is active, and also when the active one isn't a dialog host.
DesktopDialogHost *SpacePaneTest::topHost()
{
    return qobject_cast<DesktopDialogHost *>(QApplication::activeModalWidget());
}

QAbstractButton *SpacePaneTest::buttonIn(QWidget *root, const QString &text)
{
    // Accepting null lets callers pass topHost() directly while they are still polling for a
    // dialog.
    if (!root)
        return nullptr;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

QStringList SpacePaneTest::labelsIn(QWidget *root)
{
    QStringList texts;
    if (!root)
        return texts;
    for (QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisible())
            texts << label->text();
    }
    return texts;
}

QStringList SpacePaneTest::unnamedButtons(QWidget *root)
{
    QStringList unnamed;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        // Qt's own line-edit action buttons are named by their actions, not by us.
        if (qobject_cast<QLineEdit *>(button->parentWidget()))
            continue;
        // A tooltip or a text counts as a name too. Class names are returned, so a failed
        // comparison with the empty list says which kind of button is at fault.
        if (button->isVisible() && button->accessibleName().isEmpty() && button->text().isEmpty()
            && button->toolTip().isEmpty())
            unnamed << QString::fromLatin1(button->metaObject()->className());
    }
    return unnamed;
}

// The theme is added to the file name, so both rounds of a test keep their picture: "space_pane"
// becomes "space_pane_light.png" or "space_pane_dark.png". Returns false if the image can't be
// written.
bool SpacePaneTest::savePng(QWidget *widget, const QString &name)
{
    settle();
    return widget->grab().save(galleryFolder() + u'/' + name
                               + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")) + QStringLiteral(".png"));
}

} // namespace tavrio::test
