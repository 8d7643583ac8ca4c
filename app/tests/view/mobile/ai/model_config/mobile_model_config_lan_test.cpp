/*
 * Checks how model configurations travel between two devices over the LAN, with both devices and
 * their host in one process. Each device id doubles as the uuid of a space, so a test writes to
 * b's space, opens the controller on a and then reads a's space to see what arrived. On b's side
 * the provider registered in SetUp answers the request; on a's side the controller's first load
 * stores what is new and reports the count in a toast. The last test leaves the controller out and
 * calls b directly from devices that aren't its peers.
 */
#include "app/tests/view/desktop/ai/employee/employee_lan_fixture.h"

#include "app/service/ai/ai_config_service.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/service/sync/lan_auto_starter.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_controller.h"
#include "app/view/mobile/ai/model_config/mobile_model_config_texts.h"
#include "app/widgets/app/toast.h"
#include "base/testing/wait.h"

#include "agent/src/device/device_client.h"
#include "agent/src/lan/impl/lan_client_service_impl.h"
#include "agent/src/rpc/remote_call_manager.h"
#include "agent/src/rpc/rpc_protocol.h"

#include <QUuid>

using namespace tavrio;
using namespace tavrio::test;
using base::test::wait;
namespace texts = tavrio::mobile_model_config_texts;

namespace {

// Devices a and b of topic "t" are each a space of their own; the page runs
// on a, and b answers with the configurations of its space.
class ModelConfigLanTest : public EmployeeLanTest
{
protected:
    void SetUp() override
    {
        EmployeeLanTest::SetUp();
        for (const QString &id : {a, b}) {
            SpaceConfig space;
            space.uuid = id;
            space.storagePath = _home->file(QStringLiteral("space-") + id);
            wait(SpaceConfigService::instance().addConfig(space));
        }
        // The controller is given no space of its own, so the current one decides where a's copies
        // are stored.
        wait(SpaceConfigService::instance().updateCurrentSpace(a));
        // The provider holds its own copy of the id, so a call to it doesn't reach back into the
        // fixture.
        agent::DeviceClient::getInstance(b).setLocalModelConfigProvider(
            [id = b] { return LanAutoStarter::localModelConfigs(id); });
    }
    void TearDown() override
    {
        // The window belongs to this class and goes before the base fixture takes down the rest.
        delete window;
        EmployeeLanTest::TearDown();
    }

    // The address is built from the name, so configurations with different names differ in address
    // as well; the clash test uses this to tell whose values were kept.
    static AIConfigInfo config(const QString &uuid, const QString &name, const QString &key)
    {
        AIConfigInfo c;
        c.uuid = uuid;
        c.name = name;
        c.type = AIProviderType::openai;
        c.apiKey = key;
        c.baseUrl = QStringLiteral("https://") + name + QStringLiteral(".example/v1");
        c.model = QStringLiteral("gpt-4o");
        return c;
    }
    QList<AIConfigInfo> stored(const QString &space) { return wait(AIConfigService::instance(space).getAllConfigs()); }
    // Opens the page's controller on a, as every opening of the page does, until its first load ends.
    void open()
    {
        auto *c = new MobileModelConfigController(std::nullopt, window);
        c->onInitState(window, nullptr);
        // The tests read the toast and the table right after open(), so loading may count as
        // finished only once the peer's configurations are stored.
        ASSERT_TRUE(agent::test::waitUntil([&] { return !c->isLoadingConfigs; }, 15000));
        // The next open() starts with a new controller, so what it already knows about the peer
        // has to come from storage.
        delete c;
    }
    void expectNoKeyLogged(const QString &key)
    {
        for (const QString &line : console)
            EXPECT_FALSE(line.contains(key)) << line.toStdString();
    }

