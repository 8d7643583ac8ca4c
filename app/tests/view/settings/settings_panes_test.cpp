/*
 * Exercises the panes of the settings window with real clicks and key presses, then reads the
 * config store, the labels and the theme service to see what a change did. The fixture opens the
 * window over a page; pane<T>() returns the view now shown, and controller()->pane<T>() the
 * controller behind a category. Work that ends later is awaited with waitUntil or finishWithin
 * before its result is read. Some tests also save pictures to the gallery folder, where only the
 * saving itself is checked.
 */
#include "app/tests/view/settings/settings_test_support.h"

#include "app/service/theme/theme_service_impl.h"
#include "app/view/desktop/settings/about/about_settings_view.h"
#include "app/view/desktop/settings/appearance/appearance_settings_controller.h"
#include "app/view/desktop/settings/appearance/appearance_settings_view.h"
#include "app/view/desktop/settings/appearance/widgets/desktop_theme_preview_card.h"
#include "app/view/desktop/settings/blocks/settings_drop_down.h"
#include "app/view/desktop/settings/blocks/settings_item.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/view/desktop/settings/blocks/settings_value_slider.h"
#include "app/view/desktop/settings/general/general_settings_controller.h"
#include "app/view/desktop/settings/general/general_settings_view.h"
#include "app/view/desktop/settings/privacy/local_cache_cleaner.h"
#include "app/view/desktop/settings/privacy/privacy_settings_view.h"
#include "app/view/desktop/settings/settings_categories.h"
#include "app/view/desktop/settings/sync/sync_settings_controller.h"
#include "app/view/desktop/settings/sync/sync_settings_view.h"
#include "app/widgets/app/toast.h"
#include "base/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPushButton>

using namespace tavrio;
using namespace tavrio::test;

using SettingsPanes = SettingsWindowTest;

TEST_F(SettingsPanes, GeneralWritesSwitchAndLanguage)
{
    open(QStringLiteral("通用"));
    auto *general = pane<GeneralSettingsView>();
    ASSERT_TRUE(general);
    // Nothing has been stored yet, so these are the defaults: the switch is on and the language is
    // Simplified Chinese.
    EXPECT_TRUE(general->openLastPageSwitch()->isChecked());
    EXPECT_EQ(general->languageBox()->currentText(), QStringLiteral("简体中文"));
    QTest::mouseClick(general->openLastPageSwitch(), Qt::LeftButton);
    EXPECT_EQ(stored(GeneralSettingsController::kOpenLastPageKey), QVariant(false));
    general->languageBox()->setFocus();
    // On the closed box, Down picks and stores the next language at once, without opening the
    // menu.
    QTest::keyClick(general->languageBox(), Qt::Key_Down);
    EXPECT_EQ(stored(GeneralSettingsController::kLanguageKey).toString(), QStringLiteral("zh_TW"));
    // Another visit reads the stored values back.
    select(QStringLiteral("外观"));
    select(QStringLiteral("通用"));
    // The pane is asked for again after the round trip, since the pointer from the first visit may
    // no longer be the one shown.
    EXPECT_FALSE(pane<GeneralSettingsView>()->openLastPageSwitch()->isChecked());
    EXPECT_EQ(pane<GeneralSettingsView>()->languageBox()->currentText(), QStringLiteral("繁体中文"));
    // The menu: a click opens it, choosing English stores its code.
    QTest::mouseClick(pane<GeneralSettingsView>()->languageBox(), Qt::LeftButton);
    QWidget *english = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        // The menu entries are looked up among the window's children by accessible name. Hidden
        // widgets are passed over, so the wait lasts until the menu is really showing.
        for (QWidget *w : openSettingsHost()->findChildren<QWidget *>()) {
            if (w->isVisible() && w->accessibleName() == QStringLiteral("English") && w != pane<GeneralSettingsView>())
                english = w;
        }
        return english != nullptr;
        },
        3000));
    QTest::mouseClick(english, Qt::LeftButton);
    EXPECT_EQ(stored(GeneralSettingsController::kLanguageKey).toString(), QStringLiteral("en_US"));
}

