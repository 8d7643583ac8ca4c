/*
 * Walks the mobile welcome, space wizard, about, privacy and terms pages through the router and
 * the route history, once light and once dark. Taps and keys drive the pages; the checks read the
 * router's path, the texts found under a page, the toasts and the update dialog. What lies outside
 * the pages is supplied by the test that needs it: a space provider for the redirects, a fake
 * version service for the update check and a URL handler in place of the browser.
 */
#include "app/route/app_router.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/nav/navigation_helper.h"
#include "app/service/version/app_version_service.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/mobile/about/mobile_about_page.h"
#include "app/view/mobile/about/mobile_check_update_button.h"
#include "app/view/mobile/about/mobile_version_text.h"
#include "app/view/mobile/privacy/mobile_privacy_page.h"
#include "app/view/mobile/settings/mobile_settings_page.h"
#include "app/view/mobile/settings/mobile_settings_row.h"
#include "app/view/mobile/settings/mobile_settings_texts.h"
#include "app/view/mobile/terms/mobile_terms_page.h"
#include "app/view/mobile/theme/mobile_theme_button.h"
#include "app/view/mobile/user/welcome/mobile_space_create_route.h"
#include "app/view/mobile/user/welcome/mobile_user_welcome_view.h"
#include "app/view/mobile/widgets/mobile_glass_card.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_legal_document.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/view/mobile/widgets/mobile_top_bar.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/dialog/update_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

const QString kWelcome = QStringLiteral("/mobile/user/welcome");

// The run as TAVRIO_PLATFORM=mobile starts it, so redirects lead to the mobile pages.
struct MobileRun
{
    // Created before the fixture in the tests that use it, so the variable is set while the shell
    // starts and is removed only after the fixture is gone.
    MobileRun() { qputenv("TAVRIO_PLATFORM", "mobile"); }
    ~MobileRun() { qunsetenv("TAVRIO_PLATFORM"); }
};

// Takes the web addresses QDesktopServices hands to the system browser.
class BrowserRecorder final : public QObject
{
    Q_OBJECT

public:
    // Qt calls the slot by its name, so "open" must match the slot below, and the class needs
    // Q_OBJECT. Only https addresses are caught.
    BrowserRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Hands https back to the platform. The website test counts on this when it goes on to check
    // the case without a browser.
    ~BrowserRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> opened;

public Q_SLOTS:
    // Appends without dropping repeats, so the size of the list tells how often an address was
    // asked for.
    void open(const QUrl &url) { opened << url; }
};

// Counts only a visible dialog as open, since a closed one may stay among the top-level widgets
// for a while.
UpdateDialog *openUpdateDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<UpdateDialog *>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

void closeUpdateDialogs()
{
    // Rejects update dialogs whether visible or not, then settles so that the closing is done
    // before the caller looks again.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<UpdateDialog *>(w))
            d->reject();
    }
    MobileShellFixture::settle();
}

// Searches the whole tree below root, hidden widgets included. A text found here exists on the
// page but need not be scrolled into view.
QStringList texts(QWidget *root)
{
    QStringList out;
    for (auto *t : root->findChildren<MobileText *>())
        out << t->text();
    return out;
}

// The parameter is true for the dark run and false for the light one.
class MobileWelcomePages : public ::testing::TestWithParam<bool>
{
};

