/*
 * Exercises the retry loop around streaming operations and the mapping from failure texts to error
 * codes and log lines. The fixture swaps the sleep for one that records the requested
 * milliseconds, so the tests read the back-off from delays instead of waiting; one test puts the
 * real sleep back to see it cut short. Operations count their own attempts, and the consumer's
 * return value decides whether the stream goes on.
 */
#include "agent/src/agent/client/http_client_error.h"
#include "app/service/ai/ai_error.h"
#include "app/service/ai/ai_logger.h"
#include "app/service/ai/retry_helper.h"
#include "base/console.h"
#include "base/testing/wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

using namespace tavrio;

namespace {

class RetryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RetryHelper::setSleepForTesting([this](int ms) -> QCoro::Task<void> {
            delays.append(ms);
            co_return;
        });
        base::setConsoleSinkForTesting([this](const QString &line) { lines.append(line); });
    }
    void TearDown() override
    {
        RetryHelper::setSleepForTesting({});
        base::setConsoleSinkForTesting({});
    }
    QList<int> delays;
    QStringList lines;
};

// An operation that yields "n<attempt>" and then fails with the attempt's text.
QCoro::Task<void> run(const QStringList &failures, QStringList &seen, int &attempts, bool stopAtFirst = false)
{
    co_await RetryHelper::executeStream<QString>(
        [&](RetryHelper::Sink<QString> sink) -> QCoro::Task<void> {
            // n counts from 0, and running past the list or meeting an empty text means success.
            // {"HTTP 503", ""} yields n0, fails, then yields n1 and returns, which makes two
            // attempts and one delay.
            const int n = attempts++;
            // When the sink reports a stop, the operation returns before its failure is thrown.
            if (!sink(QStringLiteral("n%1").arg(n)))
                co_return;
            if (n < failures.size() && !failures[n].isEmpty())
                throw base::Error(failures[n]);
        },
        [&](const QString &item) {
        seen.append(item);
        return !stopAtFirst;
        },
        [](const RetryProgress &) {}, QStringLiteral("测试"));
}

} // namespace

TEST_F(RetryTest, RetriesOnlyRetryableFailuresUpToThreeAttempts)
{
    struct Case
    {
        QStringList failures;
        int attempts;
        bool throws;
    };
    // The limit counts attempts, not retries: three failures mean three attempts with two waits
    // between them, and the third failure is passed on to the caller.
    const Case cases[] = {
        {{"HTTP 503", ""}, 2, false},
        {{"HTTP 500", "connection timed out", "socket closed"}, 3, true},
        {{"invalid api key"}, 1, true},
        {{""}, 1, false},
    };
    for (const Case &c : cases) {
        delays.clear();
        QStringList seen;
        int attempts = 0;
        bool threw = false;
        try {
            base::test::wait(run(c.failures, seen, attempts));
        } catch (const base::Error &) {
            threw = true;
        }
        EXPECT_EQ(attempts, c.attempts) << c.failures.join('|').toStdString();
        EXPECT_EQ(threw, c.throws) << c.failures.join('|').toStdString();
        EXPECT_EQ(seen.size(), c.attempts);
        ASSERT_EQ(delays.size(), c.attempts - 1);
        if (!delays.isEmpty()) {
            EXPECT_GE(delays[0], 1000);
            EXPECT_LE(delays[0], 1099);
        }
        if (delays.size() > 1) {
            EXPECT_GE(delays[1], 1800);
            EXPECT_LE(delays[1], 2199);
        }
    }
    // lines has gathered output over all the cases; this entry names the failure that ended the
    // second one.
    EXPECT_TRUE(lines.contains("【error】测试 流式失败 socket closed"));
}

// A provider's HTTP failure is judged by its status, whatever its reason says,
// and its Retry-After stretches the wait up to the longest back-off.
TEST_F(RetryTest, ProviderFailuresRetryByStatusAndWaitWhatTheServerAsks)
{
    using agent::HttpClientError;
    struct Case
    {
        const char *name;
        int status;
        const char *reason;
        QByteArray retryAfter;
        int attempts;
        int firstWaitAtLeast;
        int firstWaitAtMost;
    };
    // The header is in seconds: 5 becomes exactly 5000 ms, 60 is cut to the 10000 ms ceiling, and
    // 0 leaves the usual first back-off of 1000 to 1099 ms. The 401 row makes one attempt, so its
    // wait bounds go unread.
    const Case cases[] = {
        {"401 whose reason names a connection", 401, "connection refused for this key", {}, 1, 0, 0},
        {"429 asking for 5 s", 429, "slow down", "5", 2, 5000, 5000},
        {"503 asking for a minute", 503, "busy", "60", 2, 10000, 10000},
        {"503 asking for less than the back-off", 503, "busy", "0", 2, 1000, 1099},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        delays.clear();
        int attempts = 0;
        // Ignores the sink and fails once; a second call returns normally, so attempts ends at 2
        // exactly when the failure was retried.
        auto op = [&](RetryHelper::Sink<QString>) -> QCoro::Task<void> {
            if (attempts++ > 0)
                co_return;
            HttpClientError e(HttpClientError::Kind::badResponse,
                              QStringLiteral("HTTP %1: %2").arg(c.status).arg(c.reason), c.status);
            if (!c.retryAfter.isEmpty())
                e.withHeaders({{"Retry-After", c.retryAfter}});
            throw e;
        };
        try {
            base::test::wait(RetryHelper::executeStream<QString>(
                op, [](const QString &) { return true; }, [](const RetryProgress &) {}, QStringLiteral("测试")));
        } catch (const HttpClientError &) {
        }
        EXPECT_EQ(attempts, c.attempts);
        if (c.attempts > 1) {
            ASSERT_EQ(delays.size(), 1);
            EXPECT_GE(delays[0], c.firstWaitAtLeast);
            EXPECT_LE(delays[0], c.firstWaitAtMost);
        }
    }
}

