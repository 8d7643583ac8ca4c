/*
 * Tests the dialogs opened from the appearance settings: theme presets, patterns and the wallpaper
 * with its history and mask colours. Each dialog appears in a host of its own beside the settings
 * window, and the tests follow a choice from the click through the closing dialog to the stored
 * value and back to the pane. Storing and redrawing finish later than the click, so most steps
 * wait or settle before they read. The wallpaper test is one long sequence in which each step
 * relies on the history and selection left by the one before.
 */
#include "app/tests/view/settings/settings_test_support.h"

#include "app/service/theme/desktop_theme_presets.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/view/desktop/settings/appearance/appearance_settings_controller.h"
#include "app/view/desktop/settings/appearance/appearance_settings_view.h"
#include "app/view/desktop/settings/appearance/widgets/background_image_history_item.h"
#include "app/view/desktop/settings/appearance/widgets/background_image_picker_dialog.h"
#include "app/view/desktop/settings/appearance/widgets/desktop_theme_picker.h"
#include "app/view/desktop/settings/appearance/widgets/desktop_theme_preview_card.h"
#include "app/view/desktop/settings/appearance/widgets/mask_color_item.h"
#include "app/view/desktop/settings/appearance/widgets/pattern_picker_item.h"
#include "app/view/desktop/settings/blocks/settings_item.h"
#include "app/view/desktop/settings/blocks/settings_value_slider.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/app_paths.h"

#include <QDir>
#include <QImage>
#include <QPushButton>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// The newest visible dialog host other than the settings window.
DesktopDialogHost *innerDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *host = qobject_cast<DesktopDialogHost *>(w);
        // The settings window is a dialog host too, so it has to be excluded by its own type. The
        // first match is returned, which is enough as long as one inner dialog is open at a time.
        if (host && host->isVisible() && !qobject_cast<SettingsDialogHost *>(host))
            return host;
    }
    return nullptr;
}

QString picture(const QString &folder, const QString &name, QColor colour)
{
    // A single-colour image is enough as a wallpaper source. QImage::save picks the format from
    // the file name's suffix, so the name must carry one.
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = QDir(folder).filePath(name);
    image.save(path);
    return path;
}

} // namespace

class AppearanceDialogs : public SettingsWindowTest
{
protected:
    AppearanceSettingsController *look() const
    {
        return controller()->pane<AppearanceSettingsController>(QStringLiteral("外观"));
    }
    AppearanceSettingsView *lookView() const { return pane<AppearanceSettingsView>(); }
    // Can still return null after a timeout, because EXPECT records the failure without leaving
    // the method.
    DesktopDialogHost *waitInner()
    {
        EXPECT_TRUE(waitUntil([] { return innerDialog() != nullptr; }, 3000));
        settle();
        return innerDialog();
    }
    void waitInnerGone()
    {
        EXPECT_TRUE(waitUntil([] { return innerDialog() == nullptr; }, 3000));
    }
};

TEST_F(AppearanceDialogs, PresetPickerStoresTheChosenPresetAndCloses)
{
    for (bool dark : {false, true}) {
        // The second round expects classic to be selected again although the first one stored
        // jade, so each round depends on start() bringing back the defaults.
        start(dark, {1200, 800});
        open();
        QTest::mouseClick(lookView()->presetCard(), Qt::LeftButton);
        DesktopDialogHost *host = waitInner();
        ASSERT_TRUE(host);
        auto *picker = qobject_cast<DesktopThemePicker *>(host->dialog());
        ASSERT_TRUE(picker);
        ASSERT_EQ(picker->cards().size(), std::size_t(DesktopThemePresets::all().size()));
        EXPECT_EQ(picker->cards().front()->preset().id, QStringLiteral("classic"));
        EXPECT_TRUE(picker->cards().front()->selected());
        EXPECT_TRUE(picker->grab().save(
            galleryFolder() + (dark ? "/settings_theme_picker_dark.png" : "/settings_theme_picker_light.png")));
        DesktopThemePreviewCard *jade = nullptr;
        for (auto *card : picker->cards()) {
            if (card->preset().id == QStringLiteral("jade"))
                jade = card;
        }
        ASSERT_TRUE(jade);
        QTest::mouseClick(jade, Qt::LeftButton);
        waitInnerGone();
        EXPECT_EQ(stored(QStringLiteral("theme.desktopScheme")).toString(), QStringLiteral("jade"));
        // The value is stored first and the pane's card follows later, hence a wait here after a
        // direct check above.
        ASSERT_TRUE(waitUntil([&] { return lookView()->presetCard()->preset().id == QStringLiteral("jade"); }, 3000));
        openSettingsHost()->dismiss();
        ASSERT_TRUE(waitUntil([] { return openSettingsHost() == nullptr; }, 3000));
    }
    // The third column starts exactly at a width of 560; one pixel less still gives two.
    EXPECT_EQ(DesktopThemePicker::columnsFor(559), 2);
    EXPECT_EQ(DesktopThemePicker::columnsFor(560), 3);
}

