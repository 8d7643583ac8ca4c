/*
 * Tests the theme service on top of a real config store in a temporary home. Values travel both
 * ways: some tests plant raw text in the store and look at what init() makes of it, others call
 * the setters and read the stored text back. Both services are singletons, so they are reset
 * around each test to keep settings from leaking into the next. The last tests cover the wallpaper
 * history and the files behind it.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

class ThemeServiceTest : public ::testing::Test
{
protected:
    // The config store has to be initialised before a test loads the theme from it. `notified`
    // counts the changed signals of the instance that exists now.
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        ThemeServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        QObject::connect(&theme(), &ThemeServiceImpl::changed, [this] { ++notified; });
    }
    void TearDown() override
    {
        ThemeServiceImpl::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }
    // Looks up the instance on each call, so no test holds a reference across a reset.
    static ThemeServiceImpl &theme() { return ThemeServiceImpl::instance(); }
    static QVariant stored(const char *key) { return ConfigServiceImpl::instance().readValue(key); }
    // Writes past the setters, which makes it possible to plant text that they would never
    // produce.
    static void store(const char *key, const QVariant &v) { ConfigServiceImpl::instance().writeConfig(key, v); }
    // Creates an empty file with its parent folders and returns the path so that it can be used in
    // place.
    QString touch(const QString &path)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    base::test::TempHome home;
    int notified = 0;
};

} // namespace

TEST_F(ThemeServiceTest, AnEmptyStoreGivesTheDefaults)
{
    // Before init() the font size already has its default, while the desktop scheme is still
    // empty; init() fills it with "classic".
    EXPECT_EQ(theme().fontSize(), 16.0);
    EXPECT_FALSE(theme().desktopScheme().has_value());
    wait(theme().init());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(theme().brightness(), "light");
    EXPECT_EQ(theme().primaryColor()->argb(), 0xFF2196F3u);
    EXPECT_FALSE(theme().backgroundImage().has_value());
    EXPECT_EQ(theme().backgroundImageOpacity(), 1.0);
    EXPECT_FALSE(theme().backgroundImageColor().has_value());
    EXPECT_EQ(theme().fontFamily(), "OppoSans");
    EXPECT_EQ(theme().fontSize(), 16.0);
    EXPECT_EQ(theme().desktopScheme(), "classic");
}

TEST_F(ThemeServiceTest, UnreadableTextsFallBack)
{
    store("theme.fontSize", "big");
    store("theme.backgroundImageOpacity", "half");
    store("theme.primaryColor", "blue");
    store("theme.backgroundImageColor", QVariant());
    wait(theme().init());
    EXPECT_EQ(theme().fontSize(), 16.0);
    EXPECT_EQ(theme().backgroundImageOpacity(), 1.0);
    // Unreadable colour text gives no colour at all, unlike an empty store, which gives the
    // default blue.
    EXPECT_FALSE(theme().primaryColor().has_value());
    EXPECT_FALSE(theme().backgroundImageColor().has_value());
}

TEST_F(ThemeServiceTest, SettersStoreTheirTextFormsAndAlwaysNotify)
{
    // Colours are stored as the decimal form of their ARGB value: 0xFF2196F3 is 4280391411.
    wait(theme().setPrimaryColor(ArgbColor::fromArgb(0xFF2196F3)));
    EXPECT_EQ(stored("theme.primaryColor"), "4280391411");
    wait(theme().setPrimaryColor(ArgbColor::fromArgb(0x80FF0000)));
    EXPECT_EQ(stored("theme.primaryColor"), "2164195328"); // unsigned, never negative
    // A whole number still gets a decimal place in the store.
    wait(theme().setFontSize(16));
    EXPECT_EQ(stored("theme.fontSize"), "16.0");
    wait(theme().setFontSize(14.5));
    EXPECT_EQ(stored("theme.fontSize"), "14.5");
    wait(theme().setBackgroundImageOpacity(0.35));
    EXPECT_EQ(stored("theme.backgroundImageOpacity"), "0.35");
    wait(theme().setBrightness("auto"));
    EXPECT_EQ(stored("theme.brightness"), "auto");
    // Clearing the colour stores a null value rather than some text.
    wait(theme().setBackgroundImageColor(std::nullopt));
    EXPECT_TRUE(stored("theme.backgroundImageColor").isNull());
    wait(theme().setDesktopThemeScheme("jade"));
    EXPECT_EQ(stored("theme.desktopScheme"), "jade");
    // The second of the two calls repeats the scheme already set, yet it still notifies, which
    // gives the difference of 2.
    const int before = notified;
    wait(theme().setBackgroundColor(ArgbColor::fromArgb(0xFF000000)));
    wait(theme().setDesktopThemeScheme("jade"));
    EXPECT_EQ(notified, before + 2);

    // Only the theme service is replaced; the config store stays, so the values below must have
    // come out of it. The half-transparent red shows that alpha survives the trip.
    ThemeServiceImpl::resetForTesting();
    wait(ThemeServiceImpl::instance().init());
    EXPECT_EQ(ThemeServiceImpl::instance().fontSize(), 14.5);
    EXPECT_EQ(ThemeServiceImpl::instance().primaryColor()->argb(), 0x80FF0000u);
    EXPECT_EQ(ThemeServiceImpl::instance().desktopScheme(), "jade");
}

TEST_F(ThemeServiceTest, HistoryKeepsOrderAndDuplicates)
{
    EXPECT_TRUE(wait(theme().readHistoryBackgroundImages()).isEmpty());
    // Entries that are not strings are turned into text and keep their place.
    store("theme.historyImages", R"([3,"/a.png"])");
    EXPECT_EQ(wait(theme().readHistoryBackgroundImages()), (QStringList{"3", "/a.png"}));
    wait(theme().setHistoryBackgroundImages({}));
    wait(theme().addHistoryBackgroundImage("/p.png"));
    wait(theme().addHistoryBackgroundImage("/p.png"));
    // Removing takes out one occurrence, so one of the two equal entries remains.
    wait(theme().removeHistoryBackgroundImage("/p.png"));
    EXPECT_EQ(wait(theme().readHistoryBackgroundImages()), QStringList{"/p.png"});
    // With a history that cannot be parsed, adding throws instead of quietly starting a new list.
    store("theme.historyImages", "{");
    EXPECT_ANY_THROW(wait(theme().addHistoryBackgroundImage("/x.png")));
}

TEST_F(ThemeServiceTest, RemovingFromHistoryDeletesOnlyTheAppsOwnCopies)
{
    // What counts as the app's own copy is decided by the folder: this file lies in
    // wallpaperDir(), the next one in the user's pictures. Removing either drops the entry, but
    // only the first file is deleted from disk.
    const QString own = touch(ThemeServiceImpl::wallpaperDir() + "/w1.png");
    const QString users = touch(home.file("Pictures/holiday.png"));
    wait(theme().setHistoryBackgroundImages({own, users, home.file("gone.png")}));
    wait(theme().removeHistoryBackgroundImage(users));
    EXPECT_TRUE(QFile::exists(users));
    wait(theme().removeHistoryBackgroundImage(own));
    EXPECT_FALSE(QFile::exists(own));
    // This file was never created; its entry must still be removable.
    wait(theme().removeHistoryBackgroundImage(home.file("gone.png")));
    EXPECT_TRUE(wait(theme().readHistoryBackgroundImages()).isEmpty());
}