TEST_F(RetryTest, AConsumerThatStopsSeesNoSecondAttempt)
{
    QStringList seen;
    int attempts = 0;
    base::test::wait(run({"HTTP 503"}, seen, attempts, true));
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(seen, QStringList{"n0"});
}

// The real wait, not the fixture's: a stop told during it ends the stream at
// once, with no further attempt and no failure raised.
TEST_F(RetryTest, AnAbortEndsTheWaitBetweenAttemptsAtOnce)
{
    RetryHelper::setSleepForTesting({});
    agent::AbortHandle abort;
    int attempts = 0;
    auto op = [&](RetryHelper::Sink<QString>) -> QCoro::Task<void> {
        if (++attempts > 1)
            co_return;
        throw agent::HttpClientError(agent::HttpClientError::Kind::badResponse, QStringLiteral("HTTP 503: busy"), 503);
    };
    QElapsedTimer clock;
    // The stop arrives 50 ms into a wait of at least 1000 ms, so an end below 800 ms can only come
    // from the wait being cut short. The timer's lambda holds a copy of the handle, so the test
    // depends on copies sharing one abort state.
    const auto onRetry = [&](const RetryProgress &p) {
        EXPECT_GE(p.delayMs, 1000);
        clock.start();
        QTimer::singleShot(50, [abort]() mutable { abort.abort(); });
    };
    // No catch surrounds this call, so a raised failure would fail the test.
    base::test::wait(RetryHelper::executeStream<QString>(
        op, [](const QString &) { return true; }, onRetry, QStringLiteral("测试"), abort));
    EXPECT_EQ(attempts, 1);
    EXPECT_LT(clock.elapsed(), 800);
}

TEST_F(RetryTest, DelaysStayWithinBounds)
{
    // The second argument spreads the delay and is tried from 0 up to just below 1. It moves the
    // second delay between 1800 and 2199, and the fifth stops at the 10000 ceiling.
    EXPECT_EQ(RetryHelper::delayFor(1, 0.0), 1000);
    EXPECT_EQ(RetryHelper::delayFor(2, 0.0), 1800);
    EXPECT_EQ(RetryHelper::delayFor(2, 0.9999), 2199);
    EXPECT_EQ(RetryHelper::delayFor(5, 0.9), 10000);
}

TEST_F(RetryTest, ErrorCodesFollowTheFirstMatchingRule)
{
    struct Case
    {
        const char *text;
        AIErrorCode code;
    };
    // Rule order shows in "timeout 503", where the word beats the status. "connection timed out"
    // gives unknown here, although the retry test above tries again after that same text, so a
    // code does not tell whether a failure is retried.
    for (const Case &c :
         {Case{"Network down", AIErrorCode::networkError}, Case{"timeout 503", AIErrorCode::timeout},
          Case{"HTTP 429", AIErrorCode::rateLimitExceeded}, Case{"HTTP 503", AIErrorCode::serviceUnavailable},
          Case{"HTTP 401", AIErrorCode::apiKeyInvalid}, Case{"model 404", AIErrorCode::sessionNotFound},
          Case{"connection timed out", AIErrorCode::unknown}})
        EXPECT_EQ(AIError::parseErrorCode(QString::fromLatin1(c.text)), c.code) << c.text;
    const AIError e = AIError::fromException(QStringLiteral("HTTP 404"));
    EXPECT_EQ(e.userMessage(), "会话未找到，请重新开始");
    EXPECT_EQ(e.toString(), "AIError(code: AIErrorCode.sessionNotFound, message: 会话未找到)");
    AILogger::error(QStringLiteral("坏了"));
    EXPECT_TRUE(lines.contains("【error】坏了 null"));
}
