/*
 * Tests the device list of the settings window, its detail, rename and file explorer dialogs, and
 * the text helpers behind them. The label tests call plain functions with tables of input and
 * expected text, while the row test paints real widgets to see where names are cut. The pane tests
 * share a fixture that installs a scripted device source before the pane is opened, then drive the
 * interface with mouse clicks and compare what it shows with what the fake holds or recorded.
 * Loading and dialogs finish asynchronously, so each step waits for its result before the next
 * click. Changes a test makes to the fake reach the view only when the list is read again.
 */
#include "app/tests/view/settings/folder_file_access.h"
#include "app/tests/view/settings/settings_test_support.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/view/desktop/settings/devices/device_labels.h"
#include "app/view/desktop/settings/devices/device_list_controller.h"
#include "app/view/desktop/settings/devices/device_list_view.h"
#include "app/view/desktop/settings/devices/device_row.h"
#include "app/view/desktop/settings/devices/device_source.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_dialog_frame.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "base/error.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// The id and status go through Latin-1, so they must be plain ASCII here, while name, type and
// platform arrive as QString and may hold Chinese text. Passing std::nullopt leaves a field
// absent, which is a different input from an empty QString; the label tests use both.
agent::LanDeviceInfo device(const char *id, std::optional<QString> name, std::optional<QString> type,
                            std::optional<QString> platform, const char *status = "online")
{
    agent::LanDeviceInfo d;
    d.id = QString::fromLatin1(id);
    d.name = std::move(name);
    d.type = std::move(type);
    d.platform = std::move(platform);
    d.status = QString::fromLatin1(status);
    return d;
}

// The LAN as the pane sees it, scripted.
class FakeDevices final : public DeviceSource
{
public:
    QList<agent::LanDeviceInfo> online;
    QList<agent::LanDeviceInfo> cached;
    // Compared with an id in isLocalDevice, so it has to be set before the pane loads for a row to
    // count as local.
    QString localId;
    bool connected = true;
    // While this holds a text, renameDevice throws it before recording or changing anything, so
    // renames lists accepted renames only.
    std::optional<QString> renameError;
    QList<std::pair<QString, QString>> renames;
    // Null unless a test sets it; the explorer test assigns it before opening any dialog.
    std::shared_ptr<RemoteFileAccess> files;

    QCoro::Task<void> setCurrentSpace(QString) override { co_return; }
    QCoro::Task<void> requestDeviceInfoBroadcast() override
    {
        // Makes a refresh fail at the broadcast step. getOnlineDevices does not look at connected
        // and would still return the online list.
        if (!connected)
            throw base::Error(QStringLiteral("设备未连接"));
        co_return;
    }
    QCoro::Task<QList<agent::LanDeviceInfo>> getOnlineDevices() override
    {
        QList<agent::LanDeviceInfo> copy = online; // co_return of a member would move it out
        co_return copy;
    }
    QList<agent::LanDeviceInfo> cachedDevices() const override { return cached; }
    bool isLocalDevice(const QString &id) const override { return id == localId; }
    bool isConnected() const override { return connected; }
    QCoro::Task<void> renameDevice(QString id, QString name) override
    {
        if (renameError)
            throw base::Error(*renameError);
        renames.append({id, name});
        // Writes the new name into the list that later reads return, so a reload shows the rename
        // as a real device would report it.
        for (auto &d : online) {
            if (d.id == id)
                d.name = name;
        }
        co_return;
    }
    std::shared_ptr<RemoteFileAccess> fileAccess() override { return files; }
};

// Finds the visible dialog in front, leaving out the settings window, which is a dialog host
// itself. With several open, the active window wins; if none is active, the first one enumerated
// is returned. Null means that no dialog is open, which the tests use as the sign that one has
// closed.
DesktopDialogHost *topDialog()
{
    DesktopDialogHost *found = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *host = qobject_cast<DesktopDialogHost *>(w);
        if (host && host->isVisible() && !qobject_cast<SettingsDialogHost *>(host))
            if (!found || host->isActiveWindow())
                found = host;
    }
    return found;
}

// Matches the whole text exactly and returns the first hit, or null when the dialog has no such
// widget.
template <typename T>
T *findIn(DesktopDialogHost *host, const QString &text)
{
    for (T *w : host->findChildren<T *>()) {
        if (w->text() == text)
            return w;
    }
    return nullptr;
}

} // namespace

