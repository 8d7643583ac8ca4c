#pragma once

#include "agent/src/agent/adapter/retry_config.h"
#include "base/error.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <functional>

namespace agent {

// Every attempt's error of a retry sequence that gave up, in order.
class AggregateException : public base::Error
{
public:
    explicit AggregateException(QList<std::exception_ptr> errors);
    const QList<std::exception_ptr> &errors() const { return _errors; }
    QString allMessages() const;
    QString toString() const;

private:
    QList<std::exception_ptr> _errors;
};

// Runs a model call again after a growing delay while its failure looks transient.
struct RetryUtil final
{
    using ShouldRetry = std::function<bool(std::exception_ptr)>;
    using OnRetry = std::function<QCoro::Task<void>(int attempt, std::exception_ptr lastError, int delayMs)>;
    // Waits the delay; tests pass one that only records it.
    using Sleeper = std::function<QCoro::Task<void>(int delayMs)>;

    static bool isRetryableError(std::exception_ptr error);
    static bool isStreamCompletionError(std::exception_ptr error);
    static bool _isTokenLimitError(std::exception_ptr error);
    static bool _isQuotaExhaustedError(std::exception_ptr error);
    static bool _isTransientNetworkError(std::exception_ptr error);
    static QString _stringifyError(std::exception_ptr error);
    static QString errorText(std::exception_ptr error);
    static QCoro::Task<void> defaultSleep(int delayMs);
    // The wait before retry n (from 0): the back-off, or longer when the server
    // asked for it with Retry-After, never past the policy's maximum.
    static int retryDelay(const RetryConfig &config, int n, std::exception_ptr lastError);
    // The time Retry-After dates count from; tests set their own, an empty one restores the clock.
    using Clock = std::function<QDateTime()>;
    static void setClockForTesting(Clock clock);

    template<typename T>
    static QCoro::Task<T> executeWithRetry(std::function<QCoro::Task<T>()> operation, RetryConfig config,
                                           ShouldRetry shouldRetry = {}, OnRetry onRetry = {}, Sleeper sleep = {})
    {
        QList<std::exception_ptr> errors;
        if (!sleep)
            sleep = &RetryUtil::defaultSleep;
        for (int attempt = 0; attempt <= config.maxRetries; ++attempt) {
            std::exception_ptr failure;
            try {
                if (attempt > 0) {
                    const int delay = retryDelay(config, attempt - 1, errors.last());
                    logRetry(attempt, config.maxRetries, delay, errors.last());
                    if (onRetry)
                        co_await onRetry(attempt, errors.last(), delay);
                    co_await sleep(delay);
                }
                if constexpr (std::is_void_v<T>) {
                    co_await operation();
                    co_return;
                } else {
                    co_return co_await operation();
                }
            } catch (...) {
                failure = std::current_exception();
            }
            errors.append(failure);
            if (attempt < config.maxRetries && (shouldRetry ? shouldRetry(failure) : isRetryableError(failure)))
                continue;
            break;
        }
        throw AggregateException(errors);
    }

private:
    static void logRetry(int attempt, int maxRetries, int delay, std::exception_ptr lastError);
};

} // namespace agent
