#include "backup/src/config/zoltbak_config.h"
#include "backup/tests/test_support.h"

#include <gtest/gtest.h>

using namespace backup;

TEST(ZoltbakConfigTest, placeholder)
{
    ZoltbakConfig config;
    config.id = QStringLiteral("dev");
    config.localRoot = QStringLiteral("/root");
    EXPECT_EQ(config.getRemoteCurrentMessagePath(), QStringLiteral("tavrio/public/messages/dev"));
}
