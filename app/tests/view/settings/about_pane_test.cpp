/*
 * Exercises the about pane of the settings: the version check with its toast, dialog and dots, the
 * logo's accessible name, the website button, and the update dot in the application menu. Version
 * answers come from a fake service whose address is written to the config before a check starts.
 * The website tests differ in whether a URL handler is registered, which stands in for the
 * browser. The menu test runs its check to the end before it builds the menu.
 */
#include "app/tests/view/settings/about_pane_fixture.h"

#include "app/service/version/app_version_service.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/theme/desktop_layout_tokens.h"
#include "app/view/desktop/settings/about/about_settings_controller.h"
#include "app/view/desktop/settings/about/about_settings_view.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/view/desktop/shell_pages.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/update_dialog.h"
#include "app/widgets/layout/tavrio_logo.h"
#include "app/widgets/status_bar/desktop_menu_bar.h"
#include "base/testing/wait.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QPushButton>

using namespace tavrio;
using namespace tavrio::test;

namespace {

UpdateDialog *openUpdateDialog()
{
    // Goes through all widgets, not just top-level ones, and skips hidden dialogs, so one that was
    // closed but not yet deleted does not count as open.
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *dialog = qobject_cast<UpdateDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

struct VersionAnswer
{
    const char *name;
    base::Json latest;
    // When false, the config gets an address other than the fake's, so the fake sees no request.
    bool reachable;
    QString toast; // empty: the update dialog opens instead
};

// Catches what would go to the browser.
class UrlCatcher final : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices calls this slot by its name, given as a string at registration. Renaming it
    // compiles but breaks the lookup, and the slot needs the moc include at the end of the file.
    void handle(const QUrl &url) { urls << url; }
};

} // namespace

class AboutPane : public AboutPaneFixture
{
};

TEST_F(AboutPane, CheckTellsUpToDateFailureOrOpensTheUpdate)
{
    // The first answer, v1.0.10.BETA, has a prefix and a suffix and must still count as up to
    // date, while 1.1.0 must count as newer.
    const std::vector<VersionAnswer> answers = {
        {"same version",
         {{"code", 0}, {"data", {{"id", 1}, {"version_code", "v1.0.10.BETA"}}}},
         true,
         AboutSettingsController::kUpToDate},
        {"service error",
         {{"code", 1}, {"message", "维护中"}, {"data", nullptr}},
         true,
         AboutSettingsController::kCheckFailed + QStringLiteral("维护中")},
        {"unreachable", {}, false, AboutSettingsController::kCheckFailed},
        {"new version", {{"code", 0}, {"data", {{"id", 2}, {"version_code", "1.1.0"}}}}, true, QString()},
    };
    for (const VersionAnswer &answer : answers) {
        SCOPED_TRACE(answer.name);
        // The service is shared between cases, so a known update or a running check must not carry
        // over into the next one.
        AppVersionService::resetForTesting();
        Toast::show(nullptr, QString());
        FakeVersionService fake;
        fake.latest = answer.latest;
        ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(AppVersionService::kServiceUrlKey),
                                                  answer.reachable ? fake.apiBase()
                                                                   : QStringLiteral("http://127.0.0.1:9/api"));
        open(QStringLiteral("关于"));
        auto *about = pane<AboutSettingsView>();
        ASSERT_TRUE(about);
        // A second press while the first check runs starts nothing.
        QTest::mouseClick(about->checkButton(), Qt::LeftButton);
        // Checked right after the click with no waiting: the button has to be disabled before
        // control returns to the event loop, or a quick second press could get through.
        EXPECT_FALSE(about->checkButton()->isEnabled());
        EXPECT_FALSE(about->spinner()->isHidden());
        QTest::mouseClick(about->checkButton(), Qt::LeftButton);
        if (answer.toast.isEmpty()) {
            ASSERT_TRUE(waitUntil([] { return openUpdateDialog() != nullptr; }, 8000));
            // Two clicks but one request shows that the second press was ignored.
            EXPECT_EQ(fake.latestRequests, 1);
            settle();
            EXPECT_EQ(about->updateTexts()->description(), QStringLiteral("发现新版本 1.1.0"));
            EXPECT_FALSE(about->updateDot()->isHidden());
            EXPECT_TRUE(view()->sidebar()->row(QStringLiteral("关于"))->dot());
            EXPECT_TRUE(
                openSettingsHost()->settingsDialog()->grab().save(galleryFolder() + "/settings_关于_update_light.png"));
            // Closes the update dialog first, as the settings window is dismissed further down.
            openUpdateDialog()->done(0);
        } else {
            ASSERT_TRUE(waitUntil([] { return !Toast::lastMessage().isEmpty(); }, 8000));
            // Only the beginning is compared, because an unreachable service may add error text
            // that varies after the common prefix.
            EXPECT_TRUE(Toast::lastMessage().startsWith(answer.toast)) << Toast::lastMessage().toStdString();
            if (answer.reachable)
                EXPECT_EQ(fake.latestRequests, 1);
            EXPECT_FALSE(view()->sidebar()->row(QStringLiteral("关于"))->dot());
        }
        settle();
        // Both outcomes have to end with the button usable again and the spinner hidden.
        EXPECT_TRUE(about->checkButton()->isEnabled());
        EXPECT_TRUE(about->spinner()->isHidden());
        openSettingsHost()->dismiss();
        ASSERT_TRUE(waitUntil([] { return openSettingsHost() == nullptr; }, 3000));
    }
}

