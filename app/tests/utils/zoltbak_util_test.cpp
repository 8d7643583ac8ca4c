#include "app/service/backup/zoltbak_util.h"
#include "app/service/config/config_service_impl.h"
#include "app/service/log/log_service_impl.h"
#include "app/tests/service/content/content_test_fixture.h"
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/service/backup/zoltbak_client_service_impl.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

class ZoltbakUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        LogServiceImpl::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
    }
    void TearDown() override
    {
        LogServiceImpl::resetForTesting();
        ConfigServiceImpl::resetForTesting();
        // What the test started lands in its home before the home goes.
        test::resetAppSingletonsForTesting();
    }
    SpaceConfig space(const QString &type, const QString &server, const QString &key = {})
    {
        SpaceConfig s;
        s.uuid = "sp-1";
        s.storagePath = home.file("space");
        s.serverType = type;
        s.serverConfig = server;
        if (!key.isEmpty())
            s.keyConfig = key;
        return s;
    }
    static base::Json storageOf(const backup::ZoltbakConfig &c) { return base::parseJson(*c.storageConfig); }

    base::test::TempHome home;
};

} // namespace

TEST_F(ZoltbakUtilTest, S3EndpointsRegionAndSubType)
{
    struct Case { const char *server; const char *endpoint; const char *type; const char *region; };
    for (const Case &c : {Case{R"({"endpoint":"127.0.0.1:9000"})", "http://127.0.0.1:9000", "s3", "us-east-1"},
                          Case{R"({"endpoint":"https://s3.example","region":"eu-1"})", "https://s3.example", "s3", "eu-1"},
                          Case{R"({})", "http://", "s3", "us-east-1"},
                          Case{R"({"endpoint":"h","s3SubType":"minio"})", "http://h", "minio", "us-east-1"}}) {
        const auto config = wait(ZoltbakUtil::createConfig(space("minio", c.server)));
        ASSERT_TRUE(config) << c.server;
        EXPECT_EQ(storageOf(*config)["endpoint"], c.endpoint) << c.server;
        EXPECT_EQ(storageOf(*config)["region"], c.region) << c.server;
        EXPECT_EQ(config->storageType, QString(c.type)) << c.server;
        EXPECT_EQ(config->id, "sp-1");
        EXPECT_EQ(config->realTimeInterval, 5);
        EXPECT_TRUE(config->logger);
    }
}

TEST_F(ZoltbakUtilTest, KeysOnlyForPrivateSpaces)
{
    const QString server = R"({"url":"http://127.0.0.1:1","username":"u","password":"p"})";
    const auto open = wait(ZoltbakUtil::createConfig(space("webdav", server, R"({"isPublic":true,"secretKey":"k","secret":"s"})")));
    ASSERT_TRUE(open);
    EXPECT_FALSE(open->isPrivate);
    EXPECT_FALSE(open->secretKey.has_value());
    EXPECT_EQ(open->storageType, QString("webdav"));
    EXPECT_EQ(storageOf(*open)["password"], "p");

    const auto closed = wait(ZoltbakUtil::createConfig(space("webdav", server, R"({"isPublic":false,"secretKey":"k","secret":"s"})")));
    ASSERT_TRUE(closed);
    EXPECT_TRUE(closed->isPrivate);
    EXPECT_EQ(closed->secretKey, QString("k"));
    EXPECT_EQ(closed->secret, QString("s"));

    const auto unreadable = wait(ZoltbakUtil::createConfig(space("webdav", server, "{not json")));
    ASSERT_TRUE(unreadable);
    EXPECT_FALSE(unreadable->isPrivate);
    EXPECT_TRUE(wait(ZoltbakUtil::createZoltbakClient(space("webdav", server))));
}

TEST_F(ZoltbakUtilTest, NoConfigurationWhenTheSpaceCannotSync)
{
    SpaceConfig noUuid = space("webdav", R"({"url":"u"})");
    noUuid.uuid.reset();
    for (const SpaceConfig &s : {space("webdav", ""), space("webdav", "[1]"), space("ftp", "{}"),
                                 space("private", R"({"serverUrl":"http://127.0.0.1:1"})"), space("official", "{}"), noUuid})
        EXPECT_FALSE(wait(ZoltbakUtil::createConfig(s)).has_value()) << qPrintable(s.serverType.value_or("?"));
    EXPECT_EQ(wait(ZoltbakUtil::createZoltbakClient(space("ftp", "{}"))), nullptr);
}

TEST_F(ZoltbakUtilTest, EmptyStoragePathUsesTheDocumentsFolder)
{
    SpaceConfig s = space("webdav", R"({"url":"u"})");
    s.storagePath = QString();
    const auto config = wait(ZoltbakUtil::createConfig(s));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->localRoot, home.path() + "/Documents/tavrio");
    EXPECT_TRUE(QDir(config->localRoot).exists());
}