// Goes through the wizard twice, first closing it without a space and then with one. Only the
// second close may lead on to the start page.
TEST_P(MobileWelcomePages, WelcomeLeadsToTheWizardAndHomeOnlyWhenASpaceWasMade)
{
    MobileRun run;
    MobileShellFixture f(GetParam(), kWelcome);
    std::optional<QString> space;
    // The lambda reads space by reference, so assigning it later in the test changes what the
    // router is told without setting a new provider.
    Routes::webRouter().setSpaceProvider([&space] { return space; });
    f.go(QStringLiteral("/mobile"));
    // No space: the start page sends the user to the welcome page.
    ASSERT_EQ(Routes::webRouter().currentState().path, kWelcome);
    auto *view = qobject_cast<MobileUserWelcomeView *>(f.page());
    ASSERT_TRUE(view);
    const QStringList shown = texts(view);
    for (const QString &t :
         {MobileUserWelcomeView::kTitle, MobileUserWelcomeView::kSubtitle, MobileUserWelcomeView::kCardTitle,
          MobileUserWelcomeView::kCardLine1, MobileUserWelcomeView::kCardLine2})
        EXPECT_TRUE(shown.contains(t)) << t.toStdString();
    EXPECT_EQ(view->createButton()->accessibleName(), MobileUserWelcomeView::kCreate);
    // Tests the Tab bit alone, so policies that include it, such as Qt::StrongFocus, pass too.
    EXPECT_EQ(view->createButton()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    f.savePng(&f.window, QStringLiteral("mobile_welcome"));

    // The wizard closes without a space: the welcome page is back.
    f.tap(view->createButton());
    EXPECT_EQ(Routes::webRouter().currentState().path, MobileSpaceCreateRoute::kPath);
    // Ends the wizard as if the user had left it, without filling in its pages.
    MobileSpaceCreateRoute::close(false);
    MobileShellFixture::settle();
    ASSERT_EQ(Routes::webRouter().currentState().path, kWelcome);

    // Pressed from the keyboard, then a space was made: the start page replaces the welcome page.
    view = qobject_cast<MobileUserWelcomeView *>(f.page());
    ASSERT_TRUE(view);
    view->createButton()->setFocus();
    QTest::keyClick(view->createButton(), Qt::Key_Space);
    MobileShellFixture::settle();
    ASSERT_EQ(Routes::webRouter().currentState().path, MobileSpaceCreateRoute::kPath);
    // Set before the close: the start page asks the provider, and with no space yet it would send
    // the user back to the welcome page.
    space = QStringLiteral("space-1");
    MobileSpaceCreateRoute::close(true);
    MobileShellFixture::settle();
    EXPECT_EQ(Routes::webRouter().currentState().path, QStringLiteral("/mobile"));
    EXPECT_TRUE(f.mainPage());
    // The path alone can't tell replacing from pushing. With the welcome page gone from the back
    // list, going back can't lead to it either.
    for (const PageItem &item : GlobalRouteHistoryService::instance().backList())
        EXPECT_NE(item.key, kWelcome);
}

// Runs the update check against a fake service, first with the running version as the latest and
// then with a different one.
TEST_P(MobileWelcomePages, AboutShowsTheVersionAndChecksOnceAtATime)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/about"));
    FakeVersionService versions;
    versions.latest = {{"code", 0}, {"data", {{"version_code", "1.0.10.beta"}}}};
    // Points the update check at the fake service; the checks below count the requests it gets.
    ConfigServiceImpl::instance().writeConfig(AppVersionService::kServiceUrlKey, versions.apiBase());
    auto *page = qobject_cast<MobileAboutPage *>(f.page());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->versionText()->text(), QStringLiteral("v1.0.10.beta"));
    EXPECT_FALSE(page->versionText()->hasDot());
    const QStringList shown = texts(page);
    for (const QString &t : {MobileAboutPage::kTitle, MobileAboutPage::kVersion, MobileAboutPage::kVersionHint,
                             MobileAboutPage::kWebsite, MobileAboutPage::kWebsiteHint, MobileAboutPage::kBlurb})
        EXPECT_TRUE(shown.contains(t)) << t.toStdString();
    f.savePng(&f.window, QStringLiteral("mobile_about"));

    // No different version known: a tap on the version opens nothing.
    f.tap(page->versionText());
    EXPECT_FALSE(openUpdateDialog());

    // Two quick presses run one check; the second finds the button disabled.
    // The answer waits, so the picture below cannot let the first check end.
    versions.holdLatest = true;
    // Clicks the button directly, so the state right after the press can be read while the answer
    // is still held back.
    QTest::mouseClick(page->checkButton(), Qt::LeftButton);
    EXPECT_TRUE(page->controller()->isChecking);
    EXPECT_FALSE(page->checkButton()->isEnabled());
    EXPECT_TRUE(page->checkButton()->isChecking());
    f.savePng(page->checkButton(), QStringLiteral("mobile_about_checking"));
    QTest::mouseClick(page->checkButton(), Qt::LeftButton);
    // Calls the controller past the disabled button, so its own isChecking state has to turn the
    // extra call away too.
    page->controller()->checkUpdate();
    // Waits until the first request has arrived. The settle after it gives a second one time to
    // show up before the requests are counted.
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return versions.latestRequests > 0; }));
    MobileShellFixture::settle();
    EXPECT_TRUE(page->controller()->isChecking);
    versions.releaseLatest();
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return !page->controller()->isChecking; }));
    // Two clicks and one direct call have been made, yet only a single request may have reached
    // the service.
    EXPECT_EQ(versions.latestRequests, 1);
    EXPECT_EQ(Toast::lastMessage(), MobileAboutController::kUpToDate);
    EXPECT_FALSE(openUpdateDialog());
    EXPECT_TRUE(page->checkButton()->isEnabled());

    // A different release: the dialog opens, the dot shows, a tap on the version opens the dialog again.
    versions.latest = {{"code", 0}, {"data", {{"version_code", "1.0.11"}}}};
    f.tap(page->checkButton());
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return openUpdateDialog() != nullptr; }));
    // Waited for separately, because the dialog can be open before the controller has finished its
    // check.
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return !page->controller()->isChecking; }));
    EXPECT_TRUE(page->versionText()->hasDot());
    closeUpdateDialogs();
    // Makes sure that the dialog found after the next tap is a newly opened one and not the one
    // just rejected.
    EXPECT_FALSE(openUpdateDialog());
    f.savePng(&f.window, QStringLiteral("mobile_about_update"));
    f.tap(page->versionText());
    EXPECT_TRUE(MobileShellFixture::waitFor([&] { return openUpdateDialog() != nullptr; }));
    closeUpdateDialogs();
}