// A name that fits is painted whole: a width rounded down to whole pixels cut
// short Latin names, "vm" into "v…"; a name longer than half the row is cut.
TEST(DeviceRowName, ANameThatFitsIsWholeAndALongOneIsCut)
{
    ScopedKitTheme theme(false);
    QWidget list;
    auto *column = new QVBoxLayout(&list);
    const QString longName = QStringLiteral("workstation-") + QString(60, u'x');
    QList<DeviceRow *> rows;
    for (const QString &name : {QStringLiteral("vm"), QStringLiteral("ab"), QStringLiteral("lab-pc"),
                                QStringLiteral("MacBook-Pro"), QStringLiteral("书房电脑"), longName}) {
        auto *row = new DeviceRow(device("d", name, QStringLiteral("desktop"), QStringLiteral("linux")), rows.isEmpty(),
                                  QStringLiteral("刚刚"), &list);
        column->addWidget(row);
        rows << row;
    }
    list.resize(600, 420);
    list.show();
    // Lets the show, layout and paint events run, so that the rows have their real width before
    // shownName is read.
    QCoreApplication::processEvents();
    for (DeviceRow *row : rows) {
        const QString name = *row->device().name;
        if (name == longName) {
            // U+2026 is the single ellipsis character. The long name has 12 + 60 = 72 characters,
            // so the shown text must end in the ellipsis and be shorter than that.
            EXPECT_TRUE(row->shownName().endsWith(QChar(0x2026))) << row->shownName().toStdString();
            EXPECT_LT(row->shownName().size(), name.size());
        } else {
            EXPECT_EQ(row->shownName(), name);
        }
    }
    EXPECT_TRUE(saveGalleryPng(list, QStringLiteral("settings_device_row_names")));
}

