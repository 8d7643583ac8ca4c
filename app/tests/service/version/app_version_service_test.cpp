#include "app/service/config/config_service_impl.h"
#include "app/service/version/app_version_service.h"
#include "app/tests/fakes/fake_version_service.h"
#include "base/clock.h"
#include "base/console.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

namespace {

class VersionServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ConfigServiceImpl::resetForTesting();
        AppVersionService::resetForTesting();
        wait(ConfigServiceImpl::instance().init(home.file("config")));
        ConfigServiceImpl::instance().writeConfig(AppVersionService::kServiceUrlKey, fake.apiBase());
        clock.setMs(1'700'000'000'000);
        base::Clock::setCurrentForTesting(&clock);
        base::setConsoleSinkForTesting([this](const QString &line) { lines << line; });
    }
    void TearDown() override
    {
        base::setConsoleSinkForTesting({});
        base::Clock::setCurrentForTesting(nullptr);
        AppVersionService::resetForTesting();
        ConfigServiceImpl::resetForTesting();
    }
    void release(const char *code)
    {
        fake.latest = {{"code", 0}, {"message", "ok"}, {"data", {{"id", 1}, {"version_code", code}}}};
    }
    static AppVersionService &service() { return AppVersionService::instance(); }

    base::test::TempHome home;
    test::FakeVersionService fake;
    base::FixedClock clock;
    QStringList lines;
};

} // namespace

TEST(AppVersionServiceCompare, LeadingLowerVOffAndCaseIgnored)
{
    EXPECT_FALSE(AppVersionService::differs("v1.0.10.beta"));
    EXPECT_FALSE(AppVersionService::differs("1.0.10.BETA"));
    EXPECT_TRUE(AppVersionService::differs("V1.0.10.beta"));
    EXPECT_TRUE(AppVersionService::differs("1.0.9"));
}

TEST_F(VersionServiceTest, AskedOnTheStableChannelAndNotifiedOnce)
{
    release("1.0.11");
    int notified = 0;
    QObject::connect(&service(), &AppVersionService::hasUpdateChanged, [&] { ++notified; });
    wait(service().checkUpdateOnStartup());
    wait(service().checkUpdateOnStartup()); // only the first call checks
    EXPECT_EQ(fake.latestRequests, 1);
    EXPECT_EQ(fake.lastChannel, "stable");
    EXPECT_TRUE(service().hasUpdate());
    EXPECT_EQ(service().latestVersion()->versionCode, "1.0.11");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(ConfigServiceImpl::instance().readConfig<qint64>(AppVersionService::kLastCheckTimeKey),
              clock.nowMs());
}

TEST_F(VersionServiceTest, ErrorCodeMeansNoUpdateAndKeepsTheLastVersion)
{
    release("1.0.11");
    wait(service().forceCheckUpdate());
    ASSERT_TRUE(service().hasUpdate());
    fake.latest = {{"code", 1}, {"message", "维护中"}, {"data", nullptr}};
    wait(service().forceCheckUpdate());
    EXPECT_FALSE(service().hasUpdate());
    EXPECT_EQ(service().latestVersion()->versionCode, "1.0.11");
    EXPECT_TRUE(lines.contains("[AppVersionService] API 返回错误: 维护中"));
}

TEST_F(VersionServiceTest, ABadBodyOrNoServiceIsNoUpdate)
{
    fake.latest = {{"code", 0}, {"data", {{"version_code", 5}}}};
    EXPECT_FALSE(wait(service().checkUpdate(true)).hasUpdate);
    EXPECT_TRUE(lines.last().startsWith("[AppVersionService] 解析版本信息失败: ")) << lines.last().toStdString();
    ConfigServiceImpl::instance().writeConfig(AppVersionService::kServiceUrlKey, QStringLiteral("http://127.0.0.1:1/api"));
    EXPECT_FALSE(wait(service().checkUpdate(true)).hasUpdate);
    EXPECT_TRUE(lines.last().startsWith("[AppVersionService] 网络请求失败: ")) << lines.last().toStdString();
}

TEST_F(VersionServiceTest, OneHourBetweenChecksWithoutForce)
{
    release("v1.0.10.beta");
    EXPECT_FALSE(wait(service().checkUpdate()).hasUpdate);
    EXPECT_EQ(fake.latestRequests, 1);
    release("2.0");
    clock.advanceMs(59 * 60 * 1000);
    EXPECT_FALSE(service().shouldCheck());
    EXPECT_FALSE(wait(service().checkUpdate()).hasUpdate); // answered from memory
    EXPECT_EQ(fake.latestRequests, 1);
    clock.advanceMs(60 * 1000);
    EXPECT_TRUE(service().shouldCheck());
    EXPECT_TRUE(wait(service().checkUpdate()).hasUpdate);
    EXPECT_EQ(fake.latestRequests, 2);

    ConfigServiceImpl::instance().writeConfig(AppVersionService::kLastCheckTimeKey,
                                              QVariant(clock.nowMs() + 10 * 60 * 1000));
    EXPECT_FALSE(service().shouldCheck());
    clock.advanceMs(70 * 60 * 1000);
    EXPECT_TRUE(service().shouldCheck());
}
