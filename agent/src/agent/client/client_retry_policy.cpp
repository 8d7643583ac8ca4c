/*
 * Decides which failed requests to a model may be sent again and runs the repeats through
 * `RetryUtil::executeWithRetry`. `run` supplies four callbacks that share two heap values: whether
 * the current attempt has begun streaming, and the last failure for the wait's report. The
 * callbacks capture copies of the settings, not the policy itself.
 */
#include "agent/src/agent/client/client_retry_policy.h"

#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/agent/client/http_client_error.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace agent {

namespace {

// One scale for the whole process, shared by all policies.
double &timeScale()
{
    static double scale = 1.0;
    return scale;
}

} // namespace

void ClientRetryPolicy::setTimeScaleForTesting(double scale)
{
    // Zero or a negative scale falls back to 1.0.
    timeScale() = scale > 0 ? scale : 1.0;
}

bool ClientRetryPolicy::isRetryable(std::exception_ptr error, bool streamStarted)
{
    // Part of the answer already reached the caller: a second one would repeat it.
    if (streamStarted || !error)
        return false;
    // Rethrowing is the way to learn the type behind an exception_ptr.
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientError &e) {
        using Kind = HttpClientError::Kind;
        switch (e.kind()) {
        case Kind::connectionTimeout:
        case Kind::sendTimeout:
        case Kind::connectionError: return true;
        case Kind::badResponse: {
            // A missing status becomes 0, which is not retried.
            const int status = e.statusCode().value_or(0);
            return status == 429 || (status >= 500 && status <= 599);
        }
        // A connection dropped before any status came back.
        case Kind::unknown: return !e.statusCode();
        case Kind::receiveTimeout:
        case Kind::cancel:
        case Kind::badCertificate: return false;
        }
    } catch (...) {
    }
    // Reached by exceptions other than `HttpClientError`, which are not retried.
    return false;
}

QCoro::Task<LlmResponse> ClientRetryPolicy::run(Attempt attempt, AbortHandle abort) const
{
    RetryConfig config;
    config.maxRetries = maxRetries;
    config.baseDelayMs = initialDelayMs;
    config.maxDelayMs = maxDelayMs;
    // Turned off here because the wait callback below adds the jitter itself.
    config.jitter = false;
    auto started = std::make_shared<bool>(false);
    // The wait callback receives only a delay, so the retry number and error text are passed to it
    // through this pair.
    auto last = std::make_shared<std::pair<int, QString>>();
    const auto report = onRetry;
    const double spread = jitter;
    const int longest = maxDelayMs;
    try {
        co_return co_await RetryUtil::executeWithRetry<LlmResponse>(
            [attempt, started] {
            *started = false;
            return attempt(started);
            },
            config, [started](std::exception_ptr e) { return isRetryable(e, *started); },
            [last](int retry, std::exception_ptr e, int) -> QCoro::Task<void> {
                *last = {retry, RetryUtil::errorText(e)};
                co_return;
            },
            [last, report, spread, longest, abort](int delayMs) -> QCoro::Task<void> {
                // The jitter only lengthens a wait, so a Retry-After is never cut short.
                const double stretched = delayMs * (1.0 + spread * QRandomGenerator::global()->generateDouble());
                // With jitter 0.1 and a longest wait of 60000, a delay of 1000 becomes 1000 to
                // 1100, 60000 stays 60000, and a delay of 90000 stays 90000, as the cap rises to
                // the delay itself.
                const int wait = int(std::min<double>(stretched, std::max(longest, delayMs)));
                if (report)
                    report(last->first, wait, last->second);
                // The scale applies to the real wait only; `report` was given the unscaled one.
                if (!co_await abort.wait(qint64(wait * timeScale())))
                    throw HttpClientError(HttpClientError::Kind::cancel, QStringLiteral("request aborted"));
            });
    } catch (const AggregateException &e) {
        if (e.errors().isEmpty())
            throw;
        // Callers get the last underlying error with its own type instead of the aggregate.
        std::rethrow_exception(e.errors().last());
    }
}

} // namespace agent
