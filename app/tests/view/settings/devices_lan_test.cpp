// The device pane and the remote file explorer between two devices of one
// space, each with its own home, over a real LAN host on 127.0.0.1.
#include "app/tests/support/reset_agents.h"
#include "app/tests/view/settings/settings_test_support.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_connection_manager.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/partial_file.h"
#include "agent/src/lan/lan_local_address.h"
#include "agent/src/service/employee_manager.h"
#include "agent/tests/lan/lan_test_support.h"
#include "agent/tests/lan/tcp_link_proxy.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/device_manager_service.h"
#include "app/view/desktop/settings/devices/device_labels.h"
#include "app/view/desktop/settings/devices/device_list_controller.h"
#include "app/view/desktop/settings/devices/device_list_view.h"
#include "app/view/desktop/settings/devices/device_row.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_access.h"
#include "app/view/desktop/settings/devices/file_explorer/remote_file_explorer_view.h"
#include "app/widgets/app/toast.h"
#include "app/widgets/desktop/desktop_icon_button.h"
#include "app/widgets/dialog/desktop_confirm_dialog.h"
#include "app/widgets/dialog/desktop_dialog_host.h"
#include "app/widgets/file/file_dialog_service.h"
#include "base/error.h"
#include "base/testing/sha256sum.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace tavrio;
using namespace tavrio::test;

namespace {

// A LAN round trip on a busy two-core machine: only a bound against a hang.
constexpr int kWait = 60000;

class PickedFiles final : public FileDialogBackend
{
public:
    QString open;
    QString save;
    QCoro::Task<QStringList> openFiles(QWidget *, QString, FileFilter, bool) override { co_return QStringList{open}; }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString, FileFilter) override { co_return save; }
    QCoro::Task<std::optional<QString>> pickFolder(QWidget *, QString) override { co_return std::nullopt; }
};

void resetDeviceLayer()
{
    DeviceLanClient::resetForTesting();
    DeviceManagerService::resetForTesting();
    resetAgents();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every name in the folder, hidden partial files of transfers included.
QStringList entriesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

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

template <typename T>
T *named(QWidget *root, const QString &name)
{
    for (T *w : root->findChildren<T *>())
        if (w->accessibleName() == name && w->isVisible())
            return w;
    return nullptr;
}

// b's answers to the explorer's file calls through a's device client, with one
// chunk spoiled on its way, as a disk or the memory of either side might.
class SpoilingAccess final : public RemoteFileAccess
{
public:
    explicit SpoilingAccess(std::shared_ptr<RemoteFileAccess> inner) : _inner(std::move(inner)) {}

    // The 1-based write or read whose bytes change; 0 spoils none.
    int spoilWrite = 0;
    int spoilRead = 0;
    // Every path written to, once each.
    QStringList writtenPaths;

    QCoro::Task<agent::DirectoryListingResult> listRemoteDirectory(QString path, QString device) override
    {
        co_return co_await _inner->listRemoteDirectory(path, device);
    }
    QCoro::Task<agent::FileReadResult> readRemoteFile(QString path, QString device, std::optional<qint64> offset,
                                                      std::optional<qint64> limit,
                                                      std::optional<qint64> maxBytes) override
    {
        agent::FileReadResult read = co_await _inner->readRemoteFile(path, device, offset, limit, maxBytes);
        if (++_reads == spoilRead)
            read.contentBase64 = spoiled(read.contentBase64);
        co_return read;
    }
    QCoro::Task<agent::FileInfoResult> getRemoteFileInfo(QString path, QString device) override
    {
        co_return co_await _inner->getRemoteFileInfo(path, device);
    }
    QCoro::Task<agent::FileWriteResult> writeRemoteFile(QString path, QString content, QString device,
                                                        bool append) override
    {
        if (++_writes == spoilWrite)
            content = spoiled(content);
        if (!writtenPaths.contains(path))
            writtenPaths << path;
        co_return co_await _inner->writeRemoteFile(path, content, device, append);
    }
    QCoro::Task<base::Json> invokeFileRpc(QString method, base::Json params, QString device) override
    {
        co_return co_await _inner->invokeFileRpc(method, params, device);
    }

private:
    // Same length, one bit of one byte flipped.
    static QString spoiled(const QString &base64)
    {
        QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        return QString::fromLatin1(bytes.toBase64());
    }

    std::shared_ptr<RemoteFileAccess> _inner;
    int _writes = 0;
    int _reads = 0;
};

QByteArray patterned(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + seed * 7) >> 3);
    return bytes;
}

