/*
 * Checks the phone's settings page by working its controls and then reading both the row subtitles
 * and the stored configuration. A change goes from widget to controller to the configuration
 * service, and a new page or a call to loadSettings brings it back the other way. The
 * configuration, theme and version services are process-wide, so the fixture is built before a
 * test writes to them. The summaries test needs no page: it calls the controller's text functions
 * directly.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/nav/global_route_history_service.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/tests/support/timed_wait.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/view/desktop/settings/blocks/settings_drop_down.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/settings/mobile_settings_page.h"
#include "app/view/mobile/settings/mobile_settings_row.h"
#include "app/view/mobile/settings/mobile_settings_texts.h"
#include "app/view/mobile/widgets/mobile_spinner.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/app/toast.h"
#include "base/testing/wait.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace t = mobile_settings_texts;

// Reads past the page, straight from the configuration service. A key that was never written gives
// no value, which differs from a stored false, so a switch that wrote nothing cannot pass for one
// that is off.
template <typename T>
std::optional<T> stored(const QString &key)
{
    return ConfigServiceImpl::instance().readConfig<T>(key);
}

// Rows are looked up by their title text, and the subtitle is the row's summary of its current
// value.
QString subtitle(MobileSettingsPage *page, const QString &row)
{
    return page->row(row)->subtitleText()->text();
}

TEST(MobileSettingsSummaries, SizeWordsLanguagesAndThemeMode)
{
    struct Size
    {
        double size;
        const char *summary;
    };
    // The number is rounded but the word follows the exact size: 14 is "紧凑", while 14.5 is already
    // "标准" and shows as 15 px. 17 and 18 share a word, and 20 has the next one.
    for (const Size &s : {Size{14, "紧凑 · 14 px"}, Size{14.5, "标准 · 15 px"}, Size{16, "标准 · 16 px"},
                          Size{17, "舒展 · 17 px"}, Size{18, "舒展 · 18 px"}, Size{20, "大号 · 20 px"}})
        EXPECT_EQ(MobileSettingsController::fontSizeSummary(s.size), QString::fromUtf8(s.summary)) << s.size;
    EXPECT_EQ(MobileSettingsController::languageName("zh_TW"), QStringLiteral("繁体中文"));
    EXPECT_EQ(MobileSettingsController::languageName("en_US"), QStringLiteral("English"));
    // A code that is not known falls back to Simplified Chinese.
    EXPECT_EQ(MobileSettingsController::languageName("fr"), QStringLiteral("简体中文"));
    MobileSettingsController c;
    c.themeScheme = QStringLiteral("jade");
    c.themeMode = QStringLiteral("dark");
    EXPECT_EQ(c.themeSummary(), QStringLiteral("墨玉青 · 深色"));
    // An unknown scheme name gets the default scheme's label and not an empty or raw name; "auto"
    // reads as following the system.
    c.themeScheme = QStringLiteral("nope");
    c.themeMode = QStringLiteral("auto");
    EXPECT_EQ(c.themeSummary(), QStringLiteral("默认配色 · 跟随系统"));
}

class MobileSettings : public ::testing::TestWithParam<bool>
{
};

TEST_P(MobileSettings, ShowsDefaultsAndWritesEachKey)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/settings"));
    auto *page = qobject_cast<MobileSettingsPage *>(f.page());
    ASSERT_TRUE(page);
    // Nothing stored yet: the defaults.
    EXPECT_EQ(subtitle(page, t::themeSize), QStringLiteral("标准 · 16 px"));
    EXPECT_EQ(subtitle(page, t::language), QStringLiteral("简体中文"));
    EXPECT_EQ(subtitle(page, t::realTime), QStringLiteral("5 秒"));
    EXPECT_EQ(subtitle(page, t::scheduled), QStringLiteral("10 分钟"));
    EXPECT_TRUE(page->openLastPageSwitch()->isChecked());
    // The update row starts with its up-to-date text before any check was made.
    EXPECT_EQ(subtitle(page, t::checkUpdate), t::upToDate);
    f.savePng(&f.window, QStringLiteral("mobile_settings"));
    // The page is longer than the phone and scrolls, but shows no scroll bar.
    ASSERT_GT(page->body()->verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(page->body()->verticalScrollBar()->isVisible());
    page->body()->verticalScrollBar()->setValue(page->body()->verticalScrollBar()->maximum());
    f.savePng(&f.window, QStringLiteral("mobile_settings_bottom"));
    // Back to the top, where the page stood before the pictures, so the taps below start from a
    // known position.
    page->body()->verticalScrollBar()->setValue(0);

    int restarts = 0;
    // Swaps the controller's hook for a counter, so the test can tell which sliders ask for a
    // timer restart.
    page->controller()->restartSyncTimers = [&] { ++restarts; };

    // The switch, then the row itself, each flip the stored flag.
    f.tap(page->openLastPageSwitch());
    EXPECT_EQ(stored<bool>("settings.openLastPage"), false);
    // The row is a second way to the same flag: it turns the value back to true, and the switch
    // has to follow.
    f.tap(page->row(t::openLastPage));
    EXPECT_EQ(stored<bool>("settings.openLastPage"), true);
    EXPECT_TRUE(page->openLastPageSwitch()->isChecked());

    // Language from the keyboard on the drop-down: English is stored as its code.
    page->languageBox()->setFocus();
    // Two steps down from Simplified Chinese reach English.
    QTest::keyClick(page->languageBox(), Qt::Key_Down);
    QTest::keyClick(page->languageBox(), Qt::Key_Down);
    f.settle();
    EXPECT_EQ(stored<QString>("settings.language"), QStringLiteral("en_US"));
    EXPECT_EQ(subtitle(page, t::language), QStringLiteral("English"));

    // Sliders: each reported step is written; only the scheduled one restarts timers.
    page->realTimeSlider()->setFocus();
    QTest::keyClick(page->realTimeSlider(), Qt::Key_Right);
    QTest::keyClick(page->realTimeSlider(), Qt::Key_Right);
    // Two steps of one second from the default of 5 give 7.
    EXPECT_EQ(stored<qint64>("tavrio.sync.realTimeInterval"), 7);
    EXPECT_EQ(subtitle(page, t::realTime), QStringLiteral("7 秒"));
    EXPECT_EQ(restarts, 0);
    page->scheduledSlider()->setFocus();
    // Left and then End are two changes, so two restarts; End goes to the slider's maximum of 60.
    QTest::keyClick(page->scheduledSlider(), Qt::Key_Left);
    QTest::keyClick(page->scheduledSlider(), Qt::Key_End);
    EXPECT_EQ(stored<qint64>("tavrio.sync.scheduledInterval"), 60);
    EXPECT_EQ(restarts, 2);
    // The slider is already at its end, so its value does not change and nothing is reported.
    QTest::keyClick(page->scheduledSlider(), Qt::Key_End);
    EXPECT_EQ(restarts, 2) << "no change, no restart";
    EXPECT_EQ(subtitle(page, t::scheduled), QStringLiteral("60 分钟"));

    // A new page reads the stored values back.
    f.go(QStringLiteral("/mobile/about"));
    f.go(QStringLiteral("/mobile/settings"));
    // Navigation built a new page, so the old pointer must not be used any more.
    page = qobject_cast<MobileSettingsPage *>(f.page());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->controller()->language, QStringLiteral("en_US"));
    EXPECT_EQ(page->realTimeSlider()->value(), 7);
    EXPECT_EQ(page->scheduledSlider()->value(), 60);
}

TEST_P(MobileSettings, FollowsTheThemeAndLeadsToItsPages)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/settings"));
    // Waits until the size is stored, as the page reads it back below.
    base::test::wait(ThemeServiceImpl::instance().setFontSize(14.5));
    ConfigServiceImpl::instance().writeConfig(MobileSettingsController::kMobileSchemeKey, QStringLiteral("berry"));
    auto *page = qobject_cast<MobileSettingsPage *>(f.page());
    ASSERT_TRUE(page);
    // The page was built before these writes, so it is told to read the settings again.
    page->controller()->loadSettings();
    EXPECT_EQ(subtitle(page, t::themeSize), QStringLiteral("标准 · 15 px"));
    // Only the scheme part is compared; the part after the dot names the theme mode, which this
    // test leaves open.
    EXPECT_TRUE(subtitle(page, t::colourTheme).startsWith(QStringLiteral("莓果暖灰 · ")));

    struct Lead
    {
        // A reference to one of the shared row titles, which outlive this table.
        const QString &row;
        const char *route;
    };
    // Without the theme sheet installed, 配色主题 leads to the theme page.
    MobileSettingsController::setThemeSheetOpener({});
    for (const Lead &lead : {Lead{t::privacyPolicy, "/mobile/privacy"}, Lead{t::terms, "/mobile/terms"},
                             Lead{t::aiConfig, "/mobile/ai/model-config"}, Lead{t::colourTheme, "/mobile/theme"}}) {
        // Fetched again in each round, because going back may show a different page object.
        page = qobject_cast<MobileSettingsPage *>(f.page());
        ASSERT_TRUE(page) << lead.route;
        f.tap(page->row(lead.row));
        EXPECT_EQ(f.currentKey(), QString::fromUtf8(lead.route));
        f.back();
        EXPECT_EQ(f.currentKey(), QStringLiteral("/mobile/settings"));
    }
}

TEST_P(MobileSettings, OneUpdateCheckAtATime)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/settings"));
    FakeVersionService versions;
    // A good answer with a version that is not newer, so the check ends with the up-to-date
    // message.
    versions.latest = {{"code", 0}, {"data", {{"version_code", "1.0.10.beta"}}}};
    ConfigServiceImpl::instance().writeConfig(AppVersionService::kServiceUrlKey, versions.apiBase());
    auto *page = qobject_cast<MobileSettingsPage *>(f.page());
    ASSERT_TRUE(page);
    // The flag and the spinner are read straight after the click, before the event loop has had a
    // chance to handle the server's answer.
    QTest::mouseClick(page->row(t::checkUpdate), Qt::LeftButton);
    EXPECT_TRUE(page->controller()->isCheckingUpdate);
    EXPECT_TRUE(qobject_cast<MobileSpinner *>(page->updateStatus()));
    // The second tap comes while the first check runs; the picture after it.
    QTest::mouseClick(page->row(t::checkUpdate), Qt::LeftButton);
    f.savePng(page->row(t::checkUpdate), QStringLiteral("mobile_settings_checking"));
    ASSERT_TRUE(MobileShellFixture::waitFor([&] { return !page->controller()->isCheckingUpdate; }));
    // Counted at the fake server, so it shows that the second tap sent no request, and not merely
    // that the page looked the same.
    EXPECT_EQ(versions.latestRequests, 1);
    EXPECT_EQ(Toast::lastMessage(), MobileSettingsController::kUpToDate);
    // The spinner must be gone once the check ends, or the row would look busy for good.
    EXPECT_FALSE(qobject_cast<MobileSpinner *>(page->updateStatus()));
}

// Runs the page tests once per theme; the summaries test above does not depend on a theme and runs
// once.
INSTANTIATE_TEST_SUITE_P(Themes, MobileSettings, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
