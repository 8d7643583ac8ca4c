/*
 * Drives the mobile theme sheet inside a running shell fixture, once light and once dark. Taps go
 * through the settings rows and the sheet's own chips, rows and dialogs, and after a step the
 * checks compare the config store with what the sheet and the settings page show. Sheet and colour
 * dialog are both modal panels in hosts of their own, so they are looked up by type with
 * openPanel. The config store and theme service are singletons and the steps within a test build
 * on one another, so their order matters.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/theme/mobile_theme_presets.h"
#include "app/service/theme/theme_service_impl.h"
#include "app/tests/view/mobile/mobile_shell_fixture.h"
#include "app/tests/view/mobile/theme/mobile_theme_test_support.h"
#include "app/theme/theme_installer.h"
#include "app/view/mobile/settings/mobile_settings_page.h"
#include "app/view/mobile/settings/mobile_settings_row.h"
#include "app/view/mobile/settings/mobile_settings_texts.h"
#include "app/view/mobile/theme/mobile_color_dialog.h"
#include "app/view/mobile/theme/mobile_custom_color_cell.h"
#include "app/view/mobile/theme/mobile_custom_palette_panel.h"
#include "app/view/mobile/theme/mobile_mode_chip.h"
#include "app/view/mobile/theme/mobile_snack_bar.h"
#include "app/view/mobile/theme/mobile_theme_choice_row.h"
#include "app/view/mobile/theme/mobile_theme_pages.h"
#include "app/view/mobile/theme/mobile_theme_sheet.h"
#include "app/view/mobile/theme/mobile_theme_summary.h"
#include "app/view/mobile/widgets/mobile_icon_button.h"
#include "app/view/mobile/widgets/mobile_text.h"
#include "app/widgets/dialog/mobile_alert_dialog.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

namespace st = mobile_settings_texts;

// Compared with the stored palette as plain text, so the order of the keys, the upper-case codes
// and the lack of blanks all count, not just the colours.
const QString kDefaultPalette = QStringLiteral(
    R"({"primary":"#2F7ED8","bg":"#F7F8FA","surface":"#FFFFFF","text":"#162232","blue":"#3293E6","amber":"#A87831"})");

// Theme colours are stored as the decimal text of the unsigned value: 0xFF2F7ED8 is expected as
// "4281302744".
QString argbText(std::uint32_t argb)
{
    return QString::number(argb);
}

// Null if no row has exactly this title. The tests pass the result straight to a tap, so a title
// changed in the app has to be changed here too.
MobileThemeChoiceRow *rowTitled(const QList<MobileThemeChoiceRow *> &rows, const QString &title)
{
    for (MobileThemeChoiceRow *r : rows) {
        if (r->title() == title)
            return r;
    }
    return nullptr;
}

// Returns a list and not one title, so a comparison with a single title also fails when two rows
// are marked at once or none is.
QStringList current(const QList<MobileThemeChoiceRow *> &rows)
{
    QStringList out;
    for (MobileThemeChoiceRow *r : rows) {
        if (r->isCurrent())
            out << r->title();
    }
    return out;
}

// Two marked chips give both texts joined by a comma and no marked chip gives an empty string, so
// either state fails a comparison with one mode.
QString currentMode(MobileThemeSheet *sheet)
{
    QStringList out;
    for (MobileModeChip *chip : sheet->modeChips()) {
        if (chip->isCurrent())
            out << chip->text();
    }
    return out.join(',');
}

// Scrolls the sheet's list so the widget is in view.
void reveal(MobileThemeSheet *sheet, QWidget *w)
{
    // 0 and 40 are the margins across and down that the scroll area tries to keep around the
    // widget.
    sheet->list()->ensureWidgetVisible(w, 0, 40);
    MobileShellFixture::settle();
}

// The parameter is true for the dark run and false for the light one.
class MobileThemeSheetTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(MobileThemeSheetTest, SummaryFollowsSchemeAndBrightness)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/settings"));
    // The setter is waited for, because the summary on the next line reads the brightness it
    // stores.
    base::test::wait(theme().setBrightness("light"));
    EXPECT_EQ(mobileThemeSummary(), QStringLiteral("默认配色 · 浅色"));
    ConfigServiceImpl::instance().writeConfig("theme.mobileScheme", QStringLiteral("jade"));
    base::test::wait(theme().setBrightness("dark"));
    EXPECT_EQ(mobileThemeSummary(), QStringLiteral("墨玉青 · 深色"));
    // An id without a preset is summed up as the default palette, though the open sheet marks no
    // row for it; OpensOnWhatOthersStored checks that side.
    ConfigServiceImpl::instance().writeConfig("theme.mobileScheme", QStringLiteral("nope"));
    base::test::wait(theme().setBrightness("auto"));
    EXPECT_EQ(mobileThemeSummary(), QStringLiteral("默认配色 · 跟随系统"));
}

// One long walk through a single open sheet: mode, preset, custom palette, colour dialog, reset,
// size, then the mode again. Each part starts from what the one before it stored.
TEST_P(MobileThemeSheetTest, EachChoiceIsStoredAtOnceAndTheSettingsRowsFollow)
{
    const bool dark = GetParam();
    MobileShellFixture f(dark, QStringLiteral("/mobile/settings"));
    // Has to come before the tap on the settings row, which reaches the sheet through this opener.
    // Tests that call showMobileThemeSheet themselves do without it.
    installMobileThemeSheetOpener();
    auto *settings = qobject_cast<MobileSettingsPage *>(f.page());
    ASSERT_TRUE(settings);
    f.tap(settings->row(st::colourTheme));
    MobileThemeSheet *sheet = openPanel<MobileThemeSheet>();
    ASSERT_TRUE(sheet) << "配色主题 opens the sheet";
    // The sheet is a panel over the page and not a route of its own, so the current key stays that
    // of the settings page.
    EXPECT_EQ(f.currentKey(), QStringLiteral("/mobile/settings"));
    EXPECT_EQ(sheet->height(), int(844 * MobileThemeSheet::kMaxShare));
    // Opened on a fresh store: the fixture's brightness, classic and 标准.
    EXPECT_EQ(currentMode(sheet), dark ? QStringLiteral("深色") : QStringLiteral("浅色"));
    EXPECT_EQ(current(sheet->presetRows()), QStringList{"默认配色"});
    EXPECT_EQ(current(sheet->sizeRows()), QStringList{"标准"});
    // The panel exists only while custom is the chosen scheme here: null on classic, set after the
    // custom row is tapped below.
    EXPECT_FALSE(sheet->customPanel());
    EXPECT_EQ(sheet->presetRows().size(), 14);
    EXPECT_EQ(sheet->sizeRows()[1]->subtitleText()->text(), QStringLiteral("设计稿默认尺寸 · 16 px"));
    savePicture(&f.window, "mobile_theme_sheet", dark);
    // Visible buttons must take the focus and carry a name for screen readers. Hidden ones are
    // passed over.
    for (QAbstractButton *b : sheet->findChildren<QAbstractButton *>()) {
        if (b->isVisible()) {
            EXPECT_NE(b->focusPolicy(), Qt::NoFocus) << b->accessibleName().toStdString();
            EXPECT_FALSE(b->accessibleName().isEmpty()) << b->metaObject()->className();
        }
    }

    // The chips stand in the order 跟随系统, 浅色, 深色, so index 0 stores "auto".
    f.tap(sheet->modeChips()[0]);
    EXPECT_EQ(stored<QString>("theme.brightness"), QStringLiteral("auto"));
    EXPECT_EQ(currentMode(sheet), QStringLiteral("跟随系统"));
    EXPECT_EQ(settings->row(st::colourTheme)->subtitleText()->text(), QStringLiteral("默认配色 · 跟随系统"))
        << "the settings page reloads after each change";

    f.tap(rowTitled(sheet->presetRows(), "墨玉青"));
    const MobileThemePreset &jade = MobileThemePresets::resolve("jade");
    EXPECT_EQ(stored<QString>("theme.mobileScheme"), QStringLiteral("jade"));
    // The stored colours are the preset's light ones in both runs; the brightness is kept under a
    // key of its own.
    EXPECT_EQ(stored<QString>("theme.primaryColor"), argbText(jade.light.primary.argb()));
    EXPECT_EQ(stored<QString>("theme.backgroundColor"), argbText(jade.light.bg.argb()));
    EXPECT_EQ(current(sheet->presetRows()), QStringList{"墨玉青"});
    EXPECT_TRUE(settings->row(st::colourTheme)->subtitleText()->text().startsWith("墨玉青"));

    // Choosing custom applies its colours but writes no palette.
    f.tap(rowTitled(sheet->presetRows(), "自定义星盘"));
    EXPECT_EQ(stored<QString>("theme.mobileScheme"), QStringLiteral("custom"));
    // With no palette stored, custom falls back to the primary and bg of kDefaultPalette.
    EXPECT_EQ(stored<QString>("theme.primaryColor"), argbText(0xFF2F7ED8));
    EXPECT_EQ(stored<QString>("theme.backgroundColor"), argbText(0xFFF7F8FA));
    // stored() gives an optional, so this says that the key has no value at all, not that its text
    // is empty.
    EXPECT_FALSE(stored<QString>("theme.mobileCustomPalette"));
    ASSERT_TRUE(sheet->customPanel());
    // The codes follow the key order of kDefaultPalette: primary, bg, surface, text, blue, amber.
    EXPECT_EQ(sheet->customPanel()->codesLine(),
              QStringLiteral("#2F7ED8 · #F7F8FA · #FFFFFF · #162232 · #3293E6 · #A87831"));
    reveal(sheet, sheet->customPanel());
    savePicture(&f.window, "mobile_theme_sheet_custom", dark);

    // The colour dialog: a bad code keeps it open, a lower-case one with blanks is taken.
    f.tap(sheet->customPanel()->cell("primary"));
    auto *dialog = openPanel<MobileAlertDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), QStringLiteral("主色"));
    auto *field = dialog->findChild<QLineEdit *>("hexField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text(), QStringLiteral("#2F7ED8"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("#2F7ED8"));
    // Focus may arrive some events after the dialog shows, so it is polled for and not read once.
    EXPECT_TRUE(MobileShellFixture::waitFor([&] { return field->hasFocus(); }, 2000));
    savePicture(&f.window, "mobile_theme_color_dialog", dark);
    // One code with three digits, one without the leading #, and one with an alpha pair in front.
    for (const char *bad : {"#FFF", "FF0000", "#FFFF0000"}) {
        // Without the reset, the message left by the round before would satisfy the check even if
        // this code raised none.
        MobileSnackBar::resetForTesting();
        field->setText(QString::fromLatin1(bad));
        // The dialog's actions are 取消 at index 0 and 保存 at index 1.
        f.tap(dialog->actions()[1]);
        EXPECT_EQ(MobileSnackBar::lastMessage(), MobileColorDialog::kInvalid) << bad;
        // An assert, because the next round goes on using the dialog and field pointers, which are
        // good only while this same dialog is open.
        ASSERT_EQ(openPanel<MobileAlertDialog>(), dialog) << bad;
    }
    EXPECT_FALSE(stored<QString>("theme.mobileCustomPalette"));
    field->clear();
    // Typed key by key and not set as text, so the blanks and lower-case letters pass through the
    // field's own input handling.
    QTest::keyClicks(field, " #ff0000 ");
    f.tap(dialog->actions()[1]);
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !openPanel<MobileAlertDialog>(); }, 2000));
    f.settle();
    // Changing one colour writes the whole palette. The old primary occurs once in the text, so
    // the replace leaves the other five codes as the expected defaults; it works on a copy, since
    // replace edits in place.
    EXPECT_EQ(stored<QString>("theme.mobileCustomPalette"), QString(kDefaultPalette).replace("#2F7ED8", "#FF0000"));
    EXPECT_EQ(stored<QString>("theme.mobileScheme"), QStringLiteral("custom"));
    EXPECT_EQ(stored<QString>("theme.primaryColor"), argbText(0xFFFF0000));
    ASSERT_TRUE(sheet->customPanel());
    // The panel is asked for again after the save, so the check doesn't depend on the earlier
    // panel and cells outliving the change.
    EXPECT_EQ(sheet->customPanel()->cell("primary")->code(), QStringLiteral("#FF0000"));

    // 取消 changes nothing.
    f.tap(sheet->customPanel()->cell("bg"));
    dialog = openPanel<MobileAlertDialog>();
    ASSERT_TRUE(dialog);
    // A valid code, so that it is 取消 and not the code check that keeps the colour out.
    dialog->findChild<QLineEdit *>("hexField")->setText("#000000");
    f.tap(dialog->actions()[0]);
    ASSERT_TRUE(MobileShellFixture::waitFor([] { return !openPanel<MobileAlertDialog>(); }, 2000));
    EXPECT_EQ(sheet->customPanel()->cell("bg")->code(), QStringLiteral("#F7F8FA"));

    // Reset writes the defaults again and re-applies custom, even twice.
    for (int i = 0; i < 2; ++i) {
        // Written past the sheet, which keeps its custom panel and reset button. Reset must then
        // store "custom" by itself. On the second pass the palette already equals the defaults,
        // and the scheme must be put back all the same.
        ConfigServiceImpl::instance().writeConfig("theme.mobileScheme", QStringLiteral("jade"));
        f.tap(sheet->customPanel()->resetButton());
        EXPECT_EQ(stored<QString>("theme.mobileCustomPalette"), kDefaultPalette);
        EXPECT_EQ(stored<QString>("theme.mobileScheme"), QStringLiteral("custom"));
        EXPECT_EQ(stored<QString>("theme.primaryColor"), argbText(0xFF2F7ED8));
    }

    f.tap(rowTitled(sheet->sizeRows(), "大号"));
    // The size is stored as text with one decimal, so 20 reads "20.0".
    EXPECT_EQ(stored<QString>("theme.fontSize"), QStringLiteral("20.0"));
    EXPECT_EQ(current(sheet->sizeRows()), QStringList{"大号"});
    EXPECT_EQ(settings->row(st::themeSize)->subtitleText()->text(), QStringLiteral("大号 · 20 px"));

    // Switching the mode restyles the open sheet once the app's theme follows.
    f.tap(sheet->modeChips()[dark ? 1 : 2]);
    // As the app does on every theme change (the fixture's reset dropped that connection).
    applyTheme();
    Q_EMIT theme().changed();
    f.settle();
    EXPECT_EQ(currentMode(sheet), dark ? QStringLiteral("浅色") : QStringLiteral("深色"));
    savePicture(&f.window, "mobile_theme_sheet_switched", dark);
    // Checked at this point because 大号, the largest size, is in use. Content wider than the
    // viewport would have to be scrolled sideways.
    EXPECT_LE(sheet->list()->widget()->width(), sheet->list()->viewport()->width()) << "large text still fits across";

    f.tap(sheet->closeButton());
    EXPECT_TRUE(MobileShellFixture::waitFor([] { return !openPanel<MobileThemeSheet>(); }, 2000));
}

// The store is filled before the sheet opens with a size between two options, an unknown
// brightness, an unknown scheme and a palette with one bad code and four keys left out.
TEST_P(MobileThemeSheetTest, OpensOnWhatOthersStored)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/settings"));
    auto &config = ConfigServiceImpl::instance();
    base::test::wait(theme().setFontSize(15));
    base::test::wait(theme().setBrightness("sepia"));
    config.writeConfig("theme.mobileScheme", QStringLiteral("gone"));
    config.writeConfig("theme.mobileCustomPalette", QStringLiteral(R"({"primary":"#123","bg":"#0A0B0C"})"));
    showMobileThemeSheet(f.page());
    f.settle();
    MobileThemeSheet *sheet = openPanel<MobileThemeSheet>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(currentMode(sheet), QStringLiteral("跟随系统"));
    EXPECT_TRUE(current(sheet->presetRows()).isEmpty()) << "an unknown scheme marks no row";
    EXPECT_FALSE(sheet->customPanel());
    // 15 is as far from 14 as from 16; the tie goes to the smaller size, 紧凑.
    EXPECT_EQ(current(sheet->sizeRows()), QStringList{"紧凑"});
    EXPECT_EQ(sheet->customPalette().value("primary").argb(), 0xFF2F7ED8u) << "an invalid code takes the default";
    EXPECT_EQ(sheet->customPalette().value("bg").argb(), 0xFF0A0B0Cu);

    // A row repairs the stored id; 标准 stores 16.
    f.tap(rowTitled(sheet->presetRows(), "默认配色"));
    EXPECT_EQ(stored<QString>("theme.mobileScheme"), QStringLiteral("classic"));
    f.tap(rowTitled(sheet->sizeRows(), "标准"));
    EXPECT_EQ(stored<QString>("theme.fontSize"), QStringLiteral("16.0"));

    // A colour saved after the sheet closed is dropped.
    base::test::wait(sheet->updateThemeScheme("custom"));
    f.settle();
    f.tap(sheet->customPanel()->cell("text"));
    auto *dialog = openPanel<MobileAlertDialog>();
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit *>("hexField")->setText("#010203");
    // The sheet closes first; no event runs between that and 保存.
    openHost<MobileThemeSheet>()->dismiss();
    // click() runs the connected slots within this call, so the save arrives while the sheet is
    // already dismissed.
    dialog->actions()[1]->click();
    f.settle();
    EXPECT_FALSE(openPanel<MobileThemeSheet>());
    // The value can be dereferenced because this test stored a palette at its start; the dropped
    // save must leave that one in place.
    EXPECT_FALSE(config.readConfig<QString>("theme.mobileCustomPalette")->contains("#010203"));
}

// The settings page's two appearance rows open the one sheet: 配色主题 whole
// from its top, 主题大小 titled so, its sizes in sight and the keys on the size
// in use, so what opens is what the row said.
TEST_P(MobileThemeSheetTest, TheSizeRowOpensTheSheetAtItsSizes)
{
    MobileShellFixture f(GetParam(), QStringLiteral("/mobile/settings"));
    installMobileThemeSheetOpener();
    auto *page = qobject_cast<MobileSettingsPage *>(f.page());
    ASSERT_TRUE(page);
    struct Case
    {
        QString row;
        QString title;
        bool atSizes;
    };
    for (const Case &c : {Case{st::colourTheme, MobileThemeSheet::kTitle, false},
                          Case{st::themeSize, MobileThemeSheet::kSizeLabel, true}}) {
        SCOPED_TRACE(c.row.toStdString());
        f.tap(page->row(c.row));
        MobileThemeSheet *sheet = nullptr;
        // The predicate also keeps the panel it found, so the wait leaves the sheet pointer set
        // for the checks below.
        ASSERT_TRUE(MobileShellFixture::waitFor([&] { return (sheet = openPanel<MobileThemeSheet>()) != nullptr; }));
        EXPECT_EQ(sheet->titleText()->text(), c.title);
        EXPECT_EQ(sheet->accessibleName(), c.title);
        QScrollArea *list = sheet->list();
        // Both rectangles are taken in global coordinates, as the two widgets have different
        // parents. The section must lie wholly inside the viewport; one cut off at the edge
        // doesn't count.
        const auto sizesInSight = [&] {
            const QRect seen(list->viewport()->mapToGlobal(QPoint()), list->viewport()->size());
            const QRect label(sheet->sizeSection()->mapToGlobal(QPoint()), sheet->sizeSection()->size());
            return seen.contains(label);
        };
        if (c.atSizes) {
            EXPECT_TRUE(MobileShellFixture::waitFor(sizesInSight)) << "the sizes lie out of sight";
            MobileThemeChoiceRow *inUse = nullptr;
            for (MobileThemeChoiceRow *row : sheet->sizeRows())
                if (row->isCurrent())
                    inUse = row;
            // Asserted before the wait below, which dereferences the row.
            ASSERT_TRUE(inUse);
            EXPECT_TRUE(MobileShellFixture::waitFor([&] { return inUse->hasFocus(); }));
            f.savePng(sheet->window(), QStringLiteral("mobile_theme_sheet_sizes"));
        } else {
            // Settling first gives a late scroll the chance to happen; read at once, the bar could
            // still be at 0 by accident.
            f.settle();
            EXPECT_EQ(list->verticalScrollBar()->value(), 0);
            // Also shows that the other case proves something: from the top of the list the sizes
            // can't be seen without scrolling.
            EXPECT_FALSE(sizesInSight());
        }
        f.tap(sheet->closeButton());
        ASSERT_TRUE(MobileShellFixture::waitFor([] { return !openPanel<MobileThemeSheet>(); }, 2000));
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, MobileThemeSheetTest, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace tavrio::test
