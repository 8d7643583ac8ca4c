/*
 * Checks which errors are worth another try, how a failing call is repeated, and how the waits and
 * the progress and config maps come out. The retry tests pass in their own operation, sleep and
 * retry callback, which only count and record, so the whole schedule runs without real waiting.
 * When the tries run out, the errors gathered on the way arrive together in one
 * AggregateException. The jitter checks replace the process-wide clock and put it back before they
 * go on.
 */
#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/persistence/state_error.h"
#include "agent/tests/agent_test_support.h"

#include "base/testing/wait.h"

namespace agent::test {
namespace {

using base::test::wait;
using Kind = HttpClientError::Kind;


// Taking E by value keeps the concrete type inside the exception_ptr, so one table can hold
// unrelated exception classes and the classifier still sees each as what it is.
template<typename E>
std::exception_ptr make(E e)
{
    return std::make_exception_ptr(std::move(e));
}

struct Decision
{
    const char *name;
    std::exception_ptr error;
    bool retryable;
};

TEST(RetryUtilTest, ClassificationTable)
{
    // Message text can overrule the status: a 429 is retried unless it speaks of the exceeded
    // quota, in whatever case, and a context length message stops the retry of a 500. An error of
    // no listed kind, such as a plain runtime_error, is retried.
    const std::vector<Decision> table{
        {"503", make(HttpClientError(Kind::badResponse, "x", 503)), true},
        {"501", make(HttpClientError(Kind::badResponse, "x", 501)), true},
        {"404", make(HttpClientError(Kind::badResponse, "x", 404)), false},
        {"408", make(HttpClientError(Kind::badResponse, "x", 408)), true},
        {"429 plain", make(HttpClientError(Kind::badResponse, "x", 429, QStringLiteral("{\"error\":\"slow down\"}"))), true},
        {"429 quota", make(HttpClientError(Kind::badResponse, "x", 429,
                                           QStringLiteral("You EXCEEDED YOUR CURRENT QUOTA, check billing"))), false},
        {"token limit on 500", make(HttpClientError(Kind::badResponse, "This model's maximum context length is 8192", 500)),
         false},
        {"receive timeout", make(HttpClientError(Kind::receiveTimeout, "t")), true},
        {"connection error", make(HttpClientError(Kind::connectionError, "c")), true},
        {"bad certificate", make(HttpClientError(Kind::badCertificate, "c")), false},
        {"cancel", make(HttpClientError(Kind::cancel, "c")), false},
        {"unknown transient", make(HttpClientError(Kind::unknown, "m", std::nullopt, std::nullopt,
                                                   QStringLiteral("Connection reset by peer"))), true},
        {"unknown other", make(HttpClientError(Kind::unknown, "m", std::nullopt, std::nullopt, QStringLiteral("weird"))), false},
        {"stream without completion", make(StateError(QStringLiteral("LLM stream completed without CompletionEvent"))), true},
        {"other state error", make(StateError(QStringLiteral("bad state"))), false},
        {"type error", make(TypeError(QStringLiteral("bad type"))), false},
        {"range error", make(std::out_of_range("range")), false},
        {"anything else", make(std::runtime_error("boom")), true},
    };
    ConsoleCapture quiet;
    for (const Decision &d : table)
        EXPECT_EQ(RetryUtil::isRetryableError(d.error), d.retryable) << d.name;
}

TEST(RetryUtilTest, FailingCallRunsSixTimesWithCappedDoublingWaits)
{
    ConsoleCapture console;
    QList<int> waits;
    // Packs attempt and delay into one number: attempt 1 with 2000 ms is stored as 102000.
    QList<int> announced;
    int calls = 0;
    auto op = [&]() -> QCoro::Task<int> {
        ++calls;
        throw HttpClientError(Kind::badResponse, "unavailable", 503);
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself instead of the awaited task.
        co_return 0;
    };
    // Records the wait and returns at once, so the 46 seconds of this schedule cost no time.
    auto sleep = [&](int ms) -> QCoro::Task<void> {
        waits.append(ms);
        co_return;
    };
    auto onRetry = [&](int attempt, std::exception_ptr, int delay) -> QCoro::Task<void> {
        announced.append(attempt * 100000 + delay);
        co_return;
    };
    try {
        wait(RetryUtil::executeWithRetry<int>(op, RetryConfig::defaults(), {}, onRetry, sleep));
        FAIL() << "expected AggregateException";
    } catch (const AggregateException &e) {
        // One error for the first call and one for each of the five retries, in the order they
        // happened.
        EXPECT_EQ(e.errors().size(), 6);
        EXPECT_TRUE(e.toString().startsWith("AggregateException (6 errors):\n  [0] unavailable"));
    }
    EXPECT_EQ(calls, 6);
    // The wait doubles from 2000 and is capped at 16000, so the fifth is not 32000. Six calls have
    // five gaps, and nothing is waited for after the last failure.
    EXPECT_EQ(waits, (QList<int>{2000, 4000, 8000, 16000, 16000}));
    EXPECT_EQ(announced.first(), 100000 + 2000);
    EXPECT_TRUE(console.contains("[WRN][RetryUtil] LLM 调用重试第 1/5 次，延迟 2000ms，上一错误: unavailable"));
}

TEST(RetryUtilTest, ThreeFailuresThenSuccessAndNoRetryConfig)
{
    ConsoleCapture quiet;
    int calls = 0;
    // Throws on calls 1 to 3 and succeeds on the fourth, which gives three waits.
    auto op = [&]() -> QCoro::Task<int> {
        if (++calls <= 3)
            throw HttpClientError(Kind::badResponse, "busy", 503);
        co_return 42;
    };
    QList<int> waits;
    auto sleep = [&](int ms) -> QCoro::Task<void> {
        waits.append(ms);
        co_return;
    };
    EXPECT_EQ(wait(RetryUtil::executeWithRetry<int>(op, RetryConfig::defaults(), {}, {}, sleep)), 42);
    EXPECT_EQ(waits, (QList<int>{2000, 4000, 8000}));

    // maxRetries counts the calls after the first, so 0 still runs the operation once, with no
    // wait and no callback.
    RetryConfig none;
    none.maxRetries = 0;
    calls = 0;
    waits.clear();
    bool announced = false;
    auto onRetry = [&](int, std::exception_ptr, int) -> QCoro::Task<void> {
        announced = true;
        co_return;
    };
    auto failing = [&]() -> QCoro::Task<int> {
        ++calls;
        throw std::runtime_error("once");
        co_return 0;
    };
    try {
        wait(RetryUtil::executeWithRetry<int>(failing, none, {}, onRetry, sleep));
    } catch (const AggregateException &e) {
        EXPECT_EQ(e.errors().size(), 1);
        // A single error is printed without the count and index that the six-error text carries.
        EXPECT_EQ(e.toString(), "AggregateException: once");
    }
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(waits.isEmpty());
    EXPECT_FALSE(announced);
}

TEST(RetryUtilTest, DelaysAndMaps)
{
    RetryConfig c;
    // A negative attempt means no wait. Attempt 0 gives the base delay, and attempt 10 would be
    // 2000 * 1024 but stops at the cap.
    EXPECT_EQ(c.nextDelay(-1), 0);
    EXPECT_EQ(c.nextDelay(0), 2000);
    EXPECT_EQ(c.nextDelay(10), 16000);
    c.jitter = true;
    // Jitter scales the delay by the clock's microseconds modulo 9973, divided by 9973. The
    // remainder here is 4986, so 2000 shrinks to about 999.9 and rounds to 1000.
    base::FixedClock clock(9973 * 5 + 4986);
    base::Clock::setCurrentForTesting(&clock);
    EXPECT_EQ(c.nextDelay(0), int(std::round(2000.0 * 4986 / 9973)));
    // A multiple of 9973 leaves remainder 0, so the wait is 0 even for a later attempt.
    clock.setMicros(9973 * 7);
    EXPECT_EQ(c.nextDelay(3), 0);
    // The clock is a local object, so the global pointer must be cleared before it goes out of
    // scope, or later users of the clock would read a dead object.
    base::Clock::setCurrentForTesting(nullptr);

    // 2.9 is cut to 2, and the missing base delay keeps its default. A status code that is not a
    // number throws, as checked below.
    const auto read = RetryConfig::fromMap(base::Json{{"maxRetries", 2.9}, {"retryableStatusCodes", {500}}});
    EXPECT_EQ(read.maxRetries, 2);
    EXPECT_EQ(read.baseDelayMs, 2000);
    EXPECT_EQ(read.retryableStatusCodes, QList<int>{500});
    EXPECT_EQ(RetryConfig::fromMap(RetryConfig{}.toMap()), RetryConfig{});
    EXPECT_ANY_THROW(RetryConfig::fromMap(base::Json{{"retryableStatusCodes", {"x"}}}));

    AgentRetryProgress p;
    // Untouched progress counts as complete, 1.0. With attempt 2 of 5 it is 2 / 5 = 0.4.
    EXPECT_EQ(p.toMap()["progress"].get<double>(), 1.0);
    p.attempt = 2;
    p.maxRetries = 5;
    EXPECT_DOUBLE_EQ(p.toMap()["progress"].get<double>(), 0.4);
    EXPECT_FALSE(p.toMap().contains("contextOverflow"));
    // A lone error entry is read as a list of one.
    const auto fromError = AgentRetryProgress::fromMap(base::Json{{"error", "boom"}});
    EXPECT_EQ(fromError.errors, QStringList{"boom"});
    EXPECT_EQ(AggregateException({}).toString(), "AggregateException: 无错误信息");
}

} // namespace
} // namespace agent::test