// Opens the site by tap and by keyboard with a recorder in place, then once more without it.
TEST_P(MobileWelcomePages, AboutOpensTheWebsiteInTheBrowserAndStaysWhenItCannot)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/settings"));
    auto *settings = qobject_cast<MobileSettingsPage *>(f.page());
    ASSERT_TRUE(settings);
    Routes::webRouter().goTo(QStringLiteral("/mobile/about"));
    MobileShellFixture::settle();
    auto *page = qobject_cast<MobileAboutPage *>(f.page());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->websiteCard()->isTappable());
    EXPECT_EQ(page->websiteCard()->accessibleName(), MobileAboutPage::kWebsite);
    {
        // Lives only in this block: its destructor has to give https back before the call further
        // down that is expected to fail.
        BrowserRecorder browser;
        f.tap(page->websiteCard());
        // The card is reached by the keyboard too.
        EXPECT_EQ(page->websiteCard()->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
        page->websiteCard()->setFocus();
        QTest::keyClick(page->websiteCard(), Qt::Key_Space);
        MobileShellFixture::settle();
        // One address from the tap and one from the Space key. An assert, since first() needs a
        // list that isn't empty.
        ASSERT_EQ(browser.opened.size(), 2);
        EXPECT_EQ(browser.opened.first(), QUrl(MobileAboutController::kWebsite));
    }
    // The offscreen platform has no browser: the page stays as it was.
    const int builds = page->rebuildCount();
    EXPECT_FALSE(page->controller()->openOfficialWebsite());
    MobileShellFixture::settle();
    EXPECT_EQ(f.page(), page);
    EXPECT_EQ(page->rebuildCount(), builds);
}

