/*
 * Checks the mobile theme page against what is stored, in both directions and in a light and a
 * dark run. Taps and keys on the page must reach the page's own settings keys and the theme
 * service's keys, and values written by others must load into a fresh controller. The wallpaper
 * tests follow a picture from the picker into the app's backgrounds folder, the history, the
 * preview and the picker sheet, and then through deletion and clearing. They build on their own
 * earlier steps: the tile indexes and history entries used late in a test depend on what was added
 * and deleted before.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/tests/view/mobile/theme/mobile_theme_test_support.h"
#include "app/view/desktop/settings/blocks/settings_switch.h"
#include "app/view/mobile/theme/mobile_background_image_history_item.h"
#include "app/view/mobile/theme/mobile_background_image_picker_sheet.h"
#include "app/view/mobile/theme/mobile_color_picker_item.h"
#include "app/view/mobile/theme/mobile_mask_color_item.h"
#include "app/view/mobile/theme/mobile_theme_button.h"
#include "app/view/mobile/theme/mobile_theme_card.h"
#include "app/view/mobile/theme/mobile_theme_page.h"
#include "app/view/mobile/theme/mobile_theme_page_texts.h"
#include "app/view/mobile/theme/mobile_wallpaper_preview.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "base/app_paths.h"
#include "base/clock.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace t = mobile_theme_page_texts;

// Writes a 240 × 160 test picture with a white line every 30 pixels, so that scaling and cropping
// can be seen in the saved screenshots. QImage takes the file format from the suffix of the path.
QString picture(const QString &path, QColor colour)
{
    // QImage::save does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(240, 160, QImage::Format_RGB32);
    image.fill(colour);
    for (int x = 0; x < 240; x += 30)
        for (int y = 0; y < 160; ++y)
            image.setPixelColor(x, y, Qt::white);
    EXPECT_TRUE(image.save(path));
    return path;
}

// Returns every marked name and not just the first, so two circles marked at once fail the
// comparison.
QStringList marked(MobileThemePage *page)
{
    QStringList out;
    for (MobileColorPickerItem *item : page->colorItems()) {
        if (item->isMarked())
            out << item->name();
    }
    return out;
}

QStringList shownColours(MobileThemePage *page)
{
    QStringList out;
    for (MobileColorPickerItem *item : page->colorItems())
        out << item->name();
    return out;
}

// Looked up anew for each use, as the page may rebuild its items after a change. Gives null for a
// colour the current theme hides.
MobileColorPickerItem *colour(MobileThemePage *page, const QString &name)
{
    for (MobileColorPickerItem *item : page->colorItems()) {
        if (item->name() == name)
            return item;
    }
    return nullptr;
}

class MobileThemePageTest : public ::testing::TestWithParam<bool>
{
protected:
    // Null when the shell shows some other page, so tests assert it before use.
    MobileThemePage *page(MobileShellFixture &f) { return qobject_cast<MobileThemePage *>(f.page()); }
};

TEST_P(MobileThemePageTest, OpensOnTheThemeServiceAndStoresEachControl)
{
    const bool dark = GetParam();
    MobileShellFixture f(dark, QStringLiteral("/mobile/theme"));
    // Planted so that the colour tap further down can be shown to leave this key alone.
    ConfigServiceImpl::instance().writeConfig("theme.mobileScheme", QStringLiteral("jade"));
    MobileThemePage *p = page(f);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->darkModeSwitch()->isChecked(), dark);
    EXPECT_EQ(p->fontSizeSlider()->value(), 16);
    EXPECT_EQ(p->fontSizeValue()->text(), QStringLiteral("16"));
    EXPECT_EQ(marked(p), QStringList{"blue"}) << "the default primary is exactly blue";
    EXPECT_TRUE(p->animationsSwitch()->isChecked());
    EXPECT_FALSE(p->wallpaperPreview()->showsImage());
    EXPECT_EQ(p->wallpaperPreview()->emptyText(), t::pickWallpaper);
    // Without a wallpaper the page has no clear button and no opacity or mask card; their
    // accessors then give null.
    EXPECT_FALSE(p->clearButton());
    EXPECT_FALSE(p->card(t::opacity));
    EXPECT_FALSE(p->card(t::mask));
    // White is hidden in a dark theme, black in a light one.
    EXPECT_EQ(shownColours(p).size(), 12);
    EXPECT_FALSE(shownColours(p).contains(dark ? "white" : "black"));
    savePicture(&f.window, "mobile_theme_page", dark);
    for (QWidget *w : p->findChildren<QWidget *>()) {
        // Hidden controls are skipped. Each visible button or slider must be reachable by keyboard
        // and have a name for screen readers.
        if ((qobject_cast<QAbstractButton *>(w) || qobject_cast<QSlider *>(w)) && w->isVisible()) {
            EXPECT_NE(w->focusPolicy(), Qt::NoFocus) << w->metaObject()->className();
            EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
        }
    }
    EXPECT_EQ(colour(p, "blue")->accessibleName(), QStringLiteral("蓝色"));

    // The slider stores every step as a whole number and the service's real.
    p->fontSizeSlider()->setFocus();
    QTest::keyClick(p->fontSizeSlider(), Qt::Key_Left);
    QTest::keyClick(p->fontSizeSlider(), Qt::Key_Left);
    f.settle();
    // Two steps down from 16. The page's key holds the whole number 14, while the theme service's
    // key holds the text 14.0.
    EXPECT_EQ(stored<qint64>("settings.fontSize"), 14);
    EXPECT_EQ(stored<QString>("theme.fontSize"), QStringLiteral("14.0"));
    // Goes up one step at a time and checks the store after each, so a step that is skipped or
    // saved late shows up.
    for (int size : {15, 16, 17}) {
        QTest::keyClick(p->fontSizeSlider(), Qt::Key_Right);
        f.settle();
        EXPECT_EQ(stored<qint64>("settings.fontSize"), size);
        EXPECT_EQ(stored<QString>("theme.fontSize"), QString::number(size) + ".0");
    }
    EXPECT_EQ(p->fontSizeValue()->text(), QStringLiteral("17"));
    EXPECT_TRUE(p->fontSizeSlider()->hasFocus()) << "the keyboard stays on the slider across rebuilds";

    // The switch stores light or dark, never auto.
    f.tap(p->darkModeSwitch());
    EXPECT_EQ(stored<bool>("settings.darkMode"), !dark);
    EXPECT_EQ(stored<QString>("theme.brightness"), dark ? QStringLiteral("light") : QStringLiteral("dark"));
    // The second tap brings back the theme the test started in and proves that the switch works
    // both ways.
    f.tap(p->darkModeSwitch());
    EXPECT_EQ(stored<QString>("theme.brightness"), dark ? QStringLiteral("dark") : QStringLiteral("light"));

    // A colour circle changes only the primary and its own key.
    f.tap(colour(p, "green"));
    EXPECT_EQ(stored<QString>("settings.themeColor"), QStringLiteral("green"));
    // The theme service keeps the colour as the decimal text of its ARGB value, here 4283215696.
    EXPECT_EQ(stored<QString>("theme.primaryColor"), QString::number(0xFF4CAF50u));
    EXPECT_EQ(stored<QString>("theme.mobileScheme"), QStringLiteral("jade"));
    EXPECT_EQ(marked(p), QStringList{"green"});

    f.tap(p->animationsSwitch());
    EXPECT_EQ(stored<bool>("settings.enableAnimations"), false);
    EXPECT_FALSE(p->animationsSwitch()->isChecked());
}

TEST_P(MobileThemePageTest, LoadsItsValuesFromWhatOthersStored)
{
    MobileShellFixture f(GetParam());
    auto &config = ConfigServiceImpl::instance();
    // One stored state and the palette name it must load as. An empty `primary` or a null
    // `storedName` means that the key has no value.
    struct Case
    {
        std::optional<std::uint32_t> primary;
        const char *storedName;
        const char *expected;
    };
    // A stored primary without a name is mapped to a palette name: 0xFF2F7ED8 loads as blue and
    // 0xFF00A9AE as teal. Without a primary the stored name counts, and with neither the result is
    // blue.
    for (const Case &c : {Case{0xFF2F7ED8, nullptr, "blue"}, Case{0xFF00A9AE, nullptr, "teal"},
                          Case{std::nullopt, "amber", "amber"}, Case{std::nullopt, nullptr, "blue"}}) {
        // Absent values are written too, as an invalid QVariant, so that no case inherits a key
        // from the one before.
        config.writeConfig("theme.primaryColor", c.primary ? QVariant(QString::number(*c.primary)) : QVariant());
        config.writeConfig("settings.themeColor",
                           c.storedName ? QVariant(QString::fromLatin1(c.storedName)) : QVariant());
        // The values went straight into the config, so the service is reset and initialised again
        // to pick them up.
        ThemeServiceImpl::resetForTesting();
        base::test::wait(theme().init());
        MobileThemeController controller;
        controller.loadSettings();
        EXPECT_EQ(controller.themeColor, QString::fromLatin1(c.expected)) << c.expected;
    }
    // "auto" loads as not dark, in the run with the dark fixture as well.
    base::test::wait(theme().setBrightness("auto"));
    // The size loads as 17, so the fraction is cut off and not rounded to 18.
    base::test::wait(theme().setFontSize(17.8));
    // With no stored value the animations count as enabled.
    config.writeConfig("settings.enableAnimations", QVariant());
    MobileThemeController controller;
    controller.loadSettings();
    EXPECT_FALSE(controller.darkMode);
    EXPECT_EQ(controller.fontSize, 17);
    EXPECT_TRUE(controller.enableAnimations);
}

TEST_P(MobileThemePageTest, WallpapersAreCopiedShownMaskedAndKeptUntilDeleted)
{
    const bool dark = GetParam();
    MobileShellFixture f(dark, QStringLiteral("/mobile/theme"));
    MobileThemePage *p = page(f);
    ASSERT_TRUE(p);
    // Both pictures lie outside the app's backgrounds folder. One will come in through the picker,
    // the other by its path.
    const QString source = picture(f.home.file("Pictures/holiday.jpg"), QColor(0x3a, 0x7b, 0xb0));
    const QString outside = picture(f.home.file("Pictures/outside.png"), QColor(0xc0, 0x60, 0x40));
    // Stands in for the system picker and answers at once. It captures `source` by reference,
    // which holds because each pick is waited for within this test.
    p->controller()->imagePicker = [&](QWidget *) -> QCoro::Task<QString> { co_return source; };

    // The clock is read before and after the picks, to bound the time stamps in the names of the
    // copies.
    const qint64 before = base::Clock::current().nowMs();
    base::test::wait(p->controller()->pickBackgroundImage());
    base::test::wait(p->controller()->pickBackgroundImage());
    const qint64 after = base::Clock::current().nowMs();
    const QStringList history = p->controller()->historyImages;
    ASSERT_EQ(history.size(), 2) << "the same picture twice makes two copies";
    static const QRegularExpression name(QStringLiteral("^background_(\\d+)\\.jpg$"));
    for (const QString &copy : history) {
        const QFileInfo info(copy);
        EXPECT_EQ(info.absolutePath(), QDir(base::documentsDir()).filePath("backgrounds"));
        const auto match = name.match(info.fileName());
        ASSERT_TRUE(match.hasMatch()) << copy.toStdString();
        EXPECT_GE(match.captured(1).toLongLong(), before);
        // The two copies need different names even when both picks fall within one millisecond, so
        // a stamp may run slightly ahead of the clock; 2 ms are allowed for that.
        EXPECT_LE(match.captured(1).toLongLong(), after + 2);
        EXPECT_TRUE(info.isFile());
    }
    EXPECT_NE(history[0], history[1]);
    // The latest pick becomes the current wallpaper.
    EXPECT_EQ(stored<QString>("theme.backgroundImage"), history[1]);
    EXPECT_EQ(base::test::wait(theme().readHistoryBackgroundImages()), history);
    EXPECT_TRUE(QFile::exists(source));

    // A picture from elsewhere joins the history; the page now shows wallpaper controls.
    base::test::wait(p->controller()->selectBackgroundImage(outside));
    f.settle();
    // Selecting by path adds the path itself; unlike a pick, it makes no copy in the backgrounds
    // folder.
    EXPECT_EQ(p->controller()->historyImages, (QStringList{history[0], history[1], outside}));
    EXPECT_TRUE(p->wallpaperPreview()->showsImage());
    ASSERT_TRUE(p->clearButton());
    ASSERT_TRUE(p->card(t::opacity));
    ASSERT_TRUE(p->card(t::mask));
    EXPECT_EQ(p->opacityValue()->text(), QStringLiteral("1.0"));

    p->opacitySlider()->setFocus();
    QTest::keyClick(p->opacitySlider(), Qt::Key_Left);
    QTest::keyClick(p->opacitySlider(), Qt::Key_Left);
    f.settle();
    // Two key steps lead from 1.0 to 0.9, so one step is 0.05. The stored text has one decimal
    // here.
    EXPECT_EQ(stored<QString>("theme.backgroundImageOpacity"), QStringLiteral("0.9"));
    EXPECT_EQ(p->opacityValue()->text(), QStringLiteral("0.9"));

    // No mask set: nothing marked, the no-mask circle included.
    ASSERT_EQ(p->maskItems().size(), 7);
    for (auto *m : p->maskItems())
        EXPECT_FALSE(m->isMarked());
    f.tap(p->maskItems()[2]);
    // Stored as decimal ARGB text like the primary colour: 0x80000000 is black at about half
    // opacity and becomes 2147483648.
    EXPECT_EQ(stored<QString>("theme.backgroundImageColor"), QString::number(0x80000000u));
    EXPECT_TRUE(p->maskItems()[2]->isMarked());
    // Scrolls to the end so that the screenshot includes the lower cards.
    p->body()->verticalScrollBar()->setValue(p->body()->verticalScrollBar()->maximum());
    savePicture(&f.window, "mobile_theme_page_wallpaper", dark);
    f.tap(p->maskItems()[0]);
    // The first circle removes the stored mask instead of storing a transparent colour, so there
    // is no value to read and still nothing to mark.
    EXPECT_FALSE(stored<QString>("theme.backgroundImageColor"));
    EXPECT_FALSE(p->maskItems()[0]->isMarked());

    // A lost file in the history shows broken; opening the sheet from the preview.
    const QString lost = QDir(base::documentsDir()).filePath("backgrounds/background_1.png");
    base::test::wait(theme().addHistoryBackgroundImage(lost));
    // The history was changed through the service, behind the controller's back, so its own list
    // gets the same entry by hand before the sheet is opened.
    p->controller()->historyImages << lost;
    // The preview has to be back in view before it can be tapped.
    p->body()->verticalScrollBar()->setValue(0);
    f.tap(p->wallpaperPreview());
    auto *sheet = openPanel<MobileBackgroundImagePickerSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->height(), int(844 * MobileBackgroundImagePickerSheet::kShare));
    // The tiles follow the history: two copies, the picture from outside, and the lost file at
    // index 3.
    ASSERT_EQ(sheet->tiles().size(), 4);
    EXPECT_TRUE(sheet->preview()->showsImage());
    ASSERT_TRUE(sheet->clearButton());
    // Collects every current tile, so a second one marked by mistake would fail the check.
    QStringList current;
    for (auto *tile : sheet->tiles()) {
        if (tile->isCurrent())
            current << tile->path();
    }
    EXPECT_EQ(current, QStringList{outside});
    EXPECT_FALSE(sheet->tiles()[3]->fileExists());
    // A tile whose file is gone offers no delete badge.
    EXPECT_FALSE(sheet->tiles()[3]->deleteBadge());
    savePicture(&f.window, "mobile_wallpaper_sheet", dark);
    f.tap(sheet->tiles()[3]);
    EXPECT_EQ(sheet->tiles().size(), 4) << "a lost tile does nothing";
    // The same pointer shows that the sheet stayed open and was not closed and opened again.
    ASSERT_EQ(openPanel<MobileBackgroundImagePickerSheet>(), sheet);

    // Deleting the picture from elsewhere: its entry goes, the file stays and so does the sheet.
    f.tap(sheet->tiles()[2]->deleteBadge());
    f.settle();
    EXPECT_TRUE(QFile::exists(outside));
    // The deletion reaches the stored history as well as the tiles on screen.
    EXPECT_EQ(base::test::wait(theme().readHistoryBackgroundImages()), (QStringList{history[0], history[1], lost}));
    ASSERT_EQ(openPanel<MobileBackgroundImagePickerSheet>(), sheet);
    EXPECT_EQ(sheet->tiles().size(), 3);
    // Deleting the picture in use also clears the wallpaper setting.
    EXPECT_FALSE(stored<QString>("theme.backgroundImage")) << "it was the current wallpaper";

    // Deleting one of the app's own copies deletes its file.
    f.tap(sheet->tiles()[0]->deleteBadge());
    f.settle();
    EXPECT_FALSE(QFile::exists(history[0]));
    // What remains is the second copy at index 0 and the lost file at index 1.
    EXPECT_EQ(sheet->tiles().size(), 2);

    // Selecting a tile applies it and closes the sheet.
    f.tap(sheet->tiles()[0]);
    // Closing takes time, so the test allows up to 2000 ms for the sheet to go.
    EXPECT_TRUE(MobileShellFixture::waitFor([] { return !openPanel<MobileBackgroundImagePickerSheet>(); }, 2000));
    EXPECT_EQ(stored<QString>("theme.backgroundImage"), history[1]);

    // Selecting an entry whose file went drops it and keeps the wallpaper.
    base::test::wait(p->controller()->selectBackgroundImage(lost));
    // The entry leaves both the controller's list and the stored history, while the stored
    // wallpaper stays as it was.
    EXPECT_FALSE(p->controller()->historyImages.contains(lost));
    EXPECT_FALSE(base::test::wait(theme().readHistoryBackgroundImages()).contains(lost));
    EXPECT_EQ(stored<QString>("theme.backgroundImage"), history[1]);

    // Clearing keeps the file and its entry.
    f.tap(p->clearButton());
    // Clearing removes just the setting, so the picture can be chosen again from the history.
    EXPECT_FALSE(stored<QString>("theme.backgroundImage"));
    EXPECT_TRUE(QFile::exists(history[1]));
    EXPECT_TRUE(base::test::wait(theme().readHistoryBackgroundImages()).contains(history[1]));
    EXPECT_FALSE(p->card(t::opacity));
    EXPECT_FALSE(p->wallpaperPreview()->showsImage());
}

TEST_P(MobileThemePageTest, SheetWithoutWallpaperOrHistory)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/theme"));
    MobileThemePage *p = page(f);
    ASSERT_TRUE(p);
    // This file is never created; its path is stored as the wallpaper as if the picture had been
    // lost later.
    const QString gone = f.home.file("gone.png");
    base::test::wait(theme().setBackgroundImage(gone));
    int picks = 0;
    p->controller()->imagePicker = [&](QWidget *) -> QCoro::Task<QString> {
        ++picks;
        // An empty path is how the picker reports that nothing was chosen.
        co_return QString();
    };
    // The wallpaper was set after the page had opened, so the controller has to load again to see
    // it.
    p->controller()->loadSettings();
    f.settle();
    EXPECT_FALSE(p->clearButton()) << "a missing file counts as no wallpaper";
    f.tap(p->wallpaperPreview());
    auto *sheet = openPanel<MobileBackgroundImagePickerSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->preview()->showsImage());
    EXPECT_EQ(sheet->preview()->emptyText(), MobileBackgroundImagePickerSheet::kNoWallpaper);
    EXPECT_FALSE(sheet->clearButton());
    // Setting a wallpaper through the service does not by itself put it into the history, so the
    // sheet shows its empty text.
    EXPECT_TRUE(sheet->tiles().isEmpty());
    EXPECT_TRUE(sheet->emptyHistory()->isVisible());
    savePicture(&f.window, "mobile_wallpaper_sheet_empty", GetParam());
    // 选择新图片 closes the sheet first, then asks the gallery; no pick changes nothing.
    f.tap(sheet->pickButton());
    EXPECT_TRUE(MobileShellFixture::waitFor([&] { return picks == 1; }, 2000));
    // Checked without another wait: by the time the picker has been asked, the sheet must already
    // be gone.
    EXPECT_FALSE(openPanel<MobileBackgroundImagePickerSheet>());
    // The page treats the missing file as no wallpaper but leaves the stored path untouched.
    EXPECT_EQ(stored<QString>("theme.backgroundImage"), gone);
    // The backgrounds folder is not even created when nothing is picked.
    EXPECT_TRUE(QDir(base::documentsDir()).entryList({"backgrounds"}).isEmpty());
}

// Runs each test once per theme and names the runs "light" and "dark" in place of gtest's default
// indexes.
INSTANTIATE_TEST_SUITE_P(Themes, MobileThemePageTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
