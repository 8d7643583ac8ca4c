/*
 * Checks that model selectors created after a device has left the LAN still list the space's own
 * configuration and log no failed fetch from other devices. The order matters: the configuration
 * is saved first, the device is taken off the LAN, and the selectors are built once the adapter
 * reports that.
 */
#include "app/tests/view/desktop/ai/employee/config/config_two_devices_fixture.h"
#include "app/widgets/ai/selectors/model_selector_controller.h"
#include "app/widgets/ai/selectors/space_model_selector_peers.h"

#include "agent/src/device/device_client.h"

#include "base/console.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

namespace tavrio::test {
namespace {

using base::test::wait;
using ModelSelectorOffLanTest = ConfigTwoDevicesTest;

// A device that has left the LAN has no other devices to read configurations
// from: the selectors list the space's own and put no failure into the log.
TEST_F(ModelSelectorOffLanTest, OffTheLanTheSelectorsListTheSpacesConfigurationsAndLogNoFailure)
{
    AIConfigInfo own;
    own.uuid = QStringLiteral("openai");
    own.name = QStringLiteral("openai配置");
    own.type = AIProviderType::openai;
    own.model = QStringLiteral("gpt-4o");
    own.apiKey = QStringLiteral("sk-1");
    saveConfig(own);
    wait(agent::DeviceClient::getInstance(a).disconnect());
    // The disconnect and the adapter's state are separate, so selectors made too early could still
    // see a connection and ask the other device.
    ASSERT_TRUE(waitUntil([&] { return adapter->connectionState() == AIDeviceClient::ConnectionState::disconnected; }));

    QStringList failures;
    base::setConsoleSinkForTesting([&failures](const QString &line) {
        // The text has to match the logged message; if that wording changes, this filter must
        // follow or it will collect nothing.
        if (line.contains(QStringLiteral("拉取远端设备配置失败")))
            failures << line;
    });
    std::vector<std::unique_ptr<ModelSelectorController>> selectors;
    // Three selectors, each with its own peers object, so that a second or a third one loading the
    // same data is covered too.
    for (int i = 0; i < 3; ++i) {
        selectors.push_back(std::make_unique<ModelSelectorController>(std::make_unique<SpaceModelSelectorPeers>()));
        wait(selectors.back()->initialize());
        wait(selectors.back()->loadConfigs());
    }
    // The sink refers to the local list, so it is taken out before that list goes away.
    base::setConsoleSinkForTesting({});

    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
    for (const auto &selector : selectors) {
        // Exactly one entry: the space's own is there, and nothing is doubled or added from
        // elsewhere.
        ASSERT_EQ(selector->configs().size(), 1);
        EXPECT_EQ(selector->configs().front().uuid, QStringLiteral("openai"));
    }
}

} // namespace
} // namespace tavrio::test