// Device a is this window's space; device b keeps an employee whose work
// folder is `work`, the only folder of b's own besides its skills.
class DevicesLan : public SettingsWindowTestOn<agent::test::LanLoopbackTest>
{
protected:
    void SetUp() override
    {
        SettingsWindowTestOn::SetUp();
        resetDeviceLayer();
        agent::setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));
        files = std::make_shared<PickedFiles>();
        FileDialogService::setBackendForTesting(files);
        SpaceConfig space;
        space.uuid = a;
        space.storagePath = _home->file(QStringLiteral("space"));
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(a));
        startHost(hostSettings());
        for (const QString &id : {a, b})
            device(id);
        ASSERT_TRUE(agent::test::waitUntil([&] { return registered(a) && registered(b); }, kWait));
        work = _home->file(QStringLiteral("b-home/项目"));
        ASSERT_TRUE(QDir().mkpath(work));
        work = QDir(work).canonicalPath();
        agent::AiEmployeeEntity employee;
        employee.uuid = QStringLiteral("emp-1");
        employee.name = QStringLiteral("助手");
        employee.deviceId = employee.currentDeviceId = b;
        employee.workPath = work;
        employee.createTime = employee.updateTime = 100;
        base::test::wait(agent::EmployeeManagerImpl::getInstance(b).saveEmployee(employee));
    }
    void TearDown() override
    {
        while (DesktopDialogHost *host = topDialog()) {
            host->dismiss();
            settle();
        }
        for (const QString &id : {a, b}) {
            agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
            if (!client.isInitialized())
                continue;
            base::test::wait(client.disconnect());
            base::test::wait(client.context().agentManager().disposeAll());
        }
        agent::test::settle(50);
        FileDialogService::resetForTesting();
        SettingsWindowTestOn::TearDown();
        resetDeviceLayer();
    }
    void device(const QString &id)
    {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        client.setClientSettings(clientSettings());
        agent::DeviceClientConfig config;
        config.storagePath = _home->file(id);
        config.host = QStringLiteral("127.0.0.1");
        config.port = host().hostPort();
        config.topic = QStringLiteral("t");
        base::test::wait(client.initialize(config));
        base::test::wait(client.connect());
    }
    // 设备管理 → b's row → 文件管理, as a user goes.
    RemoteFileExplorerView *openExplorerOfB()
    {
        open(QStringLiteral("设备管理"));
        DeviceListView *list = pane<DeviceListView>();
        EXPECT_TRUE(list);
        DeviceRow *row = nullptr;
        EXPECT_TRUE(waitUntil(
            [&] {
            for (DeviceRow *r : list->rows())
                if (r->device().id == b)
                    row = r;
            return row != nullptr;
            },
            kWait));
        if (!row)
            return nullptr;
        QTest::mouseClick(row, Qt::LeftButton);
        EXPECT_TRUE(waitUntil(
            [] { return topDialog() && named<QPushButton>(topDialog(), DeviceListView::Texts::files); }, kWait));
        QTest::mouseClick(named<QPushButton>(topDialog(), DeviceListView::Texts::files), Qt::LeftButton);
        EXPECT_TRUE(waitUntil(
            [] { return topDialog() && qobject_cast<RemoteFileExplorerView *>(topDialog()->dialog()); }, kWait));
        return topDialog() ? qobject_cast<RemoteFileExplorerView *>(topDialog()->dialog()) : nullptr;
    }
    static bool listed(RemoteFileExplorerView *explorer)
    {
        return !explorer->controller()->isLoading() && !explorer->controller()->error()
               && explorer->rows().size() == std::size_t(explorer->controller()->items().size());
    }
    static QStringList rowNames(RemoteFileExplorerView *explorer)
    {
        QStringList names;
        for (QAbstractButton *row : explorer->rows())
            names << row->accessibleName();
        return names;
    }
    static QAbstractButton *row(RemoteFileExplorerView *explorer, const QString &name)
    {
        for (QAbstractButton *r : explorer->rows())
            if (r->accessibleName() == name)
                return r;
        return nullptr;
    }

    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-00000000000a");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-00000000000b");
    QString work;
    std::shared_ptr<PickedFiles> files;
};