// Takes both documents from their settings row to the end of the text and back, with a fresh
// fixture for each.
TEST_P(MobileWelcomePages, PrivacyAndTermsScrollAndGoBack)
{
    namespace t = mobile_settings_texts;
    struct Doc
    {
        QString row;
        QString path;
        QString title;
        QString firstHeading;
        QString lastHeading;
        const char *png;
    };
    for (const Doc &d : {Doc{t::privacyPolicy, QStringLiteral("/mobile/privacy"), MobilePrivacyPage::kTitle,
                             QStringLiteral("1. 信息收集"), QStringLiteral("6. 联系我们"), "mobile_privacy"},
                         Doc{t::terms, QStringLiteral("/mobile/terms"), MobileTermsPage::kTitle,
                             QStringLiteral("1. 接受条款"), QStringLiteral("9. 联系我们"), "mobile_terms"}}) {
        MobileShellFixture f(GetParam(), QStringLiteral("/mobile/settings"));
        auto *settings = qobject_cast<MobileSettingsPage *>(f.page());
        ASSERT_TRUE(settings);
        // A tap needs the row on screen, so the list is scrolled to it first.
        settings->body()->ensureWidgetVisible(settings->row(d.row));
        f.tap(settings->row(d.row));
        ASSERT_EQ(f.currentKey(), d.path);
        auto *doc = f.page()->findChild<MobileLegalDocument *>();
        ASSERT_TRUE(doc);
        const QStringList shown = texts(doc);
        // Other headings are only looked for, but the title must occur exactly twice; losing
        // either place changes the count.
        EXPECT_EQ(shown.count(d.title), 2) << "title in the bar and atop the card";
        EXPECT_TRUE(shown.contains(MobileLegalDocument::kLastUpdated));
        EXPECT_TRUE(shown.contains(d.firstHeading));
        EXPECT_TRUE(shown.contains(d.lastHeading));
        f.savePng(&f.window, QString::fromLatin1(d.png));

        QScrollBar *bar = doc->body()->verticalScrollBar();
        // An assert, because with a range of 0 the jump to the end below would show the same
        // picture again.
        ASSERT_GT(bar->maximum(), 0) << "the text is longer than the screen";
        bar->setValue(bar->maximum());
        f.savePng(&f.window, QString::fromLatin1(d.png) + QStringLiteral("_end"));
        // List items stand on lines of their own.
        for (auto *text : doc->findChildren<MobileText *>()) {
            // If the line breaks were lost, the items would run on in one paragraph and no shown
            // line might begin with the bullet. Texts without a bullet are passed over.
            if (text->text().contains(QStringLiteral("• "))) {
                const QStringList lines = text->shownLines();
                EXPECT_GE(lines.size(), 3);
                EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                        [](const QString &l) { return l.startsWith(QStringLiteral("• ")); }));
            }
        }
        // Checked before the tap, which needs a button to aim at.
        ASSERT_TRUE(doc->topBar()->backButton());
        f.tap(doc->topBar()->backButton());
        EXPECT_EQ(f.currentKey(), QStringLiteral("/mobile/settings"));
    }
}

// With no space the start page redirects to the welcome page, but the two legal pages must open as
// asked, because a user can want to read them before creating a space.
TEST_P(MobileWelcomePages, LegalPagesOpenWithoutASpace)
{
    MobileRun run;
    MobileShellFixture f(GetParam(), kWelcome);
    Routes::webRouter().setSpaceProvider([] { return std::nullopt; });
    for (const QString &path : {QStringLiteral("/mobile/privacy"), QStringLiteral("/mobile/terms")}) {
        // Pushed through the route history and not just set on the router, so that f.back() has
        // the welcome page to return to. The second round starts from there again.
        GlobalRouteHistoryService::instance().push(nullptr, NavigationHelper::createPageItem(path));
        MobileShellFixture::settle();
        EXPECT_EQ(Routes::webRouter().currentState().path, path);
        f.back();
        EXPECT_EQ(Routes::webRouter().currentState().path, kWelcome);
    }
}

// Names the two runs "light" and "dark", so a failure tells the theme it happened in.
INSTANTIATE_TEST_SUITE_P(Themes, MobileWelcomePages, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test

#include "mobile_welcome_pages_test.moc"
