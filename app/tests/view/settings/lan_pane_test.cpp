#include "app/tests/support/reset_agents.h"
#include "app/tests/view/settings/settings_test_support.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/device/impl/device_state_holder.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/lan/impl/lan_host_service_impl.h"
#include "agent/src/lan/lan_local_address.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/device_lan_client.h"
#include "app/service/sync/device_manager_service.h"
#include "app/service/sync/lan_auto_starter.h"
#include "app/service/sync/lan_config_service.h"
#include "app/service/sync/lan_pairing_code.h"
#include "app/view/desktop/settings/blocks/settings_tabs.h"
#include "app/view/desktop/settings/blocks/settings_text_pair.h"
#include "app/view/desktop/settings/lan/lan_client_list.h"
#include "app/view/desktop/settings/lan/lan_settings_controller.h"
#include "app/view/desktop/settings/lan/lan_settings_view.h"
#include "app/view/desktop/settings/lan/lan_state_banner.h"
#include "app/widgets/app/toast.h"
#include "base/protected_store.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>

using namespace tavrio;
using namespace tavrio::test;

TEST(LanPairingCode, RoundTripsAndRefusesOtherTexts)
{
    const LanPairingCode code{QByteArray(32, '\x7f'), QString(64, u'a')};
    EXPECT_EQ(LanPairingCode::parse(code.toText()), code);
    EXPECT_EQ(LanPairingCode::parse(QStringLiteral("  ") + code.toText() + QStringLiteral("\n")), code);
    for (const QString &bad :
         QStringList{QString(), QStringLiteral("123456"), QStringLiteral("abc.def"), code.toText().chopped(1),
                     QString(QStringLiteral("!!!!!!!!!!!!!!!!.") + QString(64, u'a'))})
        EXPECT_FALSE(LanPairingCode::parse(bad)) << bad.toStdString();
}

class LanPane : public SettingsWindowTest
{
protected:
    void SetUp() override
    {
        agent::LanHostServiceImpl::resetForTesting();
        // The host announces loopback, never this machine's own address.
        agent::setLanLocalIpv4ForTesting(QStringLiteral("127.0.0.1"));
        SettingsWindowTest::SetUp();
        useSpace();
    }
    void TearDown() override
    {
        base::test::wait(agent::LanHostServiceImpl::instance().stop());
        SettingsWindowTest::TearDown();
        agent::LanHostServiceImpl::resetForTesting();
        agent::setLanLocalIpv4ForTesting(std::nullopt);
    }
    void useSpace()
    {
        SpaceConfig space;
        space.uuid = QStringLiteral("sp");
        space.storagePath = home.file(QStringLiteral("space"));
        base::test::wait(SpaceConfigService::instance().addConfig(space));
        base::test::wait(SpaceConfigService::instance().updateCurrentSpace(QStringLiteral("sp")));
    }
    LanSettingsController *lan() const { return controller()->pane<LanSettingsController>(QStringLiteral("局域网")); }
    static quint16 freePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::AnyIPv4, 0);
        return probe.serverPort();
    }
    void create(LanSettingsView *view, const QString &port)
    {
        view->hostPortField()->setText(port);
        Toast::show(nullptr, QString());
        QTest::mouseClick(view->createButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return !lan()->isBusy(); }, 20000));
        settle();
    }

    base::test::TempHome home;
};