TEST_F(DevicesLan, ADeviceThatLeavesGoesFromTheListAndTheOthersKeepTheirNames)
{
    const QString c = QStringLiteral("cccccccc-0000-4000-8000-00000000000c");
    device(c);
    ASSERT_TRUE(waitUntil([&] { return registered(c); }, kWait));
    // The names the host registered, which the devices' own answers leave out.
    QHash<QString, QString> registeredName;
    for (const agent::LanClient &client : host().clients())
        if (client.deviceId)
            registeredName.insert(*client.deviceId, client.name.value_or(QString()));
    ASSERT_FALSE(registeredName.value(b).isEmpty());
    open(QStringLiteral("设备管理"));
    DeviceListView *list = pane<DeviceListView>();
    ASSERT_TRUE(list);
    const auto rowOf = [&](const QString &id) -> DeviceRow * {
        for (DeviceRow *r : list->rows())
            if (r->device().id == id)
                return r;
        return nullptr;
    };
    const auto idle = [&] {
        return !controller()->pane<DeviceListController>(QStringLiteral("设备管理"))->isLoading();
    };
    ASSERT_TRUE(waitUntil([&] { return idle() && list->rows().size() == 3; }, kWait));
    // 刷新 asks every device for its information; b answers without a name of its own.
    QTest::mouseClick(list->refreshButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !idle(); }, kWait));
    ASSERT_TRUE(waitUntil(idle, kWait));

    // c leaves: it goes from the list at once, and b keeps the name it is known by.
    base::test::wait(agent::DeviceClient::getInstance(c).disconnect());
    ASSERT_TRUE(waitUntil([&] { return list->rows().size() == 2 && !rowOf(c); }, kWait));
    ASSERT_TRUE(rowOf(b));
    EXPECT_EQ(rowOf(b)->device().name, registeredName.value(b));
    // a and b run on this machine under its one name: their rows still differ.
    ASSERT_TRUE(rowOf(a));
    EXPECT_EQ(registeredName.value(a), registeredName.value(b));
    EXPECT_TRUE(rowOf(b)->accessibleName().startsWith(registeredName.value(b)));
    EXPECT_NE(rowOf(a)->accessibleName(), rowOf(b)->accessibleName());
    EXPECT_EQ(rowOf(b)->shownName(), rowOf(b)->accessibleName());
    EXPECT_TRUE(device_labels::isOnline(rowOf(b)->device()));
    EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_devices_after_leave_light")));
}

