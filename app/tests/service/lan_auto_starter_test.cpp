#include "app/config/config_keys.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/lan_auto_starter.h"
#include "app/service/sync/lan_config_service.h"
#include "app/service/sync/lan_sync_service.h"
#include "app/service/sync/sound_service.h"

#include "base/console.h"
#include "base/error.h"
#include "base/reset_registry.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

// The device client as the auto-starter sees it, recording what it is asked.
class FakeDeviceClient final : public LanDeviceClient
{
public:
    bool isInitialized() const override { return initialized.has_value(); }
    QCoro::Task<void> initialize(LanDeviceClientConfig config) override
    {
        initialized = config;
        current = config;
        co_return;
    }
    void setModelConfigProvider(ModelConfigProvider provider) override { modelConfigs = std::move(provider); }
    QCoro::Task<void> restoreUnreadStatus() override
    {
        ++unreadRestores;
        if (failRestore)
            throw base::Error(QStringLiteral("数据库已关闭"));
        co_return;
    }
    QCoro::Task<void> restorePendingRequests() override
    {
        ++pendingRestores;
        co_return;
    }
    agent::AgentNotificationHub &notificationHub() override { return hub; }
    bool isConnected() const override { return connected; }
    LanDeviceClientConfig config() const override { return current; }
    void updateConfig(QString host, int port, std::optional<QString> topic) override
    {
        ++updates;
        current.host = host;
        current.port = port;
        current.topic = topic;
    }
    QCoro::Task<void> connect() override
    {
        ++connects;
        connected = true;
        co_return;
    }

    std::optional<LanDeviceClientConfig> initialized;
    LanDeviceClientConfig current;
    ModelConfigProvider modelConfigs;
    agent::AgentNotificationHub hub;
    bool connected = false;
    bool failRestore = false;
    int unreadRestores = 0;
    int pendingRestores = 0;
    int updates = 0;
    int connects = 0;
};

class LanAutoStarterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::resetAllForTesting();
        wait(ConfigServiceImpl::instance().init(home.file(QStringLiteral("config"))));
        for (const QString &id : {spaceA, spaceB}) {
            SpaceConfig space;
            space.uuid = id;
            space.storagePath = home.file(id);
            wait(SpaceConfigService::instance().addConfig(space));
        }
        wait(SpaceConfigService::instance().updateCurrentSpace(spaceA));
        base::setConsoleSinkForTesting([this](const QString &line) { console << line; });
        LanAutoStarter::instance().setClientSource([this](const QString &space) -> LanDeviceClient & { return clients[space]; });
        LanAutoStarter::instance().setHostStarter([this](int port, std::optional<QString> dir) -> QCoro::Task<void> {
            hostStarts.emplace_back(port, dir);
            if (failHost)
                throw base::Error(QStringLiteral("端口被占用"));
            co_return;
        });
        SoundService::instance().setPlayer([this](QString asset) -> QCoro::Task<void> {
            played << asset;
            if (failPlayer)
                throw base::Error(QStringLiteral("没有音频设备"));
            co_return;
        });
    }
    void TearDown() override
    {
        base::setConsoleSinkForTesting({});
        base::resetAllForTesting();
    }
    static void drain(int ms = 20)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
    }
    bool printed(const QString &line) const { return console.contains(line); }

    base::test::TempHome home;
    const QString spaceA = QStringLiteral("space-a");
    const QString spaceB = QStringLiteral("space-b");
    std::map<QString, FakeDeviceClient> clients;
    std::vector<std::pair<int, std::optional<QString>>> hostStarts;
    QStringList console;
    QStringList played;
    bool failHost = false;
    bool failPlayer = false;
    LanConfigService config;
};

} // namespace

TEST_F(LanAutoStarterTest, SettingsReadBackAsSavedWithTheirDefaults)
{
    EXPECT_FALSE(config.loadHostConfig().has_value());
    EXPECT_FALSE(config.loadClientConfig(spaceA).has_value());
    ConfigServiceImpl::instance().writeConfig(QStringLiteral("tavrio.lan.hostEnabled"), false);
    const auto host = config.loadHostConfig();
    ASSERT_TRUE(host.has_value());
    EXPECT_FALSE(host->enabled);
    EXPECT_EQ(host->port, 9090);
    EXPECT_FALSE(host->storageDir.has_value());
    config.saveHostConfig(true, 9191, QStringLiteral("/data/lan"));
    EXPECT_EQ(config.loadHostConfig()->port, 9191);
    EXPECT_EQ(config.loadHostConfig()->storageDir, QStringLiteral("/data/lan"));

    ConfigServiceImpl::instance().writeConfig(ConfigKeys::lanClientEnabled(spaceA), true);
    const auto bare = config.loadClientConfig(spaceA);
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(bare->hostIp, QString());
    EXPECT_EQ(bare->port, 9090);
    EXPECT_FALSE(bare->topic.has_value());
    config.saveClientConfig(spaceA, true, QStringLiteral("192.168.1.5"), 9300, QStringLiteral("家"));
    const auto saved = config.loadClientConfig(spaceA);
    EXPECT_EQ(saved->hostIp, QStringLiteral("192.168.1.5"));
    EXPECT_EQ(saved->port, 9300);
    EXPECT_EQ(saved->topic, QStringLiteral("家"));
    EXPECT_EQ(ConfigServiceImpl::instance().readConfig<QString>(ConfigKeys::lanClientSpaceId(spaceA)), spaceA);
    EXPECT_FALSE(config.loadClientConfig(spaceB).has_value());
}