TEST_F(AppearanceDialogs, PatternDialogStoresATileAndCloses)
{
    open();
    lookView()->patternButton()->click();
    DesktopDialogHost *host = waitInner();
    ASSERT_TRUE(host);
    const auto tiles = host->findChildren<PatternPickerItem *>();
    ASSERT_EQ(tiles.size(), 16);
    // The first tile stands for no pattern, so the 16 tiles offer at most 15 real ones.
    EXPECT_FALSE(tiles.front()->hasPattern());
    EXPECT_TRUE(tiles.back()->hasPattern());
    EXPECT_TRUE(host->dialog()->grab().save(galleryFolder() + "/settings_pattern_dialog_light.png"));
    PatternPickerItem *wave = nullptr;
    for (auto *tile : tiles) {
        if (tile->patternId() == QStringLiteral("wave"))
            wave = tile;
    }
    ASSERT_TRUE(wave);
    QTest::mouseClick(wave, Qt::LeftButton);
    waitInnerGone();
    EXPECT_EQ(stored(AppearanceSettingsController::kPatternKey).toString(), QStringLiteral("wave"));
    // The id wave is what gets stored, while the button shows the pattern's display name.
    EXPECT_EQ(lookView()->patternButton()->text(), QStringLiteral("波浪纹"));
}

