/*
 * Runs the mobile shell against a real device host on the loopback address, with two devices, a
 * and b, connected to it in this process. SetUp builds this in layers, from shell and services
 * through space and host to the devices, and TearDown takes it apart so that nothing still running
 * uses a layer already gone. File dialogs are replaced by scripted answers and console output is
 * collected. Pictures are composed from several windows and checked for accessibility on the way.
 */
#include "app/tests/view/mobile/devices/mobile_devices_fixture.h"

#include "app/tests/support/reset_agents.h"
#include "app/tests/view/mobile/accessibility_walk.h"

#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/device_manager_service.h"
#include "app/widgets/dialog/bottom_sheet_host.h"
#include "base/console.h"
#include "base/testing/sha256sum.h"
#include "base/testing/wait.h"
#include "ui_kit/tests/gallery.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_rpc_handler.h"
#include "agent/src/device/impl/file_access_roots.h"
#include "agent/src/lan/lan_local_address.h"
#include "agent/src/service/employee_manager.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace tavrio::test {

// These services are shared by the whole process, so state left by one test would reach the next.
void resetMobileDeviceLayer()
{
    DeviceLanClient::resetForTesting();
    DeviceManagerService::resetForTesting();
    resetAgents();
}

void drainMobileShell()
{
    // Loads the shell started on the space (AI configuration, lists) end
    // before their temporary home goes.
    for (int i = 0; i < 15; ++i) {
        // Fifteen rounds of 20 ms give at least 300 ms in which the event loop runs.
        QTest::qWait(20);
        MobileShellFixture::settle();
    }
}

namespace {

// Finds the visible top-level windows of type T. Subclasses match too, so asking for
// DesktopDialogHost also returns bottom sheets.
template <typename T>
QList<T *> shown()
{
    QList<T *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<T *>(w); host && host->isVisible())
            out << host;
    return out;
}

} // namespace

// Without a scripted answer the list is empty, as after a cancelled dialog.
QCoro::Task<QStringList> ScriptedDialogs::openFiles(QWidget *, QString, FileFilter, bool)
{
    QStringList out;
    if (openAnswer)
        out << *openAnswer;
    co_return out;
}

QCoro::Task<std::optional<QString>> ScriptedDialogs::saveFile(QWidget *, QString, QString, FileFilter)
{
    // Counted before the throw, so a failing attempt is counted as well. As this is a coroutine,
    // the exception reaches the caller when it awaits the task.
    ++saves;
    if (saveThrows)
        throw std::runtime_error("no save dialog");
    std::optional<QString> answer = saveAnswer;
    co_return answer;
}

QCoro::Task<std::optional<QString>> ScriptedDialogs::pickFolder(QWidget *, QString)
{
    co_return std::nullopt;
}

void MobileDevicesTest::SetUp()
{
    agent::test::LanLoopbackTest::SetUp();
    shell = std::make_unique<MobileShellFixture>(GetParam(), QStringLiteral("/mobile"));
    resetMobileDeviceLayer();
    // The shell's reset must not undo the loopback address the host announces.
    agent::setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));
    base::setConsoleSinkForTesting([this](const QString &line) { console.append(line); });
    files = std::make_shared<ScriptedDialogs>();
    FileDialogService::setBackendForTesting(files);
    // This device is the current space's device client.
    SpaceConfig space;
    space.uuid = a;
    space.name = QStringLiteral("测试空间");
    space.storagePath = _home->file(QStringLiteral("space"));
    // The space is added before it is made current, because the second call refers to it by its
    // uuid alone.
    base::test::wait(SpaceConfigService::instance().addConfig(space));
    base::test::wait(SpaceConfigService::instance().updateCurrentSpace(a));
    // The host comes before the devices, since device() reads its port.
    startHost(hostSettings());
    for (const QString &id : {a, b})
        device(id);
    ASSERT_TRUE(agent::test::waitUntil([&] { return registered(a) && registered(b); }, 15000));
    // Downloads' temporary copies stay inside the test's home.
    _tmpdir = qgetenv("TMPDIR");
    const QString tmp = _home->file(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    // Qt takes its temporary folder from TMPDIR on Unix. The previous value was saved above for
    // TearDown to put back.
    qputenv("TMPDIR", tmp.toUtf8());
    shared = _home->file(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkpath(shared));
    // Resolves symbolic links, so the path compares equal to one resolved elsewhere.
    // canonicalPath() is empty for a missing folder, hence mkpath first.
    shared = QDir(shared).canonicalPath();
    // Reachable as the device makes it so: the work folder of an employee of b.
    agent::AiEmployeeEntity employee;
    employee.uuid = QStringLiteral("emp-files");
    employee.name = QStringLiteral("资料员");
    employee.deviceId = employee.currentDeviceId = b;
    employee.workPath = shared;
    employee.createTime = employee.updateTime = 100;
    base::test::wait(agent::EmployeeManagerImpl::getInstance(b).saveEmployee(employee));
}