// The logo at the top of the pane spells the product's name, for the eye and
// for assistive tools.
TEST_F(AboutPane, TheLogoNamesTheProduct)
{
    open(QStringLiteral("关于"));
    auto *about = pane<AboutSettingsView>();
    ASSERT_TRUE(about);
    auto *logo = about->findChild<TavrioLogo *>();
    ASSERT_TRUE(logo);
    // Reads the name through Qt's accessibility interface, the same way a screen reader gets it.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(logo);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Tavrio"));
    // A logo narrower than its size hint would cut off part of the name.
    EXPECT_GE(logo->width(), logo->sizeHint().width());
    EXPECT_TRUE(openSettingsHost()->settingsDialog()->grab().save(galleryFolder() + "/settings_关于_logo_light.png"));
}

TEST_F(AboutPane, WebsiteOpensInTheBrowser)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "handle");
    open(QStringLiteral("关于"));
    QTest::mouseClick(pane<AboutSettingsView>()->websiteButton(), Qt::LeftButton);
    // Unregistered before the first ASSERT, since a failing ASSERT leaves the test at once and the
    // global handler would then point to a destroyed catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.front(), QUrl(AboutSettingsController::kWebsite));
}

TEST_F(AboutPane, WebsiteWithoutABrowserSaysSoInAToast)
{
    // The offscreen platform has no URL handler at all, as a machine without a browser.
    open(QStringLiteral("关于"));
    QTest::mouseClick(pane<AboutSettingsView>()->websiteButton(), Qt::LeftButton);
    EXPECT_EQ(Toast::lastMessage(), AboutSettingsController::kNoBrowser);
    EXPECT_TRUE(Toast::lastMessage().contains(AboutSettingsController::kWebsite));
}

// While an update is known the menu's 设置 entry carries a dot painted in the
// danger colour beside its text, not a character in it.
TEST_F(AboutPane, MenuSettingsEntryDrawsTheUpdateDot)
{
    // The menu opens the settings through the kit's openers, as in the app.
    registerKitViewOpeners();
    FakeVersionService fake;
    fake.latest = {{"code", 0}, {"data", {{"id", 2}, {"version_code", "9.0.0"}}}};
    ConfigServiceImpl::instance().writeConfig(QString::fromLatin1(AppVersionService::kServiceUrlKey), fake.apiBase());
    // The check is awaited here so that the update is already known when the menu is built.
    base::test::wait(AppVersionService::instance().forceCheckUpdate());
    ASSERT_TRUE(AppVersionService::instance().hasUpdate());
    DesktopMenuBar menu(page.get());
    menu.move(10, 10);
    menu.show();
    const auto menus = menu.buildMenus();
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[2].text, QStringLiteral("设置"));
    ASSERT_TRUE(menus[2].child);
    QTest::mouseClick(reinterpret_cast<QWidget *>(menu.button()), Qt::LeftButton);
    QWidget *dotted = nullptr;
    // The menu's widgets appear some time after the click, so the entry's dot is searched for by
    // object name on each poll.
    ASSERT_TRUE(waitUntil(
        [&] {
        dotted = page->findChild<QWidget *>(QStringLiteral("updateDotEntry"));
        return dotted && dotted->isVisible();
        },
        3000));
    settle();
    const QImage picture = dotted->grab().toImage();
    const QColor danger = DesktopLayoutTokens::current().errorColor();
    int dangerPixels = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The comparison adds 1 for each pixel whose three channel differences total less than
            // 24: 7 off in every channel gives 21 and counts, 8 off gives 24 and does not. This
            // lets slightly blended pixels through.
            dangerPixels += std::abs(c.red() - danger.red()) + std::abs(c.green() - danger.green())
                                + std::abs(c.blue() - danger.blue())
                            < 24;
        }
    EXPECT_GT(dangerPixels, 20) << "a dot in the danger colour";
    auto *entry = qobject_cast<QWidget *>(dotted->parent());
    ASSERT_TRUE(entry);
    // The accessible name is the plain text, so the dot is not part of what is read out.
    EXPECT_EQ(entry->accessibleName(), QStringLiteral("设置"));
    EXPECT_TRUE(page->grab().save(galleryFolder() + "/app_menu_update_dot_light.png"));
    QTest::mouseClick(entry, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return openSettingsHost() != nullptr; }, 3000));
}

#include "about_pane_test.moc"