TEST_F(LanPane, APortInUseStoresNothingAndAFreeOneRunsWithAPairingCode)
{
    for (bool dark : {false, true}) {
        start(dark);
        useSpace();
        open(QStringLiteral("局域网"));
        auto *view = pane<LanSettingsView>();
        ASSERT_TRUE(view);
        view->tabs()->setCurrentIndex(1);
        lan()->setStorageDir(home.file(QStringLiteral("lan-files")));
        settle();
        ASSERT_TRUE(view->createButton()->isEnabled());

        create(view, QStringLiteral("70000"));
        EXPECT_EQ(Toast::lastMessage(), LanSettingsController::kCreateFailed + LanSettingsController::kBadPort);

        QTcpServer squatter;
        ASSERT_TRUE(squatter.listen(QHostAddress::AnyIPv4, 0));
        create(view, QString::number(squatter.serverPort()));
        EXPECT_TRUE(Toast::lastMessage().startsWith(LanSettingsController::kCreateFailed))
            << Toast::lastMessage().toStdString();
        EXPECT_FALSE(lan()->hostRunning());
        EXPECT_FALSE(LanConfigService().loadHostConfig()) << "a failed start stores nothing";
        EXPECT_FALSE(view->stopButton()->isVisible());

        const quint16 port = freePort();
        create(view, QString::number(port));
        ASSERT_TRUE(lan()->hostRunning()) << Toast::lastMessage().toStdString();
        const auto stored = LanConfigService().loadHostConfig();
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->enabled);
        EXPECT_EQ(stored->port, port);
        EXPECT_TRUE(view->statusLabel()->text().startsWith(QStringLiteral("运行中 · ")));
        const auto code = LanPairingCode::parse(view->pairingLabel()->text());
        ASSERT_TRUE(code);
        EXPECT_EQ(code->fingerprint, agent::LanHostServiceImpl::instance().certificateFingerprint());
        EXPECT_TRUE(
            saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_host_")
                                                    + (dark ? QStringLiteral("dark") : QStringLiteral("light"))));

        QTest::mouseClick(view->stopButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return !lan()->hostRunning(); }, 5000));
        EXPECT_FALSE(LanConfigService().loadHostConfig()->enabled);
        openSettingsHost()->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LanPane, JoiningNeedsAPairingCodeAndKeepsItProtected)
{
    open(QStringLiteral("局域网"));
    auto *view = pane<LanSettingsView>();
    ASSERT_TRUE(view);
    view->hostIpField()->setText(QStringLiteral("127.0.0.1"));
    view->pairingField()->setText(QStringLiteral("123456"));
    Toast::show(nullptr, QString());
    QTest::mouseClick(view->joinButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !Toast::lastMessage().isEmpty(); }, 3000));
    EXPECT_EQ(Toast::lastMessage(), LanSettingsController::kJoinFailed + LanSettingsController::kBadCode);
    EXPECT_FALSE(LanConfigService().loadClientConfig(QStringLiteral("sp")));

    const LanPairingCode code{QByteArray(32, '\x11'), QString(64, u'b')};
    view->pairingField()->setText(code.toText());
    EXPECT_TRUE(finishWithin(lan()->joinLan(), 20000));
    const auto client = LanConfigService().loadClientConfig(QStringLiteral("sp"));
    ASSERT_TRUE(client);
    EXPECT_EQ(client->hostIp, QStringLiteral("127.0.0.1"));
    const QString kept = stored(LanSettingsController::pairingKey(QStringLiteral("sp"))).toString();
    EXPECT_TRUE(base::ProtectedStore::isProtected(kept));
    EXPECT_FALSE(kept.contains(code.fingerprint));
    EXPECT_EQ(LanPairingCode::parse(base::ProtectedStore::instance().unprotect(kept)), code);
    // What the space's device client is handed at its next start.
    EXPECT_EQ(LanPairingCode::storedFor(QStringLiteral("sp")), code);
    EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_join_light")));
}

namespace {

void resetDeviceLayer()
{
    DeviceLanClient::resetForTesting();
    DeviceManagerService::resetForTesting();
    LanAutoStarter::resetForTesting();
    resetAgents();
}

} // namespace