TEST_F(DevicesLan, TheExplorerOpensOnWhatTheDeviceSharesAndMovesFilesThroughIt)
{
    RemoteFileExplorerView *explorer = openExplorerOfB();
    ASSERT_TRUE(explorer);
    // The top level is b's shared folders, not a refusal of "/".
    ASSERT_TRUE(waitUntil([&] { return listed(explorer) && !explorer->rows().empty(); }, kWait))
        << explorer->controller()->error().value_or(QString()).toStdString();
    settle();
    EXPECT_EQ(explorer->pathLabel()->text(), QStringLiteral("/"));
    EXPECT_EQ(rowNames(explorer), (QStringList{QStringLiteral("技能"), QStringLiteral("项目")}));
    EXPECT_FALSE(explorer->errorLabel());
    EXPECT_TRUE(saveGalleryPng(*explorer, QStringLiteral("settings_remote_explorer_top_light")));

    QTest::mouseClick(row(explorer, QStringLiteral("项目")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return explorer->controller()->currentPath() == work && listed(explorer); }, kWait));
    EXPECT_TRUE(explorer->rows().empty());
    EXPECT_TRUE(explorer->backButton()->isEnabled());

    // Upload from this device's disk into b's folder, then see it listed.
    const QString local = _home->file(QStringLiteral("a-notes.md"));
    ASSERT_TRUE(writeFile(local, "# 周报\n\n完成了设备文件管理\n"));
    files->open = local;
    Toast::show(nullptr, QString());
    QTest::mouseClick(named<DesktopIconButton>(explorer, RemoteFileExplorerView::Texts::upload), Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] { return row(explorer, QStringLiteral("a-notes.md")) && !explorer->controller()->uploadingFileName(); },
        kWait))
        << Toast::lastMessage().toStdString();
    EXPECT_EQ(Toast::lastMessage(), RemoteFileExplorerController::kUploaded + QStringLiteral("a-notes.md"));
    EXPECT_EQ(readFile(work + QStringLiteral("/a-notes.md")), readFile(local));

    // A click previews the text.
    QTest::mouseClick(row(explorer, QStringLiteral("a-notes.md")), Qt::LeftButton);
    QPlainTextEdit *preview = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        DesktopDialogHost *host = topDialog();
        preview = host ? named<QPlainTextEdit>(host, QStringLiteral("a-notes.md")) : nullptr;
        return preview != nullptr;
        },
        kWait));
    EXPECT_EQ(preview->toPlainText(), QStringLiteral("# 周报\n\n完成了设备文件管理\n"));
    topDialog()->dismiss();
    ASSERT_TRUE(waitUntil([&] { return topDialog() && topDialog()->dialog() == explorer; }, kWait));

    // Download back to another place here, byte for byte.
    const QString saved = _home->file(QStringLiteral("saved.md"));
    files->save = saved;
    QWidget *line = row(explorer, QStringLiteral("a-notes.md"))->parentWidget();
    QTest::mouseClick(named<DesktopIconButton>(line, RemoteFileExplorerView::Texts::download), Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] {
        return Toast::lastMessage() == RemoteFileExplorerController::kDownloaded + QStringLiteral("a-notes.md");
        },
        kWait))
        << Toast::lastMessage().toStdString();
    EXPECT_EQ(base::test::sha256sum(saved), base::test::sha256sum(work + QStringLiteral("/a-notes.md")));

    // A name that climbs out of the folder is b's to refuse, and it does.
    const QString escape = QFileInfo(work).path() + QStringLiteral("/escape.md");
    EXPECT_THROW(base::test::wait(explorer->controller()->uploadFile(local, QStringLiteral("../escape.md"))),
                 base::Error);
    EXPECT_EQ(Toast::lastMessage(), RemoteFileExplorerController::kUploadFailed + QStringLiteral("无权访问该路径: ")
                                        + work + QStringLiteral("/../escape.md"));
    EXPECT_FALSE(QFileInfo::exists(escape));

    // 根目录 comes back to the top level.
    QTest::mouseClick(named<DesktopIconButton>(explorer, RemoteFileExplorerView::Texts::root), Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] {
        return explorer->pathLabel()->text() == QStringLiteral("/") && listed(explorer) && explorer->rows().size() == 2;
        },
        kWait));
}

} // namespace

namespace {

// The upload's link is cut half way: b keeps nothing under the file's name and
// drops the partial once idle; an upload over a file b has asks first.
TEST_F(DevicesLan, AnUploadCutHalfWayLeavesNoFileUnderItsNameAndOneOverAFileAsksFirst)
{
    agent::DeviceClient::getInstance(b).context().rpcHandler().partials().setIdleLimitMs(2000);
    agent::test::TcpLinkProxy link(host().hostPort());
    base::test::wait(agent::DeviceClient::getInstance(a).reconnect(QStringLiteral("127.0.0.1"), link.port()));
    ASSERT_TRUE(waitUntil([&] { return registered(a) && link.openLinks() == 1; }, kWait));
    RemoteFileExplorerView *explorer = openExplorerOfB();
    ASSERT_TRUE(explorer);
    ASSERT_TRUE(waitUntil([&] { return listed(explorer) && row(explorer, QStringLiteral("项目")); }, kWait));
    QTest::mouseClick(row(explorer, QStringLiteral("项目")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return explorer->controller()->currentPath() == work && listed(explorer); }, kWait));
    QAbstractButton *upload = named<DesktopIconButton>(explorer, RemoteFileExplorerView::Texts::upload);
    const auto errorDialog = [] {
        DesktopDialogHost *host = topDialog();
        return host ? host->findChild<QPlainTextEdit *>(QStringLiteral("transferError")) : nullptr;
    };

