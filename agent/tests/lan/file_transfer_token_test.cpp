/*
 * Drives the ticket store for file transfers through its static calls, on a clock that moves only
 * when a test moves it. The store belongs to the whole process, so the fixture empties it before
 * and after each test. A ticket is redeemed by its token together with a kind, and an attempt to
 * redeem it uses it up whether or not it succeeds.
 */
#include "agent/src/device/impl/file_transfer_token_manager.h"

#include "base/clock.h"

#include <gtest/gtest.h>

using namespace agent;

namespace {

class FileTransferTokenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        base::Clock::setCurrentForTesting(&_clock);
        FileTransferTokenManager::resetForTesting();
    }
    void TearDown() override
    {
        FileTransferTokenManager::resetForTesting();
        base::Clock::setCurrentForTesting(nullptr);
    }
    base::FixedClock _clock{qint64(1'700'000'000'000) * 1000};
};

} // namespace

TEST_F(FileTransferTokenTest, SingleUse)
{
    auto t = FileTransferTokenManager::generateDownloadToken(QStringLiteral("/tmp/a"));
    EXPECT_EQ(t.token.size(), 36);
    EXPECT_TRUE(t.overwrite);
    auto first = FileTransferTokenManager::validateAndConsume(t.token, FileTransferTokenManager::download);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, QStringLiteral("/tmp/a"));
    EXPECT_FALSE(FileTransferTokenManager::validateAndConsume(t.token, FileTransferTokenManager::download));
}

TEST_F(FileTransferTokenTest, WrongKindConsumesTheTicket)
{
    // The ticket is offered as the wrong kind first. That failed attempt removes it, so the right
    // kind is refused on the next call too.
    auto t = FileTransferTokenManager::generateUploadToken(QStringLiteral("/tmp/b"), false);
    EXPECT_FALSE(t.overwrite);
    EXPECT_FALSE(FileTransferTokenManager::validateAndConsume(t.token, FileTransferTokenManager::download));
    EXPECT_FALSE(FileTransferTokenManager::validateAndConsume(t.token, FileTransferTokenManager::upload));
    // Cache tickets never open the file routes.
    auto c = FileTransferTokenManager::generateCacheToken(FileTransferTokenManager::cacheDownload, QStringLiteral("id"));
    EXPECT_FALSE(FileTransferTokenManager::validateAndConsume(c.token, FileTransferTokenManager::download));
}

TEST_F(FileTransferTokenTest, ExpiryAfterThreeHundredSeconds)
{
    auto late = FileTransferTokenManager::generateDownloadToken(QStringLiteral("/a"));
    auto edge = FileTransferTokenManager::generateDownloadToken(QStringLiteral("/b"));
    // Both tickets were issued at the same instant. At an age of exactly 300 s one is still
    // accepted; one second later the other is refused.
    _clock.advanceMs(300'000);
    EXPECT_TRUE(FileTransferTokenManager::validateAndConsume(edge.token, FileTransferTokenManager::download));
    _clock.advanceMs(1'000);
    EXPECT_FALSE(FileTransferTokenManager::validateAndConsume(late.token, FileTransferTokenManager::download));
    // The two earlier tickets are gone by now, one redeemed and one used up by its refusal, so the
    // sweep finds just this one, aged 301 s.
    FileTransferTokenManager::generateDownloadToken(QStringLiteral("/c"));
    _clock.advanceMs(301'000);
    EXPECT_EQ(FileTransferTokenManager::removeExpired(), 1);
    EXPECT_EQ(FileTransferTokenManager::size(), 0);
}