// The open language list starts on the shown language, so the arrow keys
// move on from it and Enter stores the next one.
TEST_F(SettingsPanes, TheLanguageListOpensOnTheShownLanguage)
{
    // Written before the window opens, so that the pane finds the value when it first reads the
    // store.
    ConfigServiceImpl::instance().writeConfig(GeneralSettingsController::kLanguageKey, QStringLiteral("zh_TW"));
    open(QStringLiteral("通用"));
    SettingsDropDown *box = pane<GeneralSettingsView>()->languageBox();
    ASSERT_EQ(box->currentText(), QStringLiteral("繁体中文"));
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [] {
        // The entry itself holds the keyboard focus, not the list around it, so its accessible
        // name tells which language is current.
        QWidget *focus = QApplication::focusWidget();
        return focus && focus->isVisible() && focus->accessibleName() == QStringLiteral("繁体中文");
        },
        3000));
    EXPECT_TRUE(openSettingsHost()->grab().save(galleryFolder() + "/settings_通用_language_open_light.png"));
    // Down moves the focus to another entry, so the focus widget is fetched anew for each key.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("English"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(stored(GeneralSettingsController::kLanguageKey).toString(), QStringLiteral("en_US"));
    EXPECT_EQ(box->currentText(), QStringLiteral("English"));
}

TEST_F(SettingsPanes, SyncIntervalsStayWithinFiveToSixtyAndRestartTimers)
{
    open(QStringLiteral("同步"));
    auto *sync = pane<SyncSettingsView>();
    auto *c = controller()->pane<SyncSettingsController>(QStringLiteral("同步"));
    std::vector<int> messageRestarts;
    int syncRestarts = 0;
    // Recorders take the place of the restart callbacks, so restarts can be counted. They have to
    // be set before the first key press.
    c->restartMessageTimers = [&](int s) { messageRestarts.push_back(s); };
    c->restartSyncTimers = [&] { ++syncRestarts; };
    EXPECT_EQ(sync->realTimeSlider()->valueLabel(), QStringLiteral("5 秒"));
    EXPECT_EQ(sync->scheduledSlider()->valueLabel(), QStringLiteral("10 分钟"));
    auto *slider = sync->realTimeSlider()->slider();
    slider->setFocus();
    // At the minimum of 5 this key changes nothing, so it must cause no restart; the recorded list
    // therefore starts at 10.
    QTest::keyClick(slider, Qt::Key_Left); // already at the minimum
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(slider, Qt::Key_Right);
    // Three steps of 5 from 5 give 10, 15 and 20, with one restart for each step, carrying the new
    // interval in seconds.
    EXPECT_EQ(messageRestarts, (std::vector<int>{10, 15, 20}));
    EXPECT_EQ(stored(SyncSettingsController::kRealTimeKey).toInt(), 20);
    EXPECT_EQ(sync->realTimeSlider()->valueLabel(), QStringLiteral("20 秒"));
    auto *scheduled = sync->scheduledSlider()->slider();
    scheduled->setFocus();
    // The slider starts at 10, so End (60) and Home (5) both change the value, which makes the two
    // restarts counted below.
    QTest::keyClick(scheduled, Qt::Key_End);
    EXPECT_EQ(stored(SyncSettingsController::kScheduledKey).toInt(), 60);
    QTest::keyClick(scheduled, Qt::Key_Home);
    EXPECT_EQ(stored(SyncSettingsController::kScheduledKey).toInt(), 5);
    EXPECT_EQ(syncRestarts, 2);
}

TEST_F(SettingsPanes, ClearCacheEmptiesOnlyCacheFoldersAndSaysHowMuch)
{
    const QDir root(base::dataRoot());
    root.mkpath(QStringLiteral("file_cache/sub"));
    root.mkpath(QStringLiteral("thumbnails"));
    root.mkpath(QStringLiteral("databases"));
    // Creates a file of an exact size, so the amount reported as freed can be predicted. The
    // folders must exist already, as QFile does not create them.
    auto write = [&](const QString &path, int bytes) {
        QFile f(root.filePath(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(bytes, 'x'));
    };
    write(QStringLiteral("file_cache/sub/a.bin"), 1000);
    write(QStringLiteral("thumbnails/t.png"), 2072);
    write(QStringLiteral("databases/space.db"), 500);
    open(QStringLiteral("隐私"));
    QTest::mouseClick(pane<PrivacySettingsView>()->clearButton(), Qt::LeftButton);
    // The cleaning ends after the click returns, so its toast is awaited by its opening words and
    // the full text is compared afterwards.
    ASSERT_TRUE(waitUntil([] { return Toast::lastMessage().startsWith(QStringLiteral("缓存已清除")); }, 5000));
    // 1000 + 2072 = 3072 bytes, which is 3 * 1024. Had the 500 bytes of the database been counted,
    // 3572 bytes would read 3.49 KB.
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("缓存已清除，释放 3.00 KB"));
    EXPECT_FALSE(QFile::exists(root.filePath(QStringLiteral("file_cache/sub/a.bin"))));
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("databases/space.db"))));
    EXPECT_EQ(LocalCacheCleaner::formatSize(0), QStringLiteral("0 B"));
    // Below 1024 the size is given in whole bytes; the larger units carry two decimals.
    EXPECT_EQ(LocalCacheCleaner::formatSize(1023), QStringLiteral("1023 B"));
    EXPECT_EQ(LocalCacheCleaner::formatSize(5 * 1024 * 1024), QStringLiteral("5.00 MB"));
}