TEST(DeviceLabels, NamesIconsModelsAndTimes)
{
    struct Row
    {
        agent::LanDeviceInfo device;
        QString name;
        QString icon;
        QString model;
    };
    // An absent name and an empty one both fall back to a generic label. The type is matched
    // without regard to case ("Tablet") and the platform decides when there is no type: "Android"
    // gives the phone label and icon. An unknown type such as "robot" gets the unknown label, but
    // its raw text is still shown as the model.
    const std::vector<Row> rows = {
        {device("a", QStringLiteral("书房"), QStringLiteral("desktop"), std::nullopt), "书房", "computer", "桌面端"},
        {device("b", std::nullopt, std::nullopt, QStringLiteral("Android")), "移动设备", "phone_android", "Android"},
        {device("c", QString(), QStringLiteral("Tablet"), std::nullopt), "平板设备", "tablet_android", "平板"},
        {device("d", std::nullopt, std::nullopt, QStringLiteral("linux")), "桌面设备", "computer", "linux"},
        {device("e", std::nullopt, QStringLiteral("web"), std::nullopt), "Web 设备", "devices", "Web 端"},
        {device("f", std::nullopt, QStringLiteral("robot"), std::nullopt), "未知设备", "devices", "robot"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(device_labels::displayName(row.device), row.name) << row.device.id.toStdString();
        EXPECT_EQ(device_labels::icon(row.device), row.icon) << row.device.id.toStdString();
        EXPECT_EQ(device_labels::model(row.device), row.model) << row.device.id.toStdString();
    }
    // Twelve characters are the longest id shown whole; with thirteen, the first eight are kept
    // and three dots follow.
    EXPECT_EQ(device_labels::shortId(QStringLiteral("123456789012")), QStringLiteral("123456789012"));
    EXPECT_EQ(device_labels::shortId(QStringLiteral("1234567890123")), QStringLiteral("12345678..."));
    // Times are in microseconds, so a minute is 60 * 1,000,000. The first check puts the
    // connection one minute in the future, which must read as "just now" and not as a negative
    // age.
    const qint64 now = 10'000'000'000'000LL;
    const qint64 minute = 60'000'000LL;
    EXPECT_EQ(device_labels::connectedTime(now + minute, now), QStringLiteral("刚刚"));
    EXPECT_EQ(device_labels::connectedTime(now - 59 * minute, now), QStringLiteral("59分钟前"));
    EXPECT_EQ(device_labels::connectedTime(now - 23 * 60 * minute, now), QStringLiteral("23小时前"));
    EXPECT_EQ(device_labels::connectedTime(now - 48 * 60 * minute, now), QStringLiteral("2天前"));
    EXPECT_EQ(RemoteFileExplorerView::formatSize(1023), QStringLiteral("1023 B"));
    EXPECT_EQ(RemoteFileExplorerView::formatSize(1536), QStringLiteral("1.5 KB"));
    EXPECT_EQ(RemoteFileExplorerView::formatSize(5LL << 20), QStringLiteral("5.0 MB"));
    // Gigabytes are the largest unit: 3 << 40 bytes is 3 * 1024 GB and prints as 3072.0 GB. The LL
    // suffix is needed because the shift does not fit in an int.
    EXPECT_EQ(RemoteFileExplorerView::formatSize(3LL << 40), QStringLiteral("3072.0 GB"));
}

// A selector lists two devices of one name apart: by system, else address, else id.
TEST(DeviceLabels, SelectorNamesTellDevicesOfOneNameApart)
{
    const auto with =
        [](const char *id, std::optional<QString> name, std::optional<QString> os, std::optional<QString> ip) {
        agent::LanDeviceInfo d = device(id, std::move(name), QStringLiteral("desktop"), std::nullopt);
        d.os = std::move(os);
        d.ip = std::move(ip);
        return d;
    };
    const QString vm = QStringLiteral("vm");
    const QString lo = QStringLiteral("127.0.0.1");
    struct Case
    {
        const char *what;
        QList<agent::LanDeviceInfo> devices;
        QStringList names;
    };
    // The qualifier is chosen for the whole group of equal names. In the third case two devices
    // share "linux" and one has no system, so all three show their address. In the fourth both
    // system and address are equal, leaving the first eight characters of the id. Devices without
    // a name show the full id, unshortened.
    const QList<Case> cases{
        {"names of their own stay as they are",
         {with("aaaaaaaa-1111-4000", QStringLiteral("书房"), QStringLiteral("linux"), lo),
          with("bbbbbbbb-2222-4000", QStringLiteral("客厅"), QStringLiteral("linux"), lo)},
         {QStringLiteral("书房"), QStringLiteral("客厅")}},
        {"by system",
         {with("aaaaaaaa-1111-4000", vm, QStringLiteral("linux"), lo),
          with("bbbbbbbb-2222-4000", vm, QStringLiteral("windows"), lo)},
         {QStringLiteral("vm (linux)"), QStringLiteral("vm (windows)")}},
        {"by address when one system is unknown or shared",
         {with("aaaaaaaa-1111-4000", vm, QStringLiteral("linux"), QStringLiteral("10.0.0.2")),
          with("bbbbbbbb-2222-4000", vm, std::nullopt, QStringLiteral("10.0.0.3")),
          with("cccccccc-3333-4000", vm, QStringLiteral("linux"), QStringLiteral("10.0.0.4"))},
         {QStringLiteral("vm (10.0.0.2)"), QStringLiteral("vm (10.0.0.3)"), QStringLiteral("vm (10.0.0.4)")}},
        {"by the start of the id on one machine",
         {with("aaaaaaaa-1111-4000", vm, QStringLiteral("linux"), lo),
          with("bbbbbbbb-2222-4000", vm, QStringLiteral("linux"), lo)},
         {QStringLiteral("vm (aaaaaaaa...)"), QStringLiteral("vm (bbbbbbbb...)")}},
        {"without a name the id names it",
         {with("aaaaaaaa-1111-4000", std::nullopt, std::nullopt, std::nullopt),
          with("bbbbbbbb-2222-4000", QString(), std::nullopt, std::nullopt)},
         {QStringLiteral("aaaaaaaa-1111-4000"), QStringLiteral("bbbbbbbb-2222-4000")}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(device_labels::selectorNames(c.devices), c.names) << c.what;
}

class DevicesPane : public SettingsWindowTest
{
protected:
    // The fake must be in place before a test opens the pane. The remote device is put ahead of
    // the local one in online, so a list that starts with the local device shows that the pane
    // reordered it. The cached entry has an id of its own, which tells the two sources apart.
    void SetUp() override
    {
        SettingsWindowTest::SetUp();
        fake = std::make_shared<FakeDevices>();
        fake->localId = QStringLiteral("local-1");
        auto remote = device("remote-2", QStringLiteral("书房电脑"), QStringLiteral("desktop"), QStringLiteral("linux"));
        remote.ip = QStringLiteral("127.0.0.1");
        remote.os = QStringLiteral("Linux");
        remote.appVersion = QStringLiteral("1.0.10");
        fake->online = {remote, device("local-1", std::nullopt, std::nullopt, QStringLiteral("linux"))};
        fake->cached = {device("cached-3", QStringLiteral("旧设备"), std::nullopt, std::nullopt, "offline")};
        DeviceListController::setSourceForTesting(fake);
        useSpace();
    }
    void TearDown() override
    {
        // Closes dialogs one at a time, since a failed test may leave several open, and settles
        // after each so that topDialog no longer finds it. The fake stays installed until the base
        // teardown has run.
        while (DesktopDialogHost *host = topDialog()) {
            host->dismiss();
            settle();
        }
        SettingsWindowTest::TearDown();
        DeviceListController::setSourceForTesting(nullptr);
    }
    // Adds a space and then selects it by the same uuid, waiting for each step because both are
    // asynchronous. Its storage path lies in the temporary home.
    void useSpace()
    {
        SpaceConfig space;
        space.uuid = QStringLiteral("sp");
        space.storagePath = home.file(QStringLiteral("space"));
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp")));
    }
    // Returns once the controller has stopped loading, so callers can read the rows at once.
    // GoogleTest's ASSERT macros need a function returning void, so the checks here do not stop
    // the test and callers must assert the pointer themselves.
    DeviceListView *openDevices()
    {
        open(QStringLiteral("设备管理"));
        DeviceListView *view = pane<DeviceListView>();
        EXPECT_TRUE(view);
        EXPECT_TRUE(waitUntil([this] { return !controller()->pane<DeviceListController>(QStringLiteral("设备管理"))->isLoading(); }, 5000));
        settle();
        return view;
    }
    // Recognises a dialog by a button only it has, which keeps a dialog that is still closing from
    // being taken for the next one. After a timeout the result may be null or a different dialog.
    DesktopDialogHost *waitDialog(const QString &buttonText)
    {
        EXPECT_TRUE(waitUntil([&] { return topDialog() && findIn<QPushButton>(topDialog(), buttonText); }, 3000))
            << buttonText.toStdString();
        settle();
        return topDialog();
    }
    // Goes from row 1 through the detail dialog to the rename dialog and saves. Row 1 is the
    // remote device because the local one is listed first. The field must start with the original
    // name, so a test that renames twice has to restore that name in between. An ASSERT failing
    // here ends only this helper, not the calling test.
    void renameTo(DeviceListView *view, const QString &name)
    {
        QTest::mouseClick(view->rows()[1], Qt::LeftButton);
        DesktopDialogHost *detail = waitDialog(DeviceListView::Texts::rename);
        ASSERT_TRUE(detail);
        QTest::mouseClick(findIn<QPushButton>(detail, DeviceListView::Texts::rename), Qt::LeftButton);
        DesktopDialogHost *rename = waitDialog(DeviceListView::Texts::save);
        ASSERT_TRUE(rename);
        auto *field = rename->findChild<QLineEdit *>();
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text(), QStringLiteral("书房电脑"));
        field->setText(name);
        QTest::mouseClick(findIn<QPushButton>(rename, DeviceListView::Texts::save), Qt::LeftButton);
    }

    base::test::TempHome home;
    std::shared_ptr<FakeDevices> fake;
};

TEST_F(DevicesPane, ListsTheLocalDeviceFirstAndRenamesThroughTheDialogs)
{
    for (bool dark : {false, true}) {
        start(dark);
        useSpace();
        DeviceListView *view = openDevices();
        ASSERT_TRUE(view);
        ASSERT_EQ(view->rows().size(), 2u);
        EXPECT_EQ(view->rows()[0]->device().id, QStringLiteral("local-1"));
        EXPECT_TRUE(view->rows()[0]->isLocal());
        EXPECT_EQ(view->rows()[0]->accessibleName(), QStringLiteral("桌面设备"));
        EXPECT_EQ(view->countChip()->text(), QStringLiteral("2"));
        // The status chip stays hidden while the source is connected; the cached-list test checks
        // the opposite.
        EXPECT_FALSE(view->statusChip()->isVisible());
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_devices_") + theme));

        QTest::mouseClick(view->rows()[1], Qt::LeftButton);
        DesktopDialogHost *detail = waitDialog(DeviceListView::Texts::files);
        ASSERT_TRUE(detail);
        EXPECT_TRUE(saveGalleryPng(*detail, QStringLiteral("settings_device_detail_") + theme));
        detail->dismiss();
        ASSERT_TRUE(waitUntil([] { return topDialog() == nullptr; }, 3000));
        // Both themes get pictures, but the renames run only in the light pass, which comes first.
        if (dark)
            continue;

        renameTo(view, QStringLiteral("  客厅电脑 "));
        ASSERT_TRUE(waitUntil([this] { return !fake->renames.isEmpty(); }, 3000));
        // The name was typed with two spaces before and one after, and must reach the source
        // trimmed.
        EXPECT_EQ(fake->renames.front(), (std::pair{QStringLiteral("remote-2"), QStringLiteral("客厅电脑")}));
        ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 2 && view->rows()[1]->accessibleName() == QStringLiteral("客厅电脑"); }, 5000))
            << view->rows().size() << (view->rows().size() > 1 ? view->rows()[1]->accessibleName().toStdString() : "")
            << controller()->pane<DeviceListController>(QStringLiteral("设备管理"))->devices().size();

        fake->renameError = QStringLiteral("对方拒绝");
        // Index 0 in the fake is the remote device, though the view shows it at row 1. Restoring
        // the name meets the check in renameTo, and the refresh brings it into the view.
        fake->online[0].name = QStringLiteral("书房电脑");
        QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 2 && view->rows()[1]->accessibleName() == QStringLiteral("书房电脑"); }, 5000));
        Toast::show(nullptr, QString());
        renameTo(view, QStringLiteral("别的名字"));
        // The toast joins a fixed prefix to the text thrown by the fake, so the reason for the
        // refusal reaches the user.
        ASSERT_TRUE(waitUntil([] { return Toast::lastMessage() == QStringLiteral("修改失败: 对方拒绝"); }, 3000))
            << Toast::lastMessage().toStdString();
        SettingsDialogHost *host = openSettingsHost();
        host->dismiss();
        // Objects given to deleteLater are destroyed here at once, so the light window is gone
        // before the dark pass starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DevicesPane, RefreshWhileNotConnectedFallsBackToTheCachedList)
{
    // Must be set before the pane opens, because the first load is what falls back. The one row
    // shown is cached-3, although online still holds two devices.
    fake->connected = false;
    DeviceListView *view = openDevices();
    ASSERT_TRUE(view);
    ASSERT_EQ(view->rows().size(), 1u);
    EXPECT_EQ(view->rows()[0]->device().id, QStringLiteral("cached-3"));
    EXPECT_TRUE(view->statusChip()->isVisible());
    fake->cached.clear();
    QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
    // The last condition reads as (!isEnabled()) == false, meaning the refresh button is enabled.
    // With the cache cleared, the list must become empty and the button usable again even though
    // the refresh failed.
    ASSERT_TRUE(waitUntil([&] { return view->rows().empty() && !view->refreshButton()->isEnabled() == false; }, 5000));
}

