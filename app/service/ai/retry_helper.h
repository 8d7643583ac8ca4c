#pragma once

#include "app/service/ai/ai_logger.h"

#include "agent/src/agent/client/llm_chat_client.h"
#include "base/error.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <exception>
#include <functional>

namespace tavrio {

// One failed attempt that will be repeated.
struct RetryProgress
{
    int attempt = 0;
    int maxAttempts = 0;
    int delayMs = 0;
    QString error;

    QString toString() const;
};

// Repeats a streamed operation on retryable failures, up to three attempts
// with exponential backoff. Items a failed attempt delivered stay delivered.
class RetryHelper final
{
public:
    static constexpr int kMaxAttempts = 3;

    using Sleep = std::function<QCoro::Task<void>(int ms)>;
    template <typename T>
    using Sink = std::function<bool(const T &)>; // false: the consumer stops listening

    static bool defaultIsRetryable(const QString &failureText);
    // base 1000 * 2^(attempt-1) ms, jitter ±10% for r in [0, 1), kept within [1000, 10000].
    static int delayFor(int attempt, double r);
    // False when `abort` ended the wait early.
    static QCoro::Task<bool> sleep(int ms, agent::AbortHandle abort = {});
    // Tests replace the wait so backoff costs no real time; an empty function restores it.
    static void setSleepForTesting(Sleep sleep);

    // An abort during the wait between attempts ends the stream without another attempt.
    template <typename T>
    static QCoro::Task<void> executeStream(std::function<QCoro::Task<void>(Sink<T>)> operation, Sink<T> consumer,
                                           std::function<void(const RetryProgress &)> onRetry, QString operationName,
                                           agent::AbortHandle abort = {});

    // A provider's HTTP failure is judged by its status and kind, not by words in its text
    // (the provider's reason may mention anything); other failures by their text.
    static bool isRetryable(std::exception_ptr error, const QString &failureText);
    // The back-off, or the server's Retry-After when longer, within the longest back-off.
    static int waitBefore(int attempt, double r, std::exception_ptr error);

private:
    static QString failureText(std::exception_ptr error);
    static double random();
};

template <typename T>
QCoro::Task<void> RetryHelper::executeStream(std::function<QCoro::Task<void>(Sink<T>)> operation, Sink<T> consumer,
                                             std::function<void(const RetryProgress &)> onRetry, QString operationName,
                                             agent::AbortHandle abort)
{
    bool stopped = false;
    const Sink<T> listening = [&](const T &item) {
        if (stopped)
            return false;
        stopped = !consumer(item);
        return !stopped;
    };
    for (int attempt = 1;; ++attempt) {
        std::exception_ptr failure;
        try {
            co_await operation(listening);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure || stopped)
            co_return;
        const QString text = failureText(failure);
        if (!isRetryable(failure, text) || attempt == kMaxAttempts) {
            AILogger::error(operationName + QStringLiteral(" 流式失败"), text, std::nullopt,
                            base::Json{{"attempts", attempt}});
            std::rethrow_exception(failure);
        }
        const int delay = waitBefore(attempt, random(), failure);
        onRetry(RetryProgress{attempt, kMaxAttempts, delay, text});
        if (!co_await sleep(delay, abort))
            co_return;
    }
}

} // namespace tavrio