// Without a version service the pane says in words that this build cannot
// check, in the update panel rather than in a passing toast.
TEST_F(SettingsPanes, FailedVersionCheckNamesItsError)
{
    // The last toast message is static and may come from an earlier test. It is emptied here, so
    // that the closing check speaks only of this version check.
    Toast::show(nullptr, QString());
    open(QStringLiteral("关于"));
    QTest::mouseClick(pane<AboutSettingsView>()->checkButton(), Qt::LeftButton);
    // The button is disabled while the check runs, so its being enabled again marks the end.
    ASSERT_TRUE(waitUntil([this] { return pane<AboutSettingsView>()->checkButton()->isEnabled(); }, 5000));
    EXPECT_EQ(pane<AboutSettingsView>()->updateTexts()->description(),
              QStringLiteral("此版本不支持在线检查更新，请访问官网获取新版本"));
    EXPECT_TRUE(Toast::lastMessage().isEmpty()) << Toast::lastMessage().toStdString();
}

TEST_F(SettingsPanes, AppearanceWritesThemeKeys)
{
    open();
    auto *look = pane<AppearanceSettingsView>();
    ASSERT_TRUE(look);
    EXPECT_EQ(look->visibleRows().size(), 5u);
    EXPECT_EQ(look->fontSlider()->valueLabel(), QStringLiteral("16"));
    EXPECT_EQ(look->patternButton()->text(), QStringLiteral("无花纹"));
    EXPECT_EQ(look->presetCard()->preset().title, QStringLiteral("默认"));

    // Only the page behind the window is grabbed, since the window is a top-level widget of its
    // own. The pixel therefore shows the page's background colour.
    const QRgb before = page->grab().toImage().pixel(5, 5);
    QTest::mouseClick(look->darkModeSwitch(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ThemeServiceImpl::instance().brightness() == QStringLiteral("dark"); }, 3000));
    // One click reaches two keys: the pane's own setting and the brightness kept by the theme
    // service.
    EXPECT_EQ(stored(AppearanceSettingsController::kDarkModeKey), QVariant(true));
    EXPECT_EQ(stored(QStringLiteral("theme.brightness")).toString(), QStringLiteral("dark"));
    // The page paints from DesktopLayoutTokens::current(), so the tokens are reset before the
    // second grab for it to show the new brightness.
    DesktopLayoutTokens::resetForTesting();
    EXPECT_NE(page->grab().toImage().pixel(5, 5), before);

    auto *slider = look->fontSlider()->slider();
    slider->setFocus();
    // Two steps of 1 lead from 16 to 18. The pane's key reads back as the integer 18, while the
    // theme key holds the text "18.0".
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    ASSERT_TRUE(waitUntil([] { return ThemeServiceImpl::instance().fontSize() == 18.0; }, 3000));
    EXPECT_EQ(stored(AppearanceSettingsController::kFontSizeKey).toInt(), 18);
    EXPECT_EQ(stored(QStringLiteral("theme.fontSize")).toString(), QStringLiteral("18.0"));
}

TEST_F(SettingsPanes, ThePresetCardShowsItsTitleAndDescriptionUncut)
{
    open();
    auto *look = pane<AppearanceSettingsView>();
    ASSERT_TRUE(look);
    auto *card = look->presetCard();
    // The text room is worked out from the card's width, so the layout has to have given it one
    // first.
    ASSERT_TRUE(waitUntil([&] { return card->isVisible() && card->width() > 0; }, 3000));
    const auto &t = DesktopLayoutTokens::current();
    const int room = DesktopThemePreviewCard::compactTextWidth(card->width());
    // Both texts are measured in the fonts given here, 11 for the description and bold 13 for the
    // title. If the card draws with others, these sizes must change with it.
    EXPECT_GE(room, QFontMetrics(t.font(11)).horizontalAdvance(card->preset().description))
        << card->width() << " px card for " << card->preset().description.toStdString();
    EXPECT_GE(room, QFontMetrics(t.font(13, QFont::Bold)).horizontalAdvance(card->preset().title));
    EXPECT_LE(card->width(), AppearanceSettingsView::kPresetCardMaxWidth);
    EXPECT_TRUE(
        openSettingsHost()->settingsDialog()->grab().save(galleryFolder() + "/settings_appearance_preset_card.png"));
}