    const QString big = _home->file(QStringLiteral("big.bin"));
    QByteArray bytes(4 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131) >> 3);
    ASSERT_TRUE(writeFile(big, bytes));
    files->open = big;
    link.cutAfterUpstreamBytes(2 * 1024 * 1024);
    QTest::mouseClick(upload, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return errorDialog() != nullptr; }, kWait)) << Toast::lastMessage().toStdString();
    EXPECT_TRUE(link.isCut());
    EXPECT_EQ(errorDialog()->toPlainText(), agent::DeviceConnectionManager::kLinkLost);
    topDialog()->dismiss();
    const QString target = work + QStringLiteral("/big.bin");
    EXPECT_FALSE(QFileInfo::exists(target)) << "nothing arrives under its name half written";
    // The uploader could not reach b to remove what came; b does once it is idle.
    ASSERT_TRUE(waitUntil([&] { return entriesIn(work).isEmpty(); }, kWait))
        << entriesIn(work).join(u',').toStdString();

    link.restore();
    ASSERT_TRUE(waitUntil(
        [&] {
        return agent::DeviceClient::getInstance(a).connectionState() == agent::DeviceConnectionState::connected;
        },
        kWait));
    QTest::mouseClick(named<DesktopIconButton>(explorer, RemoteFileExplorerView::Texts::refresh), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return listed(explorer) && explorer->controller()->currentPath() == work; }, kWait));
    EXPECT_TRUE(explorer->rows().empty()) << rowNames(explorer).join(u',').toStdString();

    // A whole upload arrives under its name; one over it asks, and 取消 leaves b's copy.
    const QString notes = _home->file(QStringLiteral("notes.md"));
    ASSERT_TRUE(writeFile(notes, "第一版\n"));
    files->open = notes;
    QTest::mouseClick(upload, Qt::LeftButton);
    ASSERT_TRUE(waitUntil(
        [&] { return row(explorer, QStringLiteral("notes.md")) && !explorer->controller()->uploadingFileName(); },
        kWait));
    EXPECT_EQ(readFile(work + QStringLiteral("/notes.md")), QByteArray("第一版\n"));
    ASSERT_TRUE(writeFile(notes, "第二版\n"));
    const auto question = [] {
        DesktopDialogHost *host = topDialog();
        return host ? host->findChild<DesktopConfirmDialog *>() : nullptr;
    };
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "覆盖" : "取消");
        Toast::show(nullptr, QString());
        QTest::mouseClick(upload, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }, kWait));
        DesktopConfirmDialog *dialog = question();
        EXPECT_EQ(dialog->titleLabel()->text(), RemoteFileExplorerController::kOverwriteTitle);
        EXPECT_EQ(dialog->confirmButton()->text(), RemoteFileExplorerController::kOverwrite);
        EXPECT_TRUE(dialog->findChild<QLabel *>() != nullptr);
        if (!overwrite)
            EXPECT_TRUE(saveGalleryPng(*dialog, QStringLiteral("settings_remote_explorer_overwrite_light")));
        QTest::mouseClick(overwrite ? dialog->confirmButton() : dialog->cancelButton(), Qt::LeftButton);
        if (overwrite)
            ASSERT_TRUE(waitUntil(
                [&] {
                return Toast::lastMessage() == RemoteFileExplorerController::kUploaded + QStringLiteral("notes.md");
                },
                kWait));
        else
            ASSERT_TRUE(waitUntil([&] { return question() == nullptr; }, kWait));
        EXPECT_EQ(readFile(work + QStringLiteral("/notes.md")),
                  overwrite ? QByteArray("第二版\n") : QByteArray("第一版\n"));
    }
    EXPECT_TRUE(waitUntil(
        [&] { return listed(explorer) && rowNames(explorer) == QStringList{QStringLiteral("notes.md")}; }, kWait))
        << rowNames(explorer).join(u',').toStdString();
}

} // namespace

