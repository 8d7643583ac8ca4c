/*
 * Checks that a shop install on one device travels over a real loopback host to another device of
 * the space. SetUp starts the host and points the configuration at the fake shop; device() then
 * brings up a client that joins through that host. The test installs with a controller bound to
 * the first device and polls the second device's library until the skill turns up. TearDown takes
 * the clients down before the host, and the host before the shared singletons.
 */
#include "app/service/config/config_service_impl.h"
#include "app/service/skill_shop/skill_shop_api.h"
#include "app/tests/fakes/fake_skill_shop.h"
#include "app/view/desktop/ai/skill_shop/skill_shop_controller.h"

#include "agent/src/device/app_context.h"
#include "agent/src/device/device_client.h"
#include "agent/src/device/impl/device_agent_manager.h"
#include "agent/src/service/global_skill_manager.h"
#include "agent/tests/lan/lan_test_support.h"

#include "base/reset_registry.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

using namespace tavrio;
using base::test::wait;

namespace {

// Two devices of one space on a real loopback LAN host: what one installs
// from the shop reaches the other's global skill library.
class SkillShopLanTest : public agent::test::LanLoopbackTest
{
protected:
    void SetUp() override
    {
        base::resetAllForTesting();
        agent::test::LanLoopbackTest::SetUp();
        startHost(hostSettings());
        // Follows the base SetUp, because the configuration folder lies in the home that the base
        // class holds.
        wait(ConfigServiceImpl::instance().init(_home->file(QStringLiteral("config"))));
        ConfigServiceImpl::instance().writeConfig(SkillShopApi::kBaseUrlKey, shop.apiBase());
    }
    void TearDown() override
    {
        for (const QString &id : {a, b}) {
            agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
            // A test that stopped early may not have brought up both devices, so one that was
            // never initialized is skipped.
            if (client.isInitialized()) {
                wait(client.disconnect());
                wait(client.context().agentManager().disposeAll());
            }
        }
        // Lets work still queued after the disconnects run while the host and the singletons
        // exist.
        agent::test::settle(30);
        if (host().isRunning())
            wait(host().stop());
        base::resetAllForTesting();
        ConfigServiceImpl::resetForTesting();
        agent::test::LanLoopbackTest::TearDown();
    }

    // Returns a client that has connected but may not be registered with the host yet; callers
    // wait for that themselves. The host must be running already, as its port is read here.
    agent::DeviceClient &device(const QString &id)
    {
        agent::DeviceClient &client = agent::DeviceClient::getInstance(id);
        client.setClientSettings(clientSettings());
        agent::DeviceClientConfig config;
        // The id doubles as a folder name under the home, so the two devices share no storage and
        // a skill can reach the second only through the host.
        config.storagePath = _home->file(id);
        config.host = QStringLiteral("127.0.0.1");
        config.port = host().hostPort();
        config.topic = QStringLiteral("t");
        wait(client.initialize(config));
        wait(client.connect());
        return client;
    }

    QByteArray archive()
    {
        QTemporaryDir dir;
        QFile md(dir.filePath(QStringLiteral("SKILL.md")));
        EXPECT_TRUE(md.open(QIODevice::WriteOnly));
        md.write("# lan\n");
        md.close();
        QProcess zip;
        zip.setWorkingDirectory(dir.path());
        zip.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("out.zip"), QStringLiteral("SKILL.md")});
        EXPECT_TRUE(zip.waitForFinished(20000));
        QFile out(dir.filePath(QStringLiteral("out.zip")));
        EXPECT_TRUE(out.open(QIODevice::ReadOnly));
        return out.readAll();
    }

    const QString a = QStringLiteral("aaaaaaaa-0000-4000-8000-0000000000a1");
    const QString b = QStringLiteral("bbbbbbbb-0000-4000-8000-0000000000b2");
    test::FakeSkillShop shop;
};

TEST_F(SkillShopLanTest, AnInstallOnOneDeviceReachesTheOthersLibraryInTheDevicesSkillsFolder)
{
    agent::DeviceClient &onA = device(a);
    device(b);
    // Both devices must be registered before the install, or the second might not be there to hear
    // of it.
    ASSERT_TRUE(agent::test::waitUntil([&] { return registered(a) && registered(b); }, 10000));
    shop.files.insert(QStringLiteral("lan.zip"), archive());
    shop.skills << test::FakeSkillShop::skill(9, QStringLiteral("局域网技能"), QStringLiteral("lan.zip"),
                                              shop.fileUrl(QStringLiteral("lan.zip")));

    SkillShopEnvironment environment = SkillShopEnvironment::standard();
    // Just the space is replaced. The skills folder and the broadcast stay the standard ones,
    // since they are what this test exercises.
    environment.spaceId = [this] { return a; };
    SkillShopController controller(environment);
    controller.onInit(nullptr, nullptr);
    ASSERT_TRUE(agent::test::waitUntil([&] { return !controller.isListLoading() && !controller.skills().isEmpty(); }));
    wait(controller.downloadSkill(controller.skills().first()));
    ASSERT_TRUE(controller.isInstalled(9));

    const QString folder = QDir(onA.skillsDir()).absoluteFilePath(QStringLiteral("局域网技能"));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/SKILL.md")).isFile());
    agent::GlobalSkillManagerImpl &libraryOfB = agent::GlobalSkillManagerImpl::getInstance(b);
    // The skill reaches the second device some time after the install has finished there, so its
    // library is polled for up to ten seconds.
    ASSERT_TRUE(agent::test::waitUntil([&] { return !wait(libraryOfB.getAllSkills()).isEmpty(); }, 10000));
    const agent::GlobalSkillEntity arrived = wait(libraryOfB.getAllSkills()).first();
    // The same uuid on both sides shows that the record itself travelled, not that the second
    // device made one of its own.
    EXPECT_EQ(arrived.uuid, controller.installedSkillIds().value(9));
    EXPECT_EQ(arrived.name, QStringLiteral("局域网技能"));
    // Compared as raw text, so the stored JSON must be compact: a space after the colon would fail
    // this.
    EXPECT_TRUE(arrived.config->contains(QStringLiteral("\"shop_skill_id\":9")));
}

} // namespace