    QWidget *window = new QWidget;
};

TEST_F(ModelConfigLanTest, APairedPeersConfigurationsAreStoredOnceAndCounted)
{
    wait(AIConfigService::instance(b).saveConfig(
        config(QStringLiteral("b-1"), QStringLiteral("peer-one"), QStringLiteral("sk-peer-one"))));
    wait(AIConfigService::instance(b).saveConfig(
        config(QStringLiteral("b-2"), QStringLiteral("peer-two"), QStringLiteral("sk-peer-two"))));
    open();
    EXPECT_EQ(Toast::lastMessage(), texts::syncedCount(2));
    QList<AIConfigInfo> here = stored(a);
    ASSERT_EQ(here.size(), 2);
    for (const AIConfigInfo &c : here) {
        // These uuids were free on a, so the configurations keep the ones they had on b.
        EXPECT_TRUE(c.uuid == QStringLiteral("b-1") || c.uuid == QStringLiteral("b-2"));
        EXPECT_EQ(c.apiKey,
                  c.uuid == QStringLiteral("b-1") ? QStringLiteral("sk-peer-one") : QStringLiteral("sk-peer-two"));
        EXPECT_FALSE(c.isSelected);
    }
    // The next opening finds nothing new.
    Toast::show(window, QStringLiteral("-"));
    open();
    EXPECT_EQ(stored(a).size(), 2);
    // The dash shown before this opening is still the last message, so finding nothing new shows
    // no toast at all, not even a count of zero.
    EXPECT_EQ(Toast::lastMessage(), QStringLiteral("-"));
    expectNoKeyLogged(QStringLiteral("sk-peer-one"));
}

TEST_F(ModelConfigLanTest, AUuidClashKeepsTheLocalConfigurationAndAddsThePeersAsANewOne)
{
    // Both sides use this uuid for different configurations, which differ in name, key and
    // address.
    const QString shared = QUuid::createUuid().toString(QUuid::WithoutBraces);
    wait(AIConfigService::instance(a).saveConfig(config(shared, QStringLiteral("local"), QStringLiteral("sk-local"))));
    wait(
        AIConfigService::instance(b).saveConfig(config(shared, QStringLiteral("remote"), QStringLiteral("sk-remote"))));
    open();
    EXPECT_EQ(Toast::lastMessage(), texts::syncedCount(1));
    QList<AIConfigInfo> here = stored(a);
    ASSERT_EQ(here.size(), 2);
    const auto local = std::find_if(here.begin(), here.end(), [&](const AIConfigInfo &c) { return c.uuid == shared; });
    // Fatal on purpose: the lines below dereference the iterator, which must not happen at end().
    ASSERT_NE(local, here.end());
    EXPECT_EQ(local->name, QStringLiteral("local"));
    EXPECT_EQ(local->apiKey, QStringLiteral("sk-local"));
    EXPECT_EQ(local->baseUrl, QStringLiteral("https://local.example/v1"));
    const auto added = std::find_if(here.begin(), here.end(), [&](const AIConfigInfo &c) { return c.uuid != shared; });
    ASSERT_NE(added, here.end());
    // The peer's configuration gets a freshly generated random uuid, as its own is taken here.
    EXPECT_EQ(QUuid::fromString(added->uuid).version(), QUuid::Random);
    EXPECT_EQ(added->name, QStringLiteral("remote"));
    EXPECT_EQ(added->apiKey, QStringLiteral("sk-remote"));
    // Opened again, the peer's values are known already.
    open();
    // On b the configuration still has the shared uuid, while a's copy has a new one. Comparing
    // uuids alone would find the same clash again and store a third row, so the values have to be
    // compared.
    EXPECT_EQ(stored(a).size(), 2);
    expectNoKeyLogged(QStringLiteral("sk-remote"));
    expectNoKeyLogged(QStringLiteral("sk-local"));
}

// A device that is not a paired peer of the topic asks b directly; b answers
// it no configuration, while its paired peer a still gets them.
TEST_F(ModelConfigLanTest, AnUnpairedDeviceGetsNoConfiguration)
{
    const QString key = QStringLiteral("sk-only-for-peers");
    wait(AIConfigService::instance(b).saveConfig(config(QStringLiteral("b-1"), QStringLiteral("peer"), key)));
    struct Row
    {
        const char *name;
        QString id;
        QString topic;
        bool rightSecret;
    };
    // Each row breaks one condition of being a peer: the first has the right secret but the wrong
    // topic, the second the right topic but the wrong secret.
    const Row rows[] = {
        {"registered with the host in another topic", QStringLiteral("dev-other-topic"), QStringLiteral("other"), true},
        {"without the pairing secret", QStringLiteral("dev-no-secret"), QStringLiteral("t"), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        agent::LanClientServiceImpl &stranger = agent::LanClientServiceImpl::getInstance(row.id, row.topic);
        agent::LanClientSettings settings = clientSettings();
        if (!row.rightSecret)
            settings.pairingSecret = QByteArray("not the space's secret");
        // The settings carry the secret, so they have to be in place before the connection is
        // made.
        stranger.configure(settings);
        wait(stranger.connect(QStringLiteral("127.0.0.1"), host().hostPort()));
        // Only the device with the right secret is expected to register; waiting for the other
        // would just run into the time limit.
        if (row.rightSecret)
            ASSERT_TRUE(agent::test::waitUntil([&] { return registered(row.id); }));
        agent::RemoteCallManager calls(stranger, row.id, 3000);
        // Bounds the connection below to this row: when it is destroyed the slot is disconnected,
        // so no later message reaches the locals the slot refers to.
        QObject context;
        QList<QByteArray> received;
        // The call manager doesn't listen for itself here, so responses and errors are handed to
        // it by type. Every message is recorded first, whatever its type, so the key would be
        // noticed outside an answer too.
        QObject::connect(&stranger, &agent::LanClientServiceImpl::messageReceived, &context,
                         [&](const agent::LanMessage &message) {
            received << message.toJsonText().toUtf8();
            if (message.type == agent::LanMessageType::rpcResponse)
                calls.handleResponse(agent::rpc_protocol::payloadOf(message), message.fromId.value_or(QString()));
            else if (message.type == agent::LanMessageType::rpcError)
                calls.handleError(agent::rpc_protocol::payloadOf(message), message.fromId.value_or(QString()));
        });
        bool failed = false;
        try {
            // Claiming to be the paired peer inside the parameters changes nothing.
            wait(calls.invoke(QStringLiteral("hostGetModelConfigs"), base::Json{{"_fromDeviceId", base::toStd(a)}}, b));
        } catch (const std::exception &) {
            // Any exception from the call counts as a refusal; the test doesn't ask for a certain
            // error.
            failed = true;
        }
        EXPECT_TRUE(failed);
        for (const QByteArray &message : received)
            EXPECT_FALSE(message.contains(key.toUtf8()));
        calls.dispose();
        wait(stranger.disconnect());
    }
    // The counterpart to the rows above: b does have a configuration to give and hands it to its
    // peer, key included, so the refusals weren't due to an empty space.
    const auto answer = wait(agent::DeviceClient::getInstance(a).getModelConfigsFromDevice(b, true));
    // The answer is keyed by uuid, and at() below throws for a missing key, hence the fatal check.
    ASSERT_EQ(answer.count(QStringLiteral("b-1")), 1u);
    EXPECT_EQ(answer.at(QStringLiteral("b-1"))["apiKey"], key.toStdString());
    expectNoKeyLogged(key);
}

} // namespace