namespace {

// This device's link is cut and comes back: the open 设备管理 lists the other
// device again by itself, without 刷新.
TEST_F(DevicesLan, AfterACutTheOpenListShowsTheOtherDevicesAgainWithoutRefresh)
{
    agent::test::TcpLinkProxy link(host().hostPort());
    base::test::wait(agent::DeviceClient::getInstance(a).reconnect(QStringLiteral("127.0.0.1"), link.port()));
    ASSERT_TRUE(waitUntil([&] { return registered(a) && link.openLinks() == 1; }, kWait));
    open(QStringLiteral("设备管理"));
    DeviceListView *list = pane<DeviceListView>();
    ASSERT_TRUE(list);
    const auto ids = [&] {
        QStringList out;
        for (DeviceRow *r : list->rows())
            out << r->device().id;
        out.sort();
        return out;
    };
    const QStringList both{a, b};
    ASSERT_TRUE(waitUntil([&] { return ids() == both; }, kWait)) << ids().join(u',').toStdString();

    link.cut();
    ASSERT_TRUE(waitUntil(
        [&] {
        return agent::DeviceClient::getInstance(a).connectionState() != agent::DeviceConnectionState::connected;
        },
        kWait));
    // The link comes back, but the host's list cannot be read at first: what
    // was known stays listed, and no read that failed empties it.
    link.restore();
    link.limitOpenLinks(1);
    ASSERT_TRUE(waitUntil(
        [&] {
        return agent::DeviceClient::getInstance(a).connectionState() == agent::DeviceConnectionState::connected
               && registered(a);
        },
        kWait));
    agent::test::settle(300);
    EXPECT_EQ(ids(), both);
    // Once it can be read, the list follows the host again on its own.
    link.restore();
    base::test::wait(agent::DeviceClient::getInstance(b).disconnect());
    EXPECT_TRUE(waitUntil([&] { return ids() == QStringList{a}; }, kWait)) << ids().join(u',').toStdString();
    EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_devices_after_cut_light")));
}

} // namespace

namespace {

// Each transfer is checked end to end by its SHA-256: a chunk spoiled on its
// way up or down is refused with the reason, and nothing of it is left on
// either side; the same transfer unspoiled then goes through.
TEST_F(DevicesLan, ASpoiledChunkFailsItsTransferInEitherDirectionAndLeavesNothingBehind)
{
    struct Case
    {
        const char *what;
        bool upload;
        QString reason;
    };
    const Case cases[] = {
        {"upload", true, RemoteFileExplorerController::kUploadCorrupt},
        {"download", false, RemoteFileExplorerController::kDownloadCorrupt},
    };
    const QByteArray bytes = patterned(int(RemoteFileExplorerController::kChunk * 5 / 2), 1);
    const QString local = _home->file(QStringLiteral("a-files"));
    ASSERT_TRUE(QDir().mkpath(local));
    ASSERT_TRUE(writeFile(local + QStringLiteral("/report.bin"), bytes));
    ASSERT_TRUE(writeFile(work + QStringLiteral("/plan.bin"), bytes));
    auto access = std::make_shared<SpoilingAccess>(RemoteFileAccess::over(agent::DeviceClient::getInstance(a)));
    QWidget window;
    window.resize(1000, 760);
    window.show();
    RemoteFileExplorerView::show(&window, new RemoteFileExplorerController(QStringLiteral("乙机"), b, access));
    RemoteFileExplorerView *explorer = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
        explorer = topDialog() ? qobject_cast<RemoteFileExplorerView *>(topDialog()->dialog()) : nullptr;
        return explorer != nullptr;
        },
        kWait));
    ASSERT_TRUE(waitUntil([&] { return listed(explorer) && row(explorer, QStringLiteral("项目")); }, kWait));
    QTest::mouseClick(row(explorer, QStringLiteral("项目")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return listed(explorer) && row(explorer, QStringLiteral("plan.bin")); }, kWait));
    const auto errorDialog = [] {
        DesktopDialogHost *host = topDialog();
        return host ? host->findChild<QPlainTextEdit *>(QStringLiteral("transferError")) : nullptr;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool spoil : {true, false}) {
            SCOPED_TRACE(spoil ? "spoiled" : "whole");
            access->spoilWrite = access->spoilRead = 0;
            if (spoil)
                (c.upload ? access->spoilWrite : access->spoilRead) = 2;
            Toast::show(nullptr, QString());
            files->open = local + QStringLiteral("/report.bin");
            files->save = local + QStringLiteral("/plan.bin");
            if (c.upload) {
                QTest::mouseClick(named<DesktopIconButton>(explorer, RemoteFileExplorerView::Texts::upload),
                                  Qt::LeftButton);
            } else {
                // The list is read again after each upload.
                ASSERT_TRUE(
                    waitUntil([&] { return listed(explorer) && row(explorer, QStringLiteral("plan.bin")); }, kWait));
                QWidget *line = row(explorer, QStringLiteral("plan.bin"))->parentWidget();
                QTest::mouseClick(named<DesktopIconButton>(line, RemoteFileExplorerView::Texts::download),
                                  Qt::LeftButton);
            }
            const QString done = c.upload ? RemoteFileExplorerController::kUploaded + QStringLiteral("report.bin")
                                          : RemoteFileExplorerController::kDownloaded + QStringLiteral("plan.bin");
            if (spoil) {
                ASSERT_TRUE(waitUntil([&] { return errorDialog() != nullptr; }, kWait))
                    << Toast::lastMessage().toStdString();
                EXPECT_EQ(errorDialog()->toPlainText(), c.reason);
                if (c.upload)
                    EXPECT_TRUE(
                        saveGalleryPng(*topDialog(), QStringLiteral("settings_remote_explorer_sha_refused_light")));
                topDialog()->dismiss();
                ASSERT_TRUE(waitUntil([&] { return topDialog() && topDialog()->dialog() == explorer; }, kWait));
                // Neither a file under the name nor a partial one, on the receiving side.
                EXPECT_EQ(entriesIn(c.upload ? work : local), c.upload ? QStringList{QStringLiteral("plan.bin")}
                                                                       : QStringList{QStringLiteral("report.bin")});
            } else {
                ASSERT_TRUE(waitUntil([&] { return Toast::lastMessage() == done; }, kWait))
                    << Toast::lastMessage().toStdString();
                EXPECT_EQ(
                    readFile(c.upload ? work + QStringLiteral("/report.bin") : local + QStringLiteral("/plan.bin")),
                    bytes);
                EXPECT_EQ(entriesIn(c.upload ? work : local).size(), 2);
            }
        }
    }
}