// The space "sp" with its own storage folder joins the host this process
// creates through the pane, over the real LAN transport on 127.0.0.1.
class LanPaneJoin : public LanPane
{
protected:
    void SetUp() override
    {
        resetDeviceLayer();
        LanPane::SetUp();
        LanAutoStarter::instance().setClientSource(
            [](const QString &spaceId) -> LanDeviceClient & { return DeviceLanClient::forSpace(spaceId); });
        // Brought up as at launch: nothing stored, so initialised and not connected.
        base::test::wait(LanAutoStarter::instance().autoStartIfNeeded());
    }
    void TearDown() override
    {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(QStringLiteral("sp"));
        if (client.isInitialized()) {
            base::test::wait(client.disconnect());
            base::test::wait(client.context().agentManager().disposeAll());
        }
        LanPane::TearDown();
        resetDeviceLayer();
    }
    agent::DeviceClient &client() { return agent::DeviceClient::getInstance(QStringLiteral("sp")); }
    // The group the host holds the device's link under.
    static std::optional<QString> hostTopicOf(const QString &deviceId)
    {
        for (const agent::LanClient &c : agent::LanHostServiceImpl::instance().clients())
            if (c.deviceId == deviceId)
                return c.topic;
        return std::nullopt;
    }
    void join(LanSettingsView *view, const QString &code)
    {
        view->tabs()->setCurrentIndex(0);
        view->hostIpField()->setText(QStringLiteral(" 127.0.0.1 "));
        view->joinPortField()->setText(QString::number(agent::LanHostServiceImpl::instance().hostPort()));
        view->pairingField()->setText(code);
        settle();
        QTest::mouseClick(view->joinButton(), Qt::LeftButton);
    }
    static QString theme(bool dark) { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    // The code with the character at `at` swapped for another of its kind.
    static QString offByOne(QString code, qsizetype at)
    {
        const QChar was = code[at];
        code[at] = was.isDigit() ? QChar(was == u'0' ? u'1' : u'0') : QChar(was == u'a' ? u'b' : u'a');
        return code;
    }
};

TEST_F(LanPaneJoin, ASpaceJoinsWithThePairingCodeOnlyAndIsThenListedAsADevice)
{
    using State = agent::DeviceConnectionState;
    for (bool dark : {false, true}) {
        start(dark);
        useSpace();
        open(QStringLiteral("局域网"));
        auto *view = pane<LanSettingsView>();
        ASSERT_TRUE(view);
        ASSERT_TRUE(client().isInitialized());
        EXPECT_FALSE(view->joinBanner()->isVisible());
        EXPECT_EQ(view->joinButton()->text(), LanSettingsView::Texts::join);

        view->tabs()->setCurrentIndex(1);
        settle();
        EXPECT_FALSE(view->createButton()->isEnabled());
        EXPECT_EQ(view->localIpPanel()->isVisible(),
                  !lan()->localIp().isEmpty()); // the host keeps its address once found
        EXPECT_FALSE(view->clientList()->isVisible());
        EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_host_empty_") + theme(dark)));
        lan()->setStorageDir(home.file(QStringLiteral("lan-files")));
        create(view, QString::number(freePort()));
        ASSERT_TRUE(lan()->hostRunning()) << Toast::lastMessage().toStdString();
        EXPECT_TRUE(view->localIpPanel()->isVisible());
        EXPECT_EQ(view->localIpLabel()->text(), lan()->localIp());
        EXPECT_EQ(view->clientsTitle()->title(), QStringLiteral("在线客户端 (0)"));
        EXPECT_TRUE(view->clientList()->lines().isEmpty());
        EXPECT_EQ(view->createButton()->text(), LanSettingsView::Texts::created);
        const auto code = LanPairingCode::parse(view->pairingLabel()->text());
        ASSERT_TRUE(code);

        // A code off by one character, in its secret or in the certificate's
        // fingerprint: refused in words, and not kept to be tried at every start.
        for (const auto &[wrong, reason] :
             {std::pair{offByOne(code->toText(), 3), QStringLiteral("配对密钥不匹配，主机拒绝了连接")},
              std::pair{offByOne(code->toText(), code->toText().size() - 1), QStringLiteral("主机证书指纹不匹配")}}) {
            ASSERT_TRUE(LanPairingCode::parse(wrong)) << "still a well-formed code";
            Toast::show(nullptr, QString());
            join(view, wrong);
            ASSERT_TRUE(waitUntil([] { return !Toast::lastMessage().isEmpty(); }, 20000));
            settle();
            EXPECT_EQ(Toast::lastMessage(), LanSettingsController::kJoinFailed + reason);
            EXPECT_EQ(lan()->joinState(), State::disconnected);
            EXPECT_EQ(view->joinButton()->text(), LanSettingsView::Texts::join);
            EXPECT_TRUE(view->joinButton()->isEnabled());
            EXPECT_FALSE(view->joinBanner()->isVisible());
            EXPECT_TRUE(agent::LanHostServiceImpl::instance().clients().empty());
            EXPECT_EQ(view->clientsTitle()->title(), QStringLiteral("在线客户端 (0)"));
            EXPECT_FALSE(LanConfigService().loadClientConfig(QStringLiteral("sp"))->enabled);
            EXPECT_FALSE(LanPairingCode::storedFor(QStringLiteral("sp")));
            EXPECT_FALSE(client().isConnected());
            // What a person sees: the toast over the join tab, 加入 again.
            if (reason.startsWith(QStringLiteral("配对密钥")))
                EXPECT_TRUE(
                    saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_join_refused_") + theme(dark)));
        }

        // The group typed at the join is the one the space registers under at
        // once, not only from its next start: the host lets a device reach only
        // the devices of its own group.
        view->topicField()->clear();
        QTest::keyClicks(view->topicField(), QStringLiteral("team1"));
        join(view, code->toText());
        ASSERT_TRUE(waitUntil([this] { return lan()->joinState() == State::connected; }, 20000))
            << lan()->joinStatusText().toStdString();
        EXPECT_TRUE(waitUntil([] { return hostTopicOf(QStringLiteral("sp")) == QStringLiteral("team1"); }, 10000))
            << hostTopicOf(QStringLiteral("sp")).value_or(QStringLiteral("<none>")).toStdString();
        settle();
        EXPECT_EQ(view->joinButton()->text(), LanSettingsView::Texts::joined);
        EXPECT_FALSE(view->hostIpField()->isEnabled());
        EXPECT_FALSE(view->pairingField()->isEnabled());
        EXPECT_TRUE(view->joinBanner()->isVisible());
        EXPECT_EQ(view->joinBanner()->label()->text(), QStringLiteral("已连接"));
        EXPECT_EQ(LanConfigService().loadClientConfig(QStringLiteral("sp"))->hostIp, QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_joined_") + theme(dark)));

        // The host tab hears the client that came online.
        view->tabs()->setCurrentIndex(1);
        ASSERT_TRUE(waitUntil([&] { return view->clientList()->lines().size() == 1; }, 10000));
        settle();
        EXPECT_EQ(view->clientsTitle()->title(), QStringLiteral("在线客户端 (1)"));
        EXPECT_EQ(view->clientList()->lines().first(),
                  LanClientList::lineOf(agent::LanHostServiceImpl::instance().clients().front()));
        EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_host_client_") + theme(dark)));

        // The device list of the settings' device pane names the joined space.
        DeviceManagerService &devices = DeviceManagerService::instance();
        base::test::wait(devices.setCurrentSpace(QStringLiteral("sp")));
        const auto online = base::test::wait(devices.getOnlineDevices());
        EXPECT_TRUE(std::any_of(online.begin(), online.end(),
                                [](const agent::LanDeviceInfo &d) { return d.id == QStringLiteral("sp"); }));

        // Away, the pane hears nothing; back, the state is read again from the space's client.
        agent::DeviceStateHolder &states = agent::DeviceStateHolder::getInstance(QStringLiteral("sp"));
        select(QStringLiteral("关于"));
        states.publishConnectionState(State::reconnecting); // delivered on the next turn of the loop
        settle();
        EXPECT_EQ(lan()->joinState(), State::connected);
        select(QStringLiteral("局域网"));
        view = pane<LanSettingsView>();
        ASSERT_TRUE(view);
        EXPECT_EQ(lan()->joinState(), client().connectionState());
        EXPECT_EQ(view->joinBanner()->label()->text(), QStringLiteral("已连接"));
        states.publishConnectionState(State::reconnecting);
        settle();
        EXPECT_EQ(view->joinBanner()->label()->text(), QStringLiteral("正在重连..."));
        EXPECT_EQ(view->joinButton()->text(), LanSettingsView::Texts::connecting);
        EXPECT_FALSE(view->hostIpField()->isEnabled());
        if (!dark)
            EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_reconnecting_light")));
        states.publishConnectionState(State::connected);
        settle();

        QTest::mouseClick(view->joinBanner()->action(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return lan()->joinState() == State::disconnected; }, 10000));
        settle();
        EXPECT_FALSE(client().isConnected());
        EXPECT_EQ(view->joinButton()->text(), LanSettingsView::Texts::join);
        EXPECT_TRUE(view->hostIpField()->isEnabled());
        EXPECT_FALSE(LanConfigService().loadClientConfig(QStringLiteral("sp"))->enabled);

        base::test::wait(agent::LanHostServiceImpl::instance().stop());
        openSettingsHost()->dismiss();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The host's 停止 drops the joined space: the pane follows the link as it is,
// agreeing with the device pane, and the space comes back with the host.
TEST_F(LanPaneJoin, WhenTheHostStopsThePaneSaysReconnectingAndConnectedWhenItIsBack)
{
    using State = agent::DeviceConnectionState;
    open(QStringLiteral("局域网"));
    auto *view = pane<LanSettingsView>();
    ASSERT_TRUE(view);
    view->tabs()->setCurrentIndex(1);
    lan()->setStorageDir(home.file(QStringLiteral("lan-files")));
    const quint16 port = freePort();
    create(view, QString::number(port));
    ASSERT_TRUE(lan()->hostRunning()) << Toast::lastMessage().toStdString();
    join(view, view->pairingLabel()->text());
    ASSERT_TRUE(waitUntil([this] { return lan()->joinState() == State::connected; }, 20000));

    view->tabs()->setCurrentIndex(1);
    settle();
    QTest::mouseClick(view->stopButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !lan()->hostRunning(); }, 10000));
    // No socket is left; the link is not connected, whatever it is trying.
    ASSERT_TRUE(waitUntil([this] { return lan()->joinState() != State::connected; }, 20000))
        << lan()->joinStatusText().toStdString();
    view->tabs()->setCurrentIndex(0);
    settle();
    EXPECT_EQ(lan()->joinState(), State::reconnecting);
    EXPECT_EQ(lan()->joinState(), client().connectionState());
    EXPECT_FALSE(client().isConnected()) << "the device pane reads this: 未连接";
    EXPECT_EQ(view->joinBanner()->label()->text(), QStringLiteral("正在重连..."));
    EXPECT_EQ(view->joinButton()->text(), LanSettingsView::Texts::connecting);
    EXPECT_TRUE(saveGalleryPng(*openSettingsHost(), QStringLiteral("settings_lan_host_gone_light")));
    // Leaving the category and coming back reads the same state again.
    select(QStringLiteral("关于"));
    select(QStringLiteral("局域网"));
    view = pane<LanSettingsView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(lan()->joinState(), State::reconnecting);

    // The host on the same port again: the space is back on its own.
    view->tabs()->setCurrentIndex(1);
    create(view, QString::number(port));
    ASSERT_TRUE(lan()->hostRunning()) << Toast::lastMessage().toStdString();
    ASSERT_TRUE(waitUntil([this] { return lan()->joinState() == State::connected; }, 30000))
        << lan()->joinStatusText().toStdString();
    EXPECT_TRUE(client().isConnected());
    ASSERT_TRUE(waitUntil([] { return !agent::LanHostServiceImpl::instance().clients().empty(); }, 20000));
    view->tabs()->setCurrentIndex(0);
    settle();
    EXPECT_EQ(view->joinBanner()->label()->text(), QStringLiteral("已连接"));
}

TEST(LanClientList, NamesClientsAndTagsThemByTopicElseDevice)
{
    struct Row
    {
        agent::LanClient client;
        QString line;
        QString tag;
        bool topic;
    };
    const auto make = [](std::optional<QString> name, std::optional<QString> ip, std::optional<QString> device,
                         std::optional<QString> topic) {
        agent::LanClient c;
        c.id = QStringLiteral("0123456789abcdef");
        c.name = std::move(name);
        c.ip = std::move(ip);
        c.deviceId = std::move(device);
        c.topic = std::move(topic);
        return c;
    };
    const std::vector<Row> rows{
        {make(QStringLiteral("书房"), QStringLiteral("10.0.0.2"), QStringLiteral("d1"), QStringLiteral("家")),
         QStringLiteral("书房 · 10.0.0.2"), QStringLiteral("家"), true},
        {make(std::nullopt, std::nullopt, QStringLiteral("d1"), QString()), QStringLiteral("01234567 · ..."),
         QStringLiteral("d1"), false},
        {make(QString(), QStringLiteral("10.0.0.3"), std::nullopt, std::nullopt), QStringLiteral("01234567 · 10.0.0.3"),
         QString(), false},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(LanClientList::lineOf(row.client), row.line);
        EXPECT_EQ(LanClientList::tagOf(row.client), std::pair(row.tag, row.topic)) << row.line.toStdString();
    }
}