TEST_F(LanAutoStarterTest, TheClientIsInitialisedAlwaysAndConnectedOnlyWhenTheSpaceSaysSo)
{
    // Never saved: initialised with an empty host, port 9090 and no topic; no host, no connection.
    wait(LanAutoStarter::instance().autoStartIfNeeded());
    FakeDeviceClient &a = clients[spaceA];
    ASSERT_TRUE(a.initialized.has_value());
    EXPECT_EQ(a.initialized->storagePath, home.file(spaceA));
    EXPECT_EQ(a.initialized->host, QString());
    EXPECT_EQ(a.initialized->port, 9090);
    EXPECT_FALSE(a.initialized->topic.has_value());
    EXPECT_TRUE(hostStarts.empty());
    EXPECT_EQ(a.connects, 0);
    EXPECT_EQ(a.unreadRestores, 1);
    EXPECT_EQ(a.pendingRestores, 1);
    EXPECT_TRUE(a.modelConfigs);
    EXPECT_TRUE(printed(QStringLiteral("[LanAutoStarter] DeviceClient initialized for spaceId=space-a")));

    // A second start in the same run does nothing, even with new settings.
    config.saveHostConfig(true, 9191, std::nullopt);
    config.saveClientConfig(spaceA, true, QStringLiteral("10.0.0.2"), 9191, QStringLiteral("t"));
    wait(LanAutoStarter::instance().autoStartIfNeeded());
    EXPECT_TRUE(hostStarts.empty());
    EXPECT_EQ(a.connects, 0);

    // Enabled with an empty address: initialised, not connected.
    config.saveClientConfig(spaceB, true, QString(), 9090, std::nullopt);
    wait(LanAutoStarter::instance().switchSpace(spaceB));
    EXPECT_TRUE(clients[spaceB].isInitialized());
    EXPECT_EQ(clients[spaceB].connects, 0);

    // Switching back with settings: the new address is taken, the client
    // connects, read states are restored again and LAN sync listens.
    wait(LanAutoStarter::instance().switchSpace(spaceA));
    EXPECT_EQ(a.updates, 1);
    EXPECT_EQ(a.current.host, QStringLiteral("10.0.0.2"));
    EXPECT_EQ(a.current.port, 9191);
    EXPECT_EQ(a.connects, 1);
    EXPECT_EQ(a.unreadRestores, 2);
    EXPECT_EQ(a.pendingRestores, 1);
    EXPECT_TRUE(LanSyncService::instance().isSubscribed(spaceA));
    EXPECT_TRUE(printed(QStringLiteral("[LanAutoStarter] Config changed, reconnecting: 10.0.0.2:9191")));
    EXPECT_TRUE(printed(QStringLiteral("[LanAutoStarter] DeviceClient connected for spaceId=space-a to 10.0.0.2:9191")));
    wait(LanAutoStarter::instance().switchSpace(spaceA));
    EXPECT_EQ(a.connects, 1);
    EXPECT_TRUE(printed(QStringLiteral("[LanAutoStarter] DeviceClient already connected for spaceId=space-a")));
}

TEST_F(LanAutoStarterTest, AHostThatFailsToStartLeavesTheClientStartAlone)
{
    config.saveHostConfig(true, 9191, QStringLiteral("/srv/lan"));
    config.saveClientConfig(spaceA, true, QStringLiteral("127.0.0.1"), 9191, std::nullopt);
    failHost = true;
    clients[spaceA].failRestore = true;
    wait(LanAutoStarter::instance().autoStartIfNeeded());
    ASSERT_EQ(hostStarts.size(), 1u);
    EXPECT_EQ(hostStarts[0], std::make_pair(9191, std::optional<QString>(QStringLiteral("/srv/lan"))));
    EXPECT_TRUE(printed(QStringLiteral("[LanAutoStarter] Host start failed: 端口被占用")));
    EXPECT_TRUE(printed(QStringLiteral("[LanAutoStarter] Restore unread status failed: 数据库已关闭")));
    EXPECT_EQ(clients[spaceA].connects, 1);
    EXPECT_TRUE(printed(QStringLiteral("[LanAutoStarter] Sync read status after connect failed: 数据库已关闭")));
}

TEST_F(LanAutoStarterTest, AnEmployeeWaitingForTheUserPlaysTheSoundUnlessItIsSwitchedOff)
{
    wait(LanAutoStarter::instance().autoStartIfNeeded());
    agent::AgentNotificationHub &hub = clients[spaceA].hub;
    hub.onAgentStatusChanged(QStringLiteral("emp-1"), QStringLiteral("running"));
    hub.onAgentStatusChanged(QStringLiteral("emp-1"), QStringLiteral("idle"));
    hub.onAgentStatusChanged(QStringLiteral("emp-1"), QStringLiteral("waitingPermission"));
    drain();
    // The setting was never written: the sound plays, from the asset shipped with the application.
    EXPECT_EQ(played, (QStringList{"sounds/stars.wav", "sounds/stars.wav"}));
    EXPECT_GT(QFile(QStringLiteral(":/sounds/stars.wav")).size(), 1000);

    failPlayer = true;
    wait(SoundService::instance().playNotificationSound());
    EXPECT_TRUE(printed(QStringLiteral("[SoundService] 提示音播放失败: 没有音频设备")));

    ConfigServiceImpl::instance().writeConfig(QLatin1String(SoundService::kEnableSoundKey), false);
    played.clear();
    console.clear();
    hub.onAgentStatusChanged(QStringLiteral("emp-1"), QStringLiteral("idle"));
    drain();
    EXPECT_TRUE(played.isEmpty());
    EXPECT_EQ(console, QStringList{"[SoundService] 提示音已关闭 (settings.enableSound=false)"});
}