// Two uploads of one name into one folder at once, from two explorers: each
// writes its own partial file, both finish, and the file is one of the two whole.
TEST_F(DevicesLan, TwoUploadsOfOneNameIntoOneFolderAtOnceEachWriteTheirOwnPartAndBothFinish)
{
    const QByteArray first = patterned(int(RemoteFileExplorerController::kChunk * 4), 2);
    const QByteArray second = patterned(int(RemoteFileExplorerController::kChunk * 4), 3);
    ASSERT_NE(first, second);
    ASSERT_TRUE(writeFile(_home->file(QStringLiteral("first.bin")), first));
    ASSERT_TRUE(writeFile(_home->file(QStringLiteral("second.bin")), second));
    std::vector<std::shared_ptr<SpoilingAccess>> accesses;
    std::vector<std::unique_ptr<RemoteFileExplorerController>> explorers;
    for (int i = 0; i < 2; ++i) {
        accesses.push_back(
            std::make_shared<SpoilingAccess>(RemoteFileAccess::over(agent::DeviceClient::getInstance(a))));
        explorers.push_back(std::make_unique<RemoteFileExplorerController>(QStringLiteral("乙机"), b, accesses.back()));
        base::test::wait(explorers.back()->listDirectory(work));
        ASSERT_EQ(explorers.back()->currentPath(), work);
    }
    auto one = explorers[0]->uploadFile(_home->file(QStringLiteral("first.bin")), QStringLiteral("same.bin"));
    auto two = explorers[1]->uploadFile(_home->file(QStringLiteral("second.bin")), QStringLiteral("same.bin"));
    base::test::wait(std::move(one));
    base::test::wait(std::move(two));
    const QByteArray arrived = readFile(work + QStringLiteral("/same.bin"));
    EXPECT_TRUE(arrived == first || arrived == second) << "a mix of " << arrived.size() << " bytes";
    EXPECT_EQ(entriesIn(work), QStringList{QStringLiteral("same.bin")});
    // Each wrote one partial file of its own, beside the target.
    ASSERT_EQ(accesses[0]->writtenPaths.size(), 1);
    ASSERT_EQ(accesses[1]->writtenPaths.size(), 1);
    EXPECT_NE(accesses[0]->writtenPaths.front(), accesses[1]->writtenPaths.front());
    for (const auto &access : accesses)
        EXPECT_TRUE(agent::partial_file::isPartial(access->writtenPaths.front()))
            << access->writtenPaths.front().toStdString();
}

} // namespace