TEST_F(AppearanceDialogs, WallpaperIsCopiedKeptInHistoryAndCleared)
{
    open();
    const QString source = picture(base::dataRoot(), QStringLiteral("sea.png"), QColor(30, 120, 200));
    // Replaces the file dialog with a coroutine that returns the prepared picture at once. A
    // coroutine lambda reads its captures through the lambda object, so the picker must stay set
    // until the coroutine is done.
    look()->imagePicker = [source](QWidget *) -> QCoro::Task<QString> { co_return source; };
    // Five rows without a wallpaper; two more appear once one is set, which makes the seven
    // checked below.
    EXPECT_EQ(lookView()->visibleRows().size(), 5u);

    // Twice the same source: two copies, two history entries.
    for (int round = 0; round < 2; ++round) {
        lookView()->showBackgroundPicker();
        DesktopDialogHost *host = waitInner();
        ASSERT_TRUE(host);
        auto *dialog = host->findChild<BackgroundImagePickerDialog *>();
        ASSERT_TRUE(dialog);
        if (round == 0) {
            EXPECT_FALSE(dialog->clearButton()->isEnabled());
            EXPECT_TRUE(host->dialog()->grab().save(galleryFolder() + "/settings_wallpaper_dialog_empty.png"));
        }
        QTest::mouseClick(dialog->chooseButton(), Qt::LeftButton);
        waitInnerGone();
        QTest::qWait(2); // the copies are named by the millisecond
    }
    const QStringList history = look()->imageHistory();
    // New entries go to the end, so history[1] is the latest copy and the current wallpaper. This
    // list is a snapshot that later steps use for the paths, even after an entry is removed.
    ASSERT_EQ(history.size(), 2);
    EXPECT_NE(history[0], history[1]);
    for (const QString &path : history) {
        EXPECT_TRUE(path.startsWith(AppearanceSettingsController::backgroundsFolder() + "/background_"));
        EXPECT_TRUE(path.endsWith(".png"));
    }
    EXPECT_EQ(stored(QStringLiteral("theme.backgroundImage")).toString(), history[1]);
    settle();
    EXPECT_EQ(lookView()->visibleRows().size(), 7u);

    // Selecting an existing entry adds nothing; removing the current one clears the wallpaper.
    lookView()->showBackgroundPicker();
    DesktopDialogHost *host = waitInner();
    auto *dialog = host->findChild<BackgroundImagePickerDialog *>();
    ASSERT_EQ(dialog->items().size(), 2u);
    EXPECT_TRUE(dialog->showsPreviewImage());
    EXPECT_TRUE(host->dialog()->grab().save(galleryFolder() + "/settings_wallpaper_dialog_light.png"));
    QTest::mouseClick(dialog->items()[0], Qt::LeftButton);
    waitInnerGone();
    EXPECT_EQ(look()->imageHistory().size(), 2);
    // The dialog's items follow the order of the history, so clicking item 0 makes history[0]
    // current.
    EXPECT_EQ(stored(QStringLiteral("theme.backgroundImage")).toString(), history[0]);

    lookView()->showBackgroundPicker();
    host = waitInner();
    dialog = host->findChild<BackgroundImagePickerDialog *>();
    // The mark is made visible by hand, without simulating a hover, so that the click has a
    // visible target.
    dialog->items()[0]->removeMark()->show();
    QTest::mouseClick(dialog->items()[0]->removeMark(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return look()->imageHistory().size() == 1; }, 3000));
    // Removing an entry deletes the copied file as well, not just its place in the list.
    EXPECT_FALSE(QFileInfo::exists(history[0]));
    // The removed entry was the current one. The wallpaper is cleared and does not fall back to
    // the remaining copy.
    EXPECT_FALSE(look()->currentImage().has_value());
    EXPECT_TRUE(innerDialog() != nullptr); // a removal keeps the dialog open
    settle();
    EXPECT_EQ(dialog->items().size(), 1u);
    host->dismiss();
    waitInnerGone();

    // The mask swatches: the no-mask one clears, the others store their colour.
    look()->selectBackgroundImage(history[1]);
    settle();
    ASSERT_EQ(lookView()->maskSwatches().size(), 7u);
    QTest::mouseClick(lookView()->maskSwatches()[2], Qt::LeftButton);
    // 2147483648 is 0x80000000, black with an alpha of 128 in ARGB order. It is one more than a
    // signed 32-bit integer can hold, and the check compares it as text.
    ASSERT_TRUE(waitUntil([&] { return stored("theme.backgroundImageColor").toString() == "2147483648"; }, 3000));
    settle();
    EXPECT_TRUE(static_cast<MaskColorItem *>(lookView()->maskSwatches()[2])->selected());
    QTest::mouseClick(lookView()->maskSwatches()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !ThemeServiceImpl::instance().backgroundImageColor().has_value(); }, 3000));
    settle();
    // With the mask cleared no swatch is marked as selected, not even the no-mask one that was
    // just clicked.
    for (QWidget *swatch : lookView()->maskSwatches())
        EXPECT_FALSE(static_cast<MaskColorItem *>(swatch)->selected());
    // The contrast colour follows the mask's brightness: black on a white mask and white on a
    // black one, both with the same alpha of 0x80.
    EXPECT_EQ(MaskColorItem::contrastColor(0x80FFFFFF), QColor(Qt::black));
    EXPECT_EQ(MaskColorItem::contrastColor(0x80000000), QColor(Qt::white));
    EXPECT_TRUE(
        openSettingsHost()->settingsDialog()->grab().save(galleryFolder() + "/settings_外观_wallpaper_light.png"));

    // The pane's own clear button keeps the window and the history.
    QTest::mouseClick(lookView()->clearImageButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !ThemeServiceImpl::instance().backgroundImage().has_value(); }, 3000));
    settle();
    EXPECT_EQ(lookView()->visibleRows().size(), 5u);
    // Clearing takes away the selection and the two extra rows, but the copy stays in the history
    // and can be chosen again.
    EXPECT_EQ(look()->imageHistory().size(), 1);
    EXPECT_TRUE(openSettingsHost() != nullptr);
}

TEST_F(AppearanceDialogs, StoredFontSizeIsCutToAWholeNumber)
{
    // Stored before the settings open, so the pane meets the fraction when it first reads the
    // value.
    finishWithin(ThemeServiceImpl::instance().setFontSize(15.5));
    open();
    // 15.5 becomes 15, where rounding to the nearest would give 16.
    EXPECT_EQ(look()->fontSize(), 15);
    EXPECT_EQ(lookView()->fontSlider()->valueLabel(), QStringLiteral("15"));
}
