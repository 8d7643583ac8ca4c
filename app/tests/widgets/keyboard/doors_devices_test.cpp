/*
 * Runs the doors of device management on the desktop and on the phone against two device clients
 * that talk through a LAN host on loopback. The fixture starts the host, connects both clients and
 * gives b an employee whose work folder holds one text file; the window acts as a. Openers in the
 * table wait for a row, card or button, press it and return the control they started from. Doors
 * depend on what is already on screen, so the tests pick them in groups and move between the
 * device list and b's shared folder themselves.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/device_manager_service.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "app/tests/support/reset_agents.h"
#include "app/tests/widgets/keyboard/phone_doors_fixture.h"
#include "app/tests/widgets/shell/theme_for_tests.h"
#include "app/view/desktop/settings/devices/device_list_view.h"
#include "app/view/desktop/settings/devices/device_row.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.h"
#include "app/view/desktop/settings/settings_dialog_host.h"
#include "app/view/desktop/settings/settings_view.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_item.h"
#include "app/view/mobile/devices/file_explorer/mobile_file_sheets.h"
#include "app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.h"
#include "app/view/mobile/devices/mobile_device_card.h"
#include "app/view/mobile/devices/mobile_device_detail_sheet.h"
#include "app/view/mobile/devices/mobile_device_list_page.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/lan/lan_local_address.h"
#include "agent/src/service/employee_manager.h"
#include "agent/tests/lan/lan_test_support.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace tavrio::test::doors {

namespace {

// Only a bound against a hang: a LAN round trip on a busy two-core machine.
constexpr int kWait = 60000;

// SetUp writes the file under this name, and the rows of both explorers are looked up by the same
// name, so the two cannot drift apart.
const QString kNote = QStringLiteral("说明.txt");
// The folder b shares, where the file is.
const QString kShared = QStringLiteral("资料");

// The trailing space separates the path from the function that is appended to it in the table.
const QString kExplorer = QStringLiteral("app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.cpp ");
const QString kPhoneExplorer =
    QStringLiteral("app/view/mobile/devices/file_explorer/mobile_remote_file_explorer_page.cpp ");
const QString kPhonePicker = QStringLiteral("app/widgets/file/phone_file_picker.cpp PhoneFilePicker::pick › showDesktopDialog");

// Keeps the first visible dialog as a fallback and lets a later one replace it if that one is the
// active window. With a preview open over the explorer, the active preview wins whichever of the
// two the list gives first. Null means that no dialog is visible.
DesktopDialogHost *topDialog()
{
    DesktopDialogHost *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<DesktopDialogHost *>(w); host && host->isVisible())
            if (!found || host->isActiveWindow())
                found = host;
    return found;
}

// Gives null while no settings window is visible, so callers can poll it.
SettingsDialogHost *settingsWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<SettingsDialogHost *>(w); host && host->isVisible())
            return host;
    return nullptr;
}

// Searches the top dialog alone. While another active dialog lies over the explorer this gives
// null, and lookups built on it, such as fileRow, keep waiting until the explorer is on top again.
RemoteFileExplorerView *explorer()
{
    DesktopDialogHost *host = topDialog();
    return host ? host->findChild<RemoteFileExplorerView *>() : nullptr;
}

// The list's row of the other device, `b`.
QWidget *otherRow(const QString &b)
{
    QWidget *found = nullptr;
    // Window, list and rows are fetched again on each poll, because the list may be rebuilt while
    // device b comes online. The empty vector stands in until a list exists.
    waitUntil(
        [&] {
        auto *list = settingsWindow() ? settingsWindow()->findChild<DeviceListView *>() : nullptr;
        for (DeviceRow *row : list ? list->rows() : std::vector<DeviceRow *>())
            if (row->device().id == b && row->isVisible())
                found = row;
        return found != nullptr;
        },
        kWait);
    return found;
}

// Opens the details of device b, then presses the buttons in `then` one after the other. With
// {rename}, it clicks b's row, waits for the rename button in the dialog that opened and clicks
// that. The id and the names are captured by value, since the door table keeps the function long
// after this call has returned. The result is the row, even when the last press was on a button in
// a dialog.
std::function<QWidget *(AppDoorsTest &)> onTheOtherDevice(QString b, QStringList then = {})
{
    return [b, then](AppDoorsTest &) {
        QPointer<QWidget> row = otherRow(b);
        click(row);
        for (const QString &name : then) {
            QWidget *button = nullptr;
            // The top dialog is asked for anew on each poll, so a second name would be looked for
            // in whatever dialog the press before it left on top.
            EXPECT_TRUE(waitUntil([&] { return topDialog() && (button = named(topDialog(), name, 0)); }, kWait))
                << "no " << name.toStdString();
            click(button);
        }
        return row.data();
    };
}

// Waits up to kWait for a visible row whose accessible name equals `name`, and gives null after
// that. If two rows share the name, the later one is returned.
QAbstractButton *fileRow(const QString &name)
{
    QAbstractButton *found = nullptr;
    waitUntil(
        [&] {
        RemoteFileExplorerView *view = explorer();
        for (QAbstractButton *row : view ? view->rows() : std::vector<QAbstractButton *>())
            if (row->accessibleName() == name && row->isVisible())
                found = row;
        return found != nullptr;
        },
        kWait);
    return found;
}

// The explorer's 下载 of the file named `name`, beside its row.
QWidget *downloadButton(const QString &name)
{
    // The button is a sibling of the row, so the search starts at the row's parent. Starting at
    // the explorer could find the button of another file.
    QAbstractButton *row = fileRow(name);
    return row && row->parentWidget() ? named(row->parentWidget(), RemoteFileExplorerView::Texts::download) : nullptr;
}

// The name is copied into the function, because the reference passed in may be gone by the time
// the door is opened.
std::function<QWidget *(AppDoorsTest &)> pressInExplorer(const QString &name)
{
    return [name](AppDoorsTest &) {
        QPointer<QWidget> control = named(explorer(), name);
        click(control);
        return control.data();
    };
}

// The file dialog now shown answers `path` as a person types it and presses 保存.
void answerFileDialog(const QString &path)
{
    QFileDialog *dialog = nullptr;
    // A failed ASSERT leaves this helper alone. The opener that called it carries on to its own
    // wait, which then reports the missing dialog.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                dialog = d;
        return dialog != nullptr;
    }));
    // This is the object name of the line edit in Qt's own file dialog. A native platform dialog
    // has no such child, so the test needs the widget version.
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(name);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
}

// The phone's explorer page, and its row of the file named `name`.
MobileRemoteFileExplorerPage *phoneExplorer()
{
    // The page sits inside the app's window and need not be a top level, so the search goes
    // through all widgets.
    for (QWidget *w : QApplication::allWidgets())
        if (auto *page = qobject_cast<MobileRemoteFileExplorerPage *>(w); page && page->isVisible())
            return page;
    return nullptr;
}

// The phone's counterpart of fileRow: the page is looked up on each poll, an item has to be
// visible and carry exactly this name, and null comes back after kWait.
MobileFileItem *phoneFile(const QString &name)
{
    MobileFileItem *found = nullptr;
    waitUntil(
        [&] {
        MobileRemoteFileExplorerPage *page = phoneExplorer();
        for (MobileFileItem *item : page ? page->items() : QList<MobileFileItem *>())
            if (item->isVisible() && item->accessibleName() == name)
                found = item;
        return found != nullptr;
        },
        kWait);
    return found;
}

// Presses the more button of kNote, then taps the entries in `then`. It works once the page shows
// the shared folder, because the file is looked for there and not in the folder above.
std::function<QWidget *(AppDoorsTest &)> onThePhonesFile(QStringList then = {})
{
    return [then](AppDoorsTest &t) {
        MobileFileItem *item = phoneFile(kNote);
        QPointer<QWidget> more = item ? item->moreButton() : nullptr;
        // The item may be scrolled out of the page, where a press at its position would miss it.
        if (more)
            bringIntoView(more);
        click(more);
        // tapInSheet returns an opener like those in the table, which is called on the spot with
        // the same test.
        for (const QString &name : then)
            tapInSheet(name)(t);
        return more.data();
    };
}

// The phone list's card of the other device, then the entries of the sheet it opens.
std::function<QWidget *(AppDoorsTest &)> onThePhonesCard(QString b, QStringList then = {})
{
    return [b, then](AppDoorsTest &t) {
        QPointer<QWidget> card;
        // Waits for the card by device id, not by name, so a rename of the device would not break
        // the lookup.
        waitUntil(
            [&] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *c = qobject_cast<MobileDeviceCard *>(w); c && c->isVisible() && c->device().id == b)
                    card = c;
            return card != nullptr;
            },
            kWait);
        click(card);
        for (const QString &name : then)
            tapInSheet(name)(t);
        return card.data();
    };
}

} // namespace

// The entries do not share one starting state. The detail, rename and explorer doors start from
// the device list, while preview, download, upload and download_failed need the explorer open in
// the shared folder; the phone's entries split the same way. Hence the tests take them in groups
// through `only`.
const DoorTable &deviceDoors()
{
    // Has to equal DeviceDoorsTest::b. With another id the openers would wait for a device that
    // the fixture does not connect.
    static const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    static const DoorTable doors{
        {"detail",
         {QStringLiteral("app/view/desktop/settings/devices/device_list_view.cpp DeviceListView::showDetail › "
                         "showDesktopDialog")},
         onTheOtherDevice(b)},
        {"rename",
         {QStringLiteral("app/view/desktop/settings/devices/device_list_view.cpp DeviceListView::showRename › "
                         "showDesktopDialog")},
         onTheOtherDevice(b, {DeviceListView::Texts::rename})},
        {"explorer",
         {kExplorer + QStringLiteral("RemoteFileExplorerView::show › showDesktopDialog")},
         onTheOtherDevice(b, {DeviceListView::Texts::files}),
         // It has no close button of its own.
         {escape(), clickOutside()}},
        {"preview",
         {kExplorer + QStringLiteral("RemoteFileExplorerView::handlePreview › showDesktopDialog")},
         [](AppDoorsTest &) {
        // The row is found before the click, while the explorer is still the top dialog. Once the
        // preview is open, fileRow would no longer find it.
        QPointer<QWidget> row = fileRow(kNote);
        click(row);
        // Past the wait while the device reads the file.
        EXPECT_TRUE(waitUntil([] { return topDialog() && topDialog()->findChild<QPlainTextEdit *>(); }, kWait));
        return row.data();
         }},
        {"download",
         {kExplorer + QStringLiteral("RemoteFileExplorerView::handleDownload › FileDialogService::saveFile")},
         [](AppDoorsTest &) {
        QPointer<QWidget> button = downloadButton(kNote);
        click(button);
        return button.data();
         }},
        {"upload",
         {kExplorer + QStringLiteral("RemoteFileExplorerView::handleUpload › FileDialogService::openFile")},
         pressInExplorer(RemoteFileExplorerView::Texts::upload)},
        {"download_failed",
         {kExplorer + QStringLiteral("RemoteFileExplorerView::showErrorDialog › showDesktopDialog")},
         [](AppDoorsTest &) {
        // Saved where no folder is: the transfer fails and says why.
        QPointer<QWidget> button = downloadButton(kNote);
        click(button);
        // TMPDIR is read when the door opens, by which time SetUp has pointed it at the test's own
        // folder. The path then becomes tmp/无此目录/说明.txt under the test's home, and nothing here
        // creates the folder in between.
        answerFileDialog(QDir(qEnvironmentVariable("TMPDIR")).filePath(QStringLiteral("无此目录/说明.txt")));
        // The file dialog closes before the transfer reports back, so the door counts as open once
        // a dialog with the failure text is on top.
        EXPECT_TRUE(waitUntil([] { return topDialog() && named(topDialog(), RemoteFileExplorerView::Texts::downloadFailed, 0); },
                              kWait));
        return button.data();
         }},
        {"phone_detail",
         {QStringLiteral("app/view/mobile/devices/mobile_device_list_page.cpp "
                         "MobileDeviceListPage::showDeviceDetailSheet › showDesktopDialog")},
         onThePhonesCard(b),
         barrierCloses()},
        {"phone_rename",
         {QStringLiteral("app/view/mobile/devices/mobile_name_dialog.cpp MobileNameDialog::show › showDesktopDialog")},
         onThePhonesCard(b, {MobileDeviceDetailSheet::kRename}),
         sheetCloses()},
        {"phone_file_menu",
         {kPhoneExplorer + QStringLiteral("MobileRemoteFileExplorerPage::showFileMenu › showDesktopDialog")},
         onThePhonesFile(),
         barrierCloses()},
        {"phone_file_info",
         {kPhoneExplorer + QStringLiteral("MobileRemoteFileExplorerPage::showFileInfoDialog › showDesktopDialog")},
         onThePhonesFile({MobileFileSheets::kInfo}),
         // A sheet of rows with no button of its own.
         barrierCloses()},
        {"phone_preview",
         {kPhoneExplorer + QStringLiteral("MobileRemoteFileExplorerPage::handlePreview › showDesktopDialog")},
         [](AppDoorsTest &t) {
        // Uses the file opener as a plain call, then adds a wait of its own before handing the
        // more button back.
        QWidget *more = onThePhonesFile({MobileFileSheets::kPreview})(t);
        // Past the wait while the device reads the file.
        EXPECT_TRUE(namedAnywhere(MobileFileSheets::kClose, kWait)) << "no preview of the file";
        return more;
         },
         sheetCloses()},
        {"phone_upload",
         {kPhoneExplorer + QStringLiteral("MobileRemoteFileExplorerPage::handleUpload › FileDialogService::openFile"),
          kPhonePicker},
         tapThrough({MobileRemoteFileExplorerPage::kMenu, MobileRemoteFileExplorerPage::kUpload}),
         sheetCloses()},
    };
    return doors;
}

namespace {

// Two devices of the space a on a loopback LAN host, this window's a; b
// shares the work folder of its employee, which holds a text file.
class DeviceDoorsTest : public agent::test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        // The order of the steps matters. Singletons are reset before anything is configured, the
        // host starts before the clients that need its port, and both devices are registered
        // before b's employee is saved. The environment changes last, after the real values have
        // been kept for TearDown.
        resetAppSingletonsForTesting();
        agent::test::LanLoopbackTest::SetUp();
        resetDeviceLayer();
        agent::setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));
        base::test::wait(ConfigServiceImpl::instance().init(_home->file(QStringLiteral("config"))));
        SpaceConfig space;
        space.uuid = a;
        space.storagePath = _home->file(QStringLiteral("space"));
        // The space is added before it becomes the current one, since the second call refers to it
        // by uuid alone.
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(a));
        useTheme(false);
        startHost(hostSettings());
        for (const QString &id : {a, b})
            device(id);
        // Registration is polled for separately, because the connect calls in device() are not
        // taken as proof that the host knows both devices.
        ASSERT_TRUE(agent::test::waitUntil([&] { return registered(a) && registered(b); }, kWait));
        QString shared = _home->file(QStringLiteral("b-home/资料"));
        ASSERT_TRUE(QDir().mkpath(shared));
        // canonicalPath() gives an empty string for a path that does not exist, so the folder has
        // to be made first.
        shared = QDir(shared).canonicalPath();
        QFile note(QDir(shared).filePath(kNote));
        ASSERT_TRUE(note.open(QIODevice::WriteOnly) && note.write("周会纪要\n") > 0);
        // Closing flushes the buffered text, so b finds the whole content when it reads the file.
        note.close();
        agent::AiEmployeeEntity employee;
        employee.uuid = QStringLiteral("emp-files");
        employee.name = QStringLiteral("资料员");
        // Both device fields name b, which ties the employee and its work folder to the other
        // device and not to this window's.
        employee.deviceId = employee.currentDeviceId = b;
        employee.workPath = shared;
        employee.createTime = employee.updateTime = 100;
        base::test::wait(agent::EmployeeManagerImpl::getInstance(b).saveEmployee(employee));
        SettingsView::install();
        // Transfers keep their copies in the test's home.
        _realHome = qgetenv("HOME");
        _realTmp = qgetenv("TMPDIR");
        // The pictures stay where the other tests put theirs.
        _realScreens = qgetenv("TAVRIO_SCREENS_DIR");
        // galleryDir() is evaluated before TMPDIR changes below, so a folder derived from that
        // variable would still be the real one.
        qputenv("TAVRIO_SCREENS_DIR", QFile::encodeName(ui_kit::test::galleryDir()));
        const QString tmp = _home->file(QStringLiteral("tmp"));
        ASSERT_TRUE(QDir().mkpath(tmp));
        qputenv("TMPDIR", QFile::encodeName(tmp));
    }
    void TearDown() override
    {
        // The app closes first, so its widgets are gone before the clients they show are
        // disconnected.
        driver.closeApp();
        for (const QString &id : {a, b}) {
            agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
            // A client may not be initialized if SetUp stopped early at a failed ASSERT; there is
            // nothing to disconnect then.
            if (!client.isInitialized())
                continue;
            base::test::wait(client.disconnect());
            base::test::wait(client.context().agentManager().disposeAll());
        }
        agent::test::settle(50);
        // The environment belongs to the whole process, so without this later tests in the same
        // run would work in this test's home.
        qputenv("HOME", _realHome);
        qputenv("TMPDIR", _realTmp);
        // qgetenv() gives an empty array for a variable that is not set, so an empty value is
        // restored by unsetting it. A variable that was set but empty also ends up unset.
        if (_realScreens.isEmpty())
            qunsetenv("TAVRIO_SCREENS_DIR");
        else
            qputenv("TAVRIO_SCREENS_DIR", _realScreens);
        FileDialogService::resetForTesting();
        agent::test::LanLoopbackTest::TearDown();
        resetDeviceLayer();
    }
    // Called at both ends of a test, so that the device singletons neither bring state in from an
    // earlier test nor leave any for the next.
    static void resetDeviceLayer()
    {
        DeviceLanClient::resetForTesting();
        DeviceManagerService::resetForTesting();
        resetAgents();
    }
    // Creates and connects the client of one device. It needs the host running, because the port
    // is read from it.
    void device(const QString &id)
    {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        client.setClientSettings(clientSettings());
        agent::DeviceClientConfig config;
        // The id doubles as the folder name, which keeps the storage of the two devices apart.
        config.storagePath = _home->file(id);
        config.host = QStringLiteral("127.0.0.1");
        config.port = host().hostPort();
        config.topic = QStringLiteral("t");
        base::test::wait(client.initialize(config));
        base::test::wait(client.connect());
    }
    // Picks doors by id and keeps the order of the table, not that of the arguments:
    // only({"explorer", "detail"}) gives detail, then explorer. An id that matches no door adds
    // nothing, and one given twice adds its door twice.
    DoorTable only(std::initializer_list<const char *> ids)
    {
        DoorTable picked;
        for (const Door &door : deviceDoors())
            for (const char *id : ids)
                if (QString::fromLatin1(door.id) == QString::fromLatin1(id))
                    picked.push_back(door);
        return picked;
    }

    // The window's door runner: it opens the app and drives the doors in it.
    struct Driver final : AppDoorsTest
    {
        // AppDoorsTest is itself a test fixture with a pure virtual TestBody, so this empty body
        // is what allows it to exist as a member. GoogleTest runs SetUp and TearDown of the outer
        // fixture and not of this object, which is why TearDown calls closeApp itself.
        void TestBody() override {}
    } driver;

    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    QByteArray _realHome;
    QByteArray _realTmp;
    QByteArray _realScreens;
};

// 设备管理 in the settings window: the other device's details, 编辑名称 and
// 文件管理, and in its files a text's preview, 下载, 上传文件 and a download
// that fails, each closed every way, the keys back where they were.
TEST_F(DeviceDoorsTest, ThePairedDevicesDoorsGiveTheKeysBack)
{
    driver.openApp(QStringLiteral("/note"));
    // An ASSERT that fails inside openApp leaves openApp and not this test. The failure is
    // recorded for the running test, so it can be seen here and the rest is skipped.
    if (HasFatalFailure())
        return;
    SettingsView::show(driver.root.get(), std::nullopt);
    ASSERT_TRUE(waitUntil([] { return settingsWindow() && settingsWindow()->isActiveWindow(); }));
    click(named(settingsWindow(), QStringLiteral("设备管理")));
    // Waits until the list shows b, so the doors below do not start on a list that is still empty.
    ASSERT_TRUE(otherRow(b));
    driver.runDoors(only({"detail", "rename", "explorer"}), {}, QStringLiteral("devices"));
    if (HasFatalFailure())
        return;
    // Here the opener is called outside the runner, and the explorer it opens stays open as the
    // starting point for the second group.
    onTheOtherDevice(b, {DeviceListView::Texts::files})(driver);
    // The top level is what b shares: its employee's folder, which holds the file.
    QAbstractButton *folder = fileRow(kShared);
    ASSERT_TRUE(folder) << "the explorer lists no folder of b's";
    click(folder);
    // Entering the folder is asynchronous, and this waits for its listing before the doors that
    // need the file.
    ASSERT_TRUE(fileRow(kNote)) << "the explorer lists no file of b's";
    driver.runDoors(only({"preview", "download", "upload", "download_failed"}), {}, QStringLiteral("devices"));
}

// Repeats the setting on the mobile platform, once per window size. The size comes from GetParam()
// and goes both to the app's window and to the phone table runner.
class PhoneDeviceDoorsTest : public DeviceDoorsTest, public ::testing::WithParamInterface<QSize>
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so code that reads the platform while the fixture is being
        // built already sees the phone.
        qputenv("TAVRIO_PLATFORM", "mobile");
        // This also keeps the real HOME, so it has to run before HOME is replaced below. The base
        // TearDown puts the kept value back.
        DeviceDoorsTest::SetUp();
        // The phone's picker starts in the home folder: the test's.
        qputenv("HOME", QFile::encodeName(_home->path()));
    }
    void TearDown() override
    {
        DeviceDoorsTest::TearDown();
        // Unset last, so that the app is closed under the same platform it was opened with.
        qunsetenv("TAVRIO_PLATFORM");
    }
    void openPhone(const QString &route)
    {
        driver.openApp(route, GetParam());
        if (HasFatalFailure())
            return;
        // Replaces the driver's way of clicking outside. The quiet points are worked out at each
        // call, since the page under the sheet may have changed since the last one.
        driver.outside = [this] {
            const QList<QPoint> quiet = quietPoints(driver.root.get());
            ASSERT_FALSE(quiet.isEmpty()) << "no quiet point on the page";
            QTest::mouseClick(driver.root->windowHandle(), Qt::LeftButton, {}, quiet.back());
        };
    }
};

// The phone's 设备管理: the other device's sheet and the page's name dialog;
// in its files, a file's menu, 查看信息, 预览文件 and 上传文件.
TEST_P(PhoneDeviceDoorsTest, ThePhonesDeviceDoorsCloseEveryWay)
{
    openPhone(QStringLiteral("/mobile/devices"));
    if (HasFatalFailure())
        return;
    runPhoneTable(driver, GetParam(), only({"phone_detail", "phone_rename"}), {}, QStringLiteral("devices"));
    if (HasFatalFailure())
        return;
    // Goes into b's files outside the runner, because the second group starts from a page that
    // shows the file.
    onThePhonesCard(b, {MobileDeviceDetailSheet::kFiles})(driver);
    MobileFileItem *folder = phoneFile(kShared);
    ASSERT_TRUE(folder) << "the phone's explorer lists no folder of b's";
    // The folder's item may lie below the visible part of a short page.
    bringIntoView(folder);
    click(folder);
    ASSERT_TRUE(phoneFile(kNote)) << "the phone's explorer lists no file of b's";
    runPhoneTable(driver, GetParam(),
                  only({"phone_file_menu", "phone_file_info", "phone_preview", "phone_upload"}), {},
                  QStringLiteral("devices"));
}

// Each phone test runs at both sizes, 390 by 844 and 480 by 960, and widthName supplies the suffix
// of its name.
INSTANTIATE_TEST_SUITE_P(Widths, PhoneDeviceDoorsTest, ::testing::Values(QSize(390, 844), QSize(480, 960)), widthName);

} // namespace
} // namespace tavrio::test::doors
