#include "app/service/ai/retry_helper.h"

#include "agent/src/agent/adapter/retry_util.h"
#include "agent/src/agent/client/http_client_error.h"

#include <QRandomGenerator>

#include <algorithm>

namespace tavrio {

namespace {
RetryHelper::Sleep &sleepOverride()
{
    static RetryHelper::Sleep s;
    return s;
}
} // namespace

QString RetryProgress::toString() const
{
    return QStringLiteral("RetryProgress(attempt: %1/%2, delayMs: %3, error: %4)")
        .arg(attempt)
        .arg(maxAttempts)
        .arg(delayMs)
        .arg(error);
}

bool RetryHelper::defaultIsRetryable(const QString &failureText)
{
    const QString t = failureText.toLower();
    for (const char *word : {"network", "socket", "connection", "timeout", "econnrefused", "econnreset", "408", "429",
                             "500", "502", "503", "504"})
        if (t.contains(QLatin1String(word)))
            return true;
    return false;
}

int RetryHelper::delayFor(int attempt, double r)
{
    const double base = 1000.0 * double(1 << (attempt - 1));
    const double jitter = base * 0.1 * (2 * r - 1);
    return std::clamp(int(base + jitter), 1000, 10000);
}

bool RetryHelper::isRetryable(std::exception_ptr error, const QString &failureText)
{
    try {
        std::rethrow_exception(error);
    } catch (const agent::HttpClientError &) {
        return agent::RetryUtil::isRetryableError(error);
    } catch (...) {
    }
    return defaultIsRetryable(failureText);
}

int RetryHelper::waitBefore(int attempt, double r, std::exception_ptr error)
{
    const int backoff = delayFor(attempt, r);
    try {
        std::rethrow_exception(error);
    } catch (const agent::HttpClientError &e) {
        if (const auto asked = e.retryAfterMs(QDateTime::currentDateTimeUtc()))
            return int(std::clamp<qint64>(*asked, backoff, std::max(backoff, 10000)));
    } catch (...) {
    }
    return backoff;
}

QCoro::Task<bool> RetryHelper::sleep(int ms, agent::AbortHandle abort)
{
    if (!sleepOverride())
        co_return co_await abort.wait(ms);
    co_await sleepOverride()(ms);
    co_return !abort.isAborted();
}

void RetryHelper::setSleepForTesting(Sleep sleep)
{
    sleepOverride() = std::move(sleep);
}

QString RetryHelper::failureText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

double RetryHelper::random()
{
    return QRandomGenerator::securelySeeded().generateDouble();
}

} // namespace tavrio