void MobileDevicesTest::TearDown()
{
    // Dialogs go first, then connections, then agents; the shell is destroyed only after pending
    // work has drained, and the base class ends last.
    closeAll();
    for (const QString &id : {a, b}) {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        // SetUp may have stopped before this device was initialized; then there is nothing to
        // disconnect or dispose of.
        if (!client.isInitialized())
            continue;
        base::test::wait(client.disconnect());
        base::test::wait(client.context().agentManager().disposeAll());
    }
    agent::test::settle(50);
    drainMobileShell();
    shell.reset();
    resetMobileDeviceLayer();
    FileDialogService::resetForTesting();
    base::setConsoleSinkForTesting({});
    // qgetenv returns an empty array for an unset variable, so empty is restored as unset.
    if (_tmpdir.isEmpty())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", _tmpdir);
    agent::test::LanLoopbackTest::TearDown();
}

// Can be called again for the same id: initialization is done once, with a storage folder per id,
// while the connect call is made each time.
void MobileDevicesTest::device(const QString &id)
{
    agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
    if (!client.isInitialized()) {
        client.setClientSettings(clientSettings());
        agent::DeviceClientConfig config;
        config.storagePath = _home->file(id);
        config.host = QStringLiteral("127.0.0.1");
        config.port = host().hostPort();
        config.topic = QStringLiteral("t");
        base::test::wait(client.initialize(config));
    }
    base::test::wait(client.connect());
}

// Dismisses sheets as well as dialogs. Closing one may leave or bring up another, so it looks
// again after each round, at most five times so that a stubborn window cannot hang the test.
void MobileDevicesTest::closeAll()
{
    for (int round = 0; round < 5; ++round) {
        const auto hosts = shown<DesktopDialogHost>();
        if (hosts.isEmpty())
            break;
        for (DesktopDialogHost *host : hosts)
            host->dismiss();
        MobileShellFixture::settle();
    }
}

QList<BottomSheetHost *> MobileDevicesTest::sheets()
{
    return shown<BottomSheetHost>();
}

QList<DesktopDialogHost *> MobileDevicesTest::dialogs()
{
    // Sheets are dialog hosts by inheritance; leaving them out here keeps png() from checking and
    // drawing them twice.
    QList<DesktopDialogHost *> out;
    for (DesktopDialogHost *host : shown<DesktopDialogHost>())
        if (!qobject_cast<BottomSheetHost *>(host))
            out << host;
    return out;
}

QAbstractButton *MobileDevicesTest::button(QWidget *root, const QString &name)
{
    // A null root gives null, so a failed lookup of a window can be passed straight in.
    if (!root)
        return nullptr;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>())
        if (b->accessibleName() == name && b->isVisibleTo(root))
            return b;
    return nullptr;
}

QString MobileDevicesTest::png(const QString &name)
{
    MobileShellFixture::settle();
    // Each picture is also read as an assistive tool reads it.
    // The explorer's path bar shows the folders of the temporary home, named
    // however the machine names its temporary folder.
    const QStringList folders = QDir::cleanPath(_home->path()).split(u'/', Qt::SkipEmptyParts);
    QStringList faults = accessibilityFaults(&shell->window, folders);
    for (BottomSheetHost *host : sheets())
        faults << accessibilityFaults(host, folders);
    for (DesktopDialogHost *host : dialogs())
        faults << accessibilityFaults(host, folders);
    // Comparing the joined text, not a flag, makes a failure print every fault.
    EXPECT_EQ(faults.join(u'\n').toStdString(), "") << name.toStdString();
    // Grabbing the window leaves out sheets and dialogs, which are windows of their own. Each is
    // painted at its offset from the shell: with the shell at (100, 50) and a sheet at (100, 400),
    // it lands at (0, 350). Dialogs come after sheets and so lie on top.
    QPixmap shot = shell->window.grab();
    QPainter painter(&shot);
    for (BottomSheetHost *host : sheets())
        painter.drawPixmap(host->geometry().topLeft() - shell->window.geometry().topLeft(), host->grab());
    for (DesktopDialogHost *host : dialogs())
        painter.drawPixmap(host->geometry().topLeft() - shell->window.geometry().topLeft(), host->grab());
    painter.end();
    // The theme suffix keeps the two runs of a test from overwriting each other's picture.
    const QString path = ui_kit::test::galleryPath(name + (GetParam() ? "_dark" : "_light"));
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    return path;
}

QString MobileDevicesTest::sha256(const QString &path)
{
    return base::test::sha256sum(path);
}

} // namespace tavrio::test