TEST_F(DevicesPane, TheExplorerOpensFromTheDetailAndBrowsesTheDevice)
{
    QTemporaryDir remote;
    QDir(remote.path()).mkpath(QStringLiteral("文档"));
    QFile file(remote.filePath(QStringLiteral("readme.md")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(2048, 'x'));
    // Closing flushes the 2048 bytes, so the file is complete on disk before the explorer lists
    // the folder.
    file.close();
    fake->files = std::make_shared<FolderFileAccess>(remote.path());
    for (bool dark : {false, true}) {
        start(dark);
        useSpace();
        DeviceListView *view = openDevices();
        ASSERT_TRUE(view);
        QTest::mouseClick(view->rows()[1], Qt::LeftButton);
        DesktopDialogHost *detail = waitDialog(DeviceListView::Texts::files);
        ASSERT_TRUE(detail);
        QTest::mouseClick(findIn<QPushButton>(detail, DeviceListView::Texts::files), Qt::LeftButton);
        // Waits on the type of the dialog's content, as the detail dialog may still be found for a
        // moment after the click.
        ASSERT_TRUE(waitUntil([] { return topDialog() && qobject_cast<RemoteFileExplorerView *>(topDialog()->dialog()); }, 3000));
        auto *explorer = qobject_cast<RemoteFileExplorerView *>(topDialog()->dialog());
        ASSERT_TRUE(waitUntil([&] { return explorer->rows().size() == 2; }, 3000));
        settle();
        EXPECT_EQ(explorer->pathLabel()->text(), QStringLiteral("/"));
        // The folder comes first although its name sorts after "readme.md" by character code, so
        // folders are listed ahead of files.
        EXPECT_EQ(explorer->rows()[0]->accessibleName(), QStringLiteral("文档"));
        EXPECT_EQ(explorer->controller()->deviceName(), QStringLiteral("书房电脑"));
        EXPECT_TRUE(saveGalleryPng(*explorer, QStringLiteral("settings_remote_explorer_") +
                                                  (dark ? QStringLiteral("dark") : QStringLiteral("light"))));
        topDialog()->dismiss();
        // A single dismiss must leave no dialog open, which also shows that the detail dialog is
        // not waiting behind the explorer.
        ASSERT_TRUE(waitUntil([] { return topDialog() == nullptr; }, 3000));
        openSettingsHost()->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
