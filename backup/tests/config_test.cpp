/*
 * Checks the strings a ZoltbakConfig builds for its remote and local trees, and what its copyWith
 * keeps. Each test fills a config through the helper below, or adds fields to the result, and
 * compares what the getters return with literal paths. No file or server is touched, so the
 * expected strings are the whole contract: a changed literal here means a changed place in
 * storage.
 */
#include "backup/src/config/zoltbak_config.h"
#include "backup/src/logger/zoltbak_logger.h"
#include "backup/tests/test_support.h"

#include <gtest/gtest.h>

using namespace backup;

namespace {

// The clock is passed as a raw pointer and stays the caller's, so it has to outlive the config.
// Null will do for paths that hold no time.
ZoltbakConfig config(bool isPrivate, std::optional<QString> secretKey, base::Clock *clock = nullptr)
{
    ZoltbakConfig c;
    c.id = QStringLiteral("dev-a");
    c.localRoot = QStringLiteral("/space");
    c.isPrivate = isPrivate;
    c.secretKey = secretKey;
    c.clockSource = clock;
    return c;
}

} // namespace

TEST(ZoltbakConfigTest, pathsOfPublicAndPrivateTrees)
{
    const ZoltbakConfig pub = config(false, std::nullopt);
    const ZoltbakConfig priv = config(true, QStringLiteral("k1"));
    struct Case
    {
        QString actual;
        QString expected;
    };
    // A private config replaces "public" with "private/k1", as in tavrio/private/k1/assets. The
    // local block folders are the exception: data and download stay under /space/public for a
    // private config too.
    const Case cases[] = {
        {pub.getRemoteCurrentMessagePath(), "tavrio/public/messages/dev-a"},
        {pub.getLocalDeviceInfoCacheFile(), "/space/public/devices/device_info.json"},
        {pub.getRemoteAssetPath(), "tavrio/public/assets"},
        {pub.getRemoteCurrentBlockIndexPath(), "tavrio/public/indexes/data/dev-a"},
        {pub.getRemoteDeviceInfoPath("dev-b"), "tavrio/public/devices/dev-b/device_info.json"},
        {pub.getLocalBlockIndexPath(), "/space/public/indexes/data/dev-a"},
        {pub.getLocalMessageCacheFile(), "/space/public/messages/cache.json"},
        {pub.getUploadKey(), "/space-public"},
        {priv.getRemoteBlockIndexDir(), "tavrio/private/k1/indexes/data"},
        {priv.getRemoteAssetPath(), "tavrio/private/k1/assets"},
        {priv.getLocalPublicBlockDir(), "/space/public/data"},
        {priv.getLocalBlockSaveDir(), "/space/public/download"},
        {priv.getLocalSecretAssetPath(), "/space/private/k1/assets"},
        {priv.getLocalBlockIndexPath(), "/space/private/k1/indexes/data/dev-a"},
        {priv.getLocalMessageRootPath(), "/space/private/k1/messages"},
        {priv.getRemoteDeviceRootPath(), "tavrio/private/k1/devices"},
        {priv.getUploadKey(), "/space-k1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(ZoltbakConfigTest, hourFolderUsesUnpaddedHour)
{
    base::FixedClock clock(0, QTimeZone(8 * 3600));
    const ZoltbakConfig c = config(false, std::nullopt, &clock);
    // The date is padded and the hour is not: 9 o'clock on 7 March gives 2024-03-07/9, not
    // 2024-03-07/09.
    EXPECT_EQ(c.getRemoteBlockHourDir(c.localDateTime(2024, 3, 7, 9)), "tavrio/public/data/2024-03-07/9");
    EXPECT_EQ(c.getRemoteBlockHourDir(c.localDateTime(2024, 3, 7, 23)), "tavrio/public/data/2024-03-07/23");
}

TEST(ZoltbakConfigTest, localSavePathKeepsOnlyTheLastComponent)
{
    const ZoltbakConfig c = config(false, std::nullopt);
    // Backslashes separate folders as well as slashes do. Files of the same name from different
    // folders therefore share one save path.
    EXPECT_EQ(c.getLocalFileSavePath("a\\b\\pic.png"), c.getLocalFileSavePath("a/b/pic.png"));
    EXPECT_EQ(c.getLocalFileSavePath("a/b/pic.png"), "/space/public/assets/pic.png");
}

TEST(ZoltbakConfigTest, copyWithReplacesOnlyTheInterval)
{
    ZoltbakConfig c = config(true, QStringLiteral("k"));
    c.logger = std::make_shared<test::RecordingLogger>();
    c.secret = QStringLiteral("s");
    const ZoltbakConfig copy = c.copyWith(30);
    EXPECT_EQ(copy.realTimeInterval, 30);
    // Compares pointers: the copy writes to the same logger object, not to a second one.
    EXPECT_EQ(copy.logger, c.logger);
    EXPECT_EQ(copy.secret, c.secret);
    EXPECT_EQ(copy.id, c.id);
    EXPECT_EQ(copy.isPrivate, c.isPrivate);
}