TEST_F(SettingsPanes, PatternIdsOpacityStepsAndMaskDecimals)
{
    const auto &patterns = AppearanceSettingsController::patternOptions();
    ASSERT_EQ(patterns.size(), 16u);
    QStringList ids;
    for (const auto &[id, name] : patterns)
        ids << id;
    // These ids go into the config as they are, so renaming one would leave stored choices without
    // a match. The order is checked as well.
    EXPECT_EQ(ids, (QStringList{"none", "grid", "checkered", "dots", "horizontalStripes", "verticalStripes", "cloud",
                                "meander", "swastika", "wave", "bamboo", "lantern", "chineseKnot", "plumBlossom",
                                "bambooLeaf", "peachBlossom"}));
    // An unknown id falls back to the no-pattern label instead of failing.
    EXPECT_EQ(AppearanceSettingsController::getPatternName(QStringLiteral("nope")), QStringLiteral("无花纹"));
    open();
    auto *c = controller()->pane<AppearanceSettingsController>(QStringLiteral("外观"));
    for (const auto &[id, name] : patterns) {
        c->updateBackgroundPattern(id);
        EXPECT_EQ(stored(AppearanceSettingsController::kPatternKey).toString(), id);
        EXPECT_EQ(pane<AppearanceSettingsView>()->patternButton()->text(), name);
    }
    for (int step = 0; step <= 20; ++step) {
        // Multiplying by 0.05 leaves floating-point noise: step 3 gives 0.15000000000000002. The
        // stored text has to be the rounded value, here 0.15, hence at most four characters.
        finishWithin(c->updateBackgroundImageOpacity(step * 0.05));
        const QString text = stored(QStringLiteral("theme.backgroundImageOpacity")).toString();
        EXPECT_EQ(text.toDouble(), std::round(step * 5) / 100.0) << text.toStdString();
        EXPECT_LE(text.size(), 4) << text.toStdString();
    }
    // Colours are stored as unsigned decimals. 2147483648, for one, is one more than a signed
    // 32-bit integer can hold, so a signed conversion would write a negative number.
    const QStringList decimals = {"2164260863", "2147483648", "2162422525", "2163602933", "1627389951", "1610612736"};
    const auto &masks = AppearanceSettingsController::maskColors();
    // Entry 0 is left out, so mask i pairs with decimals[i - 1]. A mask added to the options needs
    // its decimal added above.
    for (std::size_t i = 1; i < masks.size(); ++i) {
        finishWithin(c->updateBackgroundImageColor(ArgbColor::fromArgb(masks[i])));
        EXPECT_EQ(stored(QStringLiteral("theme.backgroundImageColor")).toString(), decimals[int(i) - 1]);
    }
    finishWithin(c->updateBackgroundImageColor(std::nullopt));
    EXPECT_FALSE(stored(QStringLiteral("theme.backgroundImageColor")).isValid()
                 && !stored(QStringLiteral("theme.backgroundImageColor")).isNull());
}

TEST_F(SettingsPanes, EveryPaneInLightAndDark)
{
    for (bool dark : {false, true}) {
        // Builds the theme and the page anew for this brightness, which is why the window of the
        // previous round has to be gone by now.
        start(dark, {1100, 760});
        open();
        for (const QString &category : settings_categories::all()) {
            controller()->selectCategory(category);
            settle();
            // Waits out the sidebar indicator's animation, with 40 ms to spare, so that the
            // picture does not catch it halfway.
            QTest::qWait(SettingsCategoryRow::kIndicatorMs + 40); // the indicator settles
            const QString name = QStringLiteral("settings_%1_%2").arg(category, dark ? "dark" : "light");
            EXPECT_TRUE(openSettingsHost()->settingsDialog()->grab().save(galleryFolder() + "/" + name + ".png"));
        }
        openSettingsHost()->dismiss();
        // openSettingsHost() returns any visible host, so a window still closing could be taken
        // for the one opened in the next round.
        ASSERT_TRUE(waitUntil([] { return openSettingsHost() == nullptr; }, 3000));
    }
}
