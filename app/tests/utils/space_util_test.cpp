#include "app/service/config/config_service_impl.h"
#include "app/service/space/space_config_service_impl.h"
#include "app/utils/space_util.h"
#include "app/utils/zolt_path_util.h"
#include "base/error.h"
#include "base/testing/temp_home.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

using namespace tavrio;
using base::test::wait;

TEST(SpaceUtil, PathsAndFallbacks)
{
    base::test::TempHome home;
    ConfigServiceImpl::resetForTesting();
    EXPECT_EQ(SpaceUtil::getCurrentSpaceId(), ""); // unopened store
    wait(ConfigServiceImpl::instance().init(home.file("config")));
    EXPECT_EQ(SpaceUtil::getCurrentSpaceId(), "");

    const QString fallback = ZoltPathUtil::databaseDir() + "/tavrio_local.db";
    EXPECT_EQ(wait(SpaceUtil::getDatabasePath("")), fallback);
    EXPECT_EQ(wait(SpaceUtil::getDatabasePath("nobody")), fallback);
    EXPECT_THROW(wait(SpaceUtil::getDataDownloadCacheDir("nobody")), base::Error);

    SpaceConfig s;
    s.uuid = "w";
    s.storagePath = R"(C:\data\w)";
    wait(SpaceConfigService::instance().addConfig(s));
    EXPECT_EQ(wait(SpaceUtil::getDatabasePath("w")), R"(C:\data\w/tavrio_local.db)");
    EXPECT_EQ(wait(SpaceUtil::getDataDownloadCacheDir("w")), R"(C:\data\w/.cache)");

    const QString id = wait(SpaceUtil::createDefaultSpace());
    EXPECT_EQ(SpaceUtil::getCurrentSpaceId(), id);
    EXPECT_EQ(wait(SpaceUtil::getCurrentSpaceConfig(id))->name, QString("默认空间"));
    try {
        wait(SpaceUtil::getDataDownloadCacheDir("nobody"));
    } catch (const base::Error &e) {
        EXPECT_EQ(e.message(), "没有空间配置");
    }
    ConfigServiceImpl::resetForTesting();
}

TEST(ZoltPathUtil, ConfigStoreDirIsCreatedUnderTheDatabaseDir)
{
    base::test::TempHome home;
    const QString dir = wait(ZoltPathUtil::getConfigStoreDir());
    EXPECT_TRUE(dir.startsWith(ZoltPathUtil::databaseDir() + "/"));
    EXPECT_TRUE(QDir(dir).exists());
}
