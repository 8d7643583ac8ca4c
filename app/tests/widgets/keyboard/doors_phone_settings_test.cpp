/*
 * Opens the sheets, dialogs and pages of the phone's settings, log viewer, theme and about pages,
 * and closes them in each listed way. There is one door table for each starting place, since an
 * opener taps by the text that shows there. The fixture runs a fake version service and stores its
 * address in the configuration, so both update doors get a prepared answer. Tests that need a log
 * row or a colour scheme store it before they open the route. Only the log viewer has a field to
 * give the keys back to; the other tests pass an empty keys place.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/tests/fakes/fake_version_service.h"
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"
#include "app/view/mobile/settings/logs/mobile_full_screen_host.h"
#include "app/view/mobile/settings/logs/mobile_logs_view.h"
#include "app/view/mobile/theme/mobile_theme_keys.h"
#include "base/testing/wait.h"
#include "local_store/src/services/local_system_log_service.h"

#include <QLineEdit>
#include <QScrollArea>
#include <QUuid>

namespace tavrio::test::doors {

namespace {

const QString kFilePicker = QStringLiteral(
    "app/widgets/file/phone_file_picker.cpp PhoneFilePicker::pick › showDesktopDialog");

// Searches all widgets and not just the settings page, because the viewer is pushed through a
// full-screen host of its own. Hidden viewers are passed over.
MobileLogsView *logsView()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *view = qobject_cast<MobileLogsView *>(w); view && view->isVisible())
            return view;
    return nullptr;
}

// Null while no viewer is visible, so one wait on this function covers both the viewer and its
// search field.
QLineEdit *logsField()
{
    MobileLogsView *view = logsView();
    return view ? view->findChild<QLineEdit *>() : nullptr;
}

} // namespace

// The labels in the close lists belong to the doors: the update dialog is put off with 稍后提醒, while
// the theme sheets have a 关闭 button. The logs door is a page and not a sheet, so it takes the
// closing ways of a page.
const DoorTable &phoneSettingsDoors()
{
    static const DoorTable doors{
        {"theme_sheet",
         {QStringLiteral("app/view/mobile/theme/mobile_theme_sheet.cpp showMobileThemeSheet › showDesktopDialog")},
         tapNamed(QStringLiteral("配色主题")),
         sheetCloses(QStringLiteral("关闭"))},
        {"theme_size_sheet", {}, tapNamed(QStringLiteral("主题大小")), sheetCloses(QStringLiteral("关闭"))},
        {"update",
         {QStringLiteral("app/view/mobile/settings/mobile_settings_controller.cpp "
                         "MobileSettingsController::checkForUpdate › UpdateDialog::show")},
         tapNamed(QStringLiteral("检查更新")),
         sheetCloses(QStringLiteral("稍后提醒"))},
        {"logs",
         {QStringLiteral(
             "app/view/mobile/settings/logs/mobile_logs_view.cpp MobileLogsView::open › MobileFullScreenHost::push")},
         tapNamed(QStringLiteral("系统日志")),
         pageCloses()},
    };
    return doors;
}

// These doors start from an open log viewer. The first taps a row by its message, so a log with
// exactly this text must be stored before the viewer opens; the other two tap the viewer's own
// buttons.
const DoorTable &phoneLogDoors()
{
    static const DoorTable doors{
        {"log_detail",
         {QStringLiteral("app/view/mobile/settings/logs/mobile_logs_view.cpp MobileLogsView::MobileLogsView › "
                         "MobileFullScreenHost::push")},
         tapNamed(QStringLiteral("abcdefghijklmnopqrstuvwxyz")),
         pageCloses()},
        {"log_clear",
         {QStringLiteral("app/view/mobile/settings/logs/mobile_log_clear_dialog.cpp ask › showDesktopDialog")},
         tapNamed(QStringLiteral("清空日志")),
         sheetCloses()},
        {"log_export",
         {QStringLiteral("app/view/mobile/settings/logs/mobile_logs_controller.cpp MobileLogsController::exportLogs › "
                         "FileDialogService::saveFile")},
         tapNamed(QStringLiteral("导出日志")),
         sheetCloses()},
    };
    return doors;
}

const DoorTable &phoneThemeDoors()
{
    static const DoorTable doors{
        {"wallpapers",
         {QStringLiteral(
             "app/view/mobile/theme/mobile_theme_page.cpp MobileThemePage::showBackgroundPicker › showDesktopDialog")},
         tapNamed(QStringLiteral("壁纸")),
         sheetCloses(QStringLiteral("关闭"))},
        {"wallpaper_file",
         {QStringLiteral("app/view/mobile/theme/mobile_theme_page.cpp MobileThemePage::pickFromGallery › "
                         "FileDialogService::openFile"),
          kFilePicker},
         [](AppDoorsTest &t) {
        // The wallpaper sheet has to be open before its 选择新图片 can be tapped. The row on the page
        // is returned, because the sheet's button may be gone by the time the picker closes. Two
        // call sites are listed for this door, the page's request for a file and the picker that
        // answers it.
        QWidget *wallpaper = tapNamed(QStringLiteral("壁纸"))(t);
        tapInSheet(QStringLiteral("选择新图片"))(t);
        return wallpaper;
         },
         sheetCloses()},
        };
    return doors;
}

// The last member is a preparing step, run ahead of the opener. It taps 配色主题 only when the sheet's
// 自定义星盘 is not showing, so a sheet still open from the round before is used again and not opened
// twice.
const DoorTable &phoneThemeSheetDoors()
{
    static const DoorTable doors{
        {"custom_colour",
         {QStringLiteral("app/view/mobile/theme/mobile_color_dialog.cpp MobileColorDialog::show › showDesktopDialog")},
         tapInSheet(QStringLiteral("主色")),
         sheetCloses(),
         [](AppDoorsTest &t) {
        // The sheet stays open between the rounds; the first opens it.
        if (!namedAnywhere(QStringLiteral("自定义星盘"), 0))
            tapNamed(QStringLiteral("配色主题"))(t);
         }},
        };
    return doors;
}

// The id "update" also stands in the settings table, but this door is reached through another
// controller. The labels "about" and "settings" given to the runs tell the two apart.
const DoorTable &phoneAboutDoors()
{
    static const DoorTable doors{
        {"update",
         {QStringLiteral("app/view/mobile/about/mobile_about_controller.cpp MobileAboutController::showUpdateSheet › "
                         "UpdateDialog::show")},
         tapNamed(QStringLiteral("检查更新")),
         sheetCloses(QStringLiteral("稍后提醒"))},
    };
    return doors;
}

namespace {

class PhoneSettingsDoorsTest : public PhoneDoorsTest
{
public:
    // The base fixture comes first, so that the address is written into the configuration it has
    // set up. The answer is filled in before the address is stored, so a check for updates finds
    // the prepared version as soon as it can reach the service.
    void SetUp() override
    {
        PhoneDoorsTest::SetUp();
        versions = std::make_unique<FakeVersionService>();
        versions->latest = {{"code", 0},
                            {"data",
                             {{"id", 7},
                              {"title", "Tavrio 2.4"},
                              {"version_code", "2.4.0"},
                              {"content", "- 修复若干问题"},
                              {"is_latest", true}}}};
        ConfigServiceImpl::instance().writeConfig(AppVersionService::kServiceUrlKey, versions->apiBase());
    }
    // Reverse order of the setup: the fake goes last, so a request still under way while the base
    // fixture closes down meets a live object.
    void TearDown() override
    {
        PhoneDoorsTest::TearDown();
        versions.reset();
    }
    // Created for each test and kept until after the base tear-down, because the stored address
    // points at it.
    std::unique_ptr<FakeVersionService> versions;
};

// The settings page's sheets and dialogs, opened by a tap on their rows:
// closed by the back key, their own button or a tap beside them, the keys
// are back on the page, which has no field.
TEST_P(PhoneSettingsDoorsTest, TheSettingsRowsDoorsCloseEveryWay)
{
    openPhone(QStringLiteral("/mobile/settings"));
    if (HasFatalFailure())
        return;
    runPhoneDoors(phoneSettingsDoors(), {}, QStringLiteral("settings"));
}

// The log viewer with the keys in its search: a row's detail, 清空日志's
// question and 导出日志's file picker give them back at its caret.
TEST_P(PhoneSettingsDoorsTest, TheLogViewersDoorsGiveTheKeysBackToItsSearch)
{
    // The keys typed after the doors spell the alphabet into the search, which the row keeps matching.
    local_store::SystemLog log;
    // A warning dated one minute back, 60'000 ms before now, with the same moment as its create
    // and update time. It carries the test's space id and is inserted before the page opens, so
    // the viewer has it from its first load.
    log.uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
    log.spaceId = spaceId;
    log.level = local_store::LogLevel::warning;
    log.message = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    log.timestamp = base::DateTime::fromMs(QDateTime::currentMSecsSinceEpoch() - 60'000);
    log.createTime = log.timestamp;
    log.updateTime = log.timestamp;
    base::test::wait(local_store::LocalSystemLogService::getInstance(databasePath()).insertLog(log));
    openPhone(QStringLiteral("/mobile/settings"));
    if (HasFatalFailure())
        return;
    click(named(root.get(), QStringLiteral("系统日志")));
    ASSERT_TRUE(waitUntil([] { return logsField() != nullptr; }));
    // The row must show before the doors run. The wait above found the field through logsView, so
    // the viewer is known to be there.
    ASSERT_TRUE(named(logsView(), log.message));
    // The function itself is passed, not its result, so the field is looked up afresh each time
    // the keys are checked.
    runPhoneDoors(phoneLogDoors(), appendingKeys(&logsField), QStringLiteral("logs"));
}

// The theme page's 壁纸 sheet, and the picture picker its 选择新图片 opens.
TEST_P(PhoneSettingsDoorsTest, TheThemePagesDoorsCloseEveryWay)
{
    openPhone(QStringLiteral("/mobile/theme"));
    if (HasFatalFailure())
        return;
    runPhoneDoors(phoneThemeDoors(), {}, QStringLiteral("theme"));
}

// The theme sheet's own colour dialog, over the sheet: the keys go back into the sheet.
TEST_P(PhoneSettingsDoorsTest, TheThemeSheetsColourDialogGivesTheKeysBackToTheSheet)
{
    // Stored before the page opens, so the sheet comes up with the custom scheme already chosen.
    // The door then taps its 主色 entry.
    ConfigServiceImpl::instance().writeConfig(mobile_theme_keys::scheme, QStringLiteral("custom"));
    openPhone(QStringLiteral("/mobile/settings"));
    if (HasFatalFailure())
        return;
    runPhoneDoors(phoneThemeSheetDoors(), {}, QStringLiteral("theme_sheet"));
}

// The about page's 检查更新 finds a version and shows it.
TEST_P(PhoneSettingsDoorsTest, TheAboutPagesUpdateDialogClosesEveryWay)
{
    openPhone(QStringLiteral("/mobile/about"));
    if (HasFatalFailure())
        return;
    runPhoneDoors(phoneAboutDoors(), {}, QStringLiteral("about"));
}

// Every test above runs twice, once in a narrow and once in a wider phone window, because a sheet
// or row may be laid out differently at each width.
INSTANTIATE_TEST_SUITE_P(Widths, PhoneSettingsDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)),
                         widthName);

} // namespace
} // namespace tavrio::test::doors
