/*
 * Decides whether a failed model call deserves another try, how long to wait before it, and how
 * the errors read once the tries end. After a failure the retry loop asks isRetryableError, unless
 * its caller brought another test, then takes the wait from retryDelay and logs it before
 * sleeping. When it gives up, AggregateException carries the collected errors. Errors travel as
 * std::exception_ptr and the helpers rethrow them to learn their type, so they need a non-null
 * pointer; retryDelay checks for null itself. The test clock is shared by the whole process.
 */
#include "agent/src/agent/adapter/retry_util.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/persistence/state_error.h"
#include "agent/src/utils/logger.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace agent {

namespace {

const Logger &log()
{
    static const Logger logger(QStringLiteral("RetryUtil"));
    return logger;
}

// Returns the error as an HttpClientError, or null for any other type. The copy goes into the
// caller's holder because the caught reference may not outlive the handler, so the returned
// pointer is valid only as long as holder is.
const HttpClientError *asHttp(std::exception_ptr error, std::optional<HttpClientError> &holder)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientError &e) {
        holder.emplace(e);
        return &*holder;
    } catch (...) {
    }
    return nullptr;
}

// Matching is case-sensitive; callers lower the text first, so the fragments must be written in
// lower case.
bool containsAny(const QString &text, std::initializer_list<const char *> fragments)
{
    for (const char *f : fragments)
        if (text.contains(QLatin1String(f)))
            return true;
    return false;
}

// Declared ahead because the AggregateException constructor needs it before its definition further
// down.
QString aggregateText(const QList<std::exception_ptr> &errors);

RetryUtil::Clock &clock()
{
    static RetryUtil::Clock c;
    return c;
}

} // namespace

void RetryUtil::setClockForTesting(Clock c)
{
    clock() = std::move(c);
}

// Example with a maximum of 16000 and a back-off of 2000: a server asking for 500 still gets 2000,
// one asking for 5000 gets 5000, and one asking for 60000 gets 16000.
int RetryUtil::retryDelay(const RetryConfig &config, int n, std::exception_ptr lastError)
{
    const int backoff = config.nextDelay(n);
    std::optional<HttpClientError> holder;
    const HttpClientError *http = lastError ? asHttp(lastError, holder) : nullptr;
    if (!http)
        return backoff;
    // Retry-After may name a date instead of a number of seconds, so the current time is needed to
    // turn it into a wait.
    const QDateTime now = clock() ? clock()() : QDateTime::currentDateTimeUtc();
    const std::optional<qint64> asked = http->retryAfterMs(now);
    if (!asked)
        return backoff;
    return int(std::max<qint64>(backoff, std::min<qint64>(*asked, std::max(config.maxDelayMs, backoff))));
}

// The base class is initialised before _errors, so the text is built while the list is still
// intact; the move empties the parameter only afterwards.
AggregateException::AggregateException(QList<std::exception_ptr> errors)
    : base::Error(aggregateText(errors)), _errors(std::move(errors))
{
}

QString AggregateException::allMessages() const
{
    QStringList lines;
    for (qsizetype i = 0; i < _errors.size(); ++i)
        lines.append(QStringLiteral("  [%1] ").arg(i) + RetryUtil::errorText(_errors[i]));
    return lines.join(u'\n');
}

QString AggregateException::toString() const
{
    return aggregateText(_errors);
}

namespace {

// One error is shown inline without an index; several are listed one per line, numbered from 0 in
// the order they happened.
QString aggregateText(const QList<std::exception_ptr> &errors)
{
    if (errors.isEmpty())
        return QStringLiteral("AggregateException: 无错误信息");
    if (errors.size() == 1)
        return QStringLiteral("AggregateException: ") + RetryUtil::errorText(errors.first());
    QStringList lines;
    for (qsizetype i = 0; i < errors.size(); ++i)
        lines.append(QStringLiteral("  [%1] ").arg(i) + RetryUtil::errorText(errors[i]));
    return QStringLiteral("AggregateException (%1 errors):\n").arg(errors.size()) + lines.join(u'\n');
}

} // namespace

QString RetryUtil::errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    } catch (...) {
    }
    // Reached when the thrown object does not derive from std::exception and so has no message to
    // read.
    return QStringLiteral("unknown error");
}

void RetryUtil::logRetry(int attempt, int maxRetries, int delay, std::exception_ptr lastError)
{
    // The error text is appended after the arg() calls, so a percent sign followed by a digit in
    // it is not taken for a placeholder.
    log().warn(QStringLiteral("LLM 调用重试第 %1/%2 次，延迟 %3ms，上一错误: ").arg(attempt).arg(maxRetries).arg(delay)
               + errorText(lastError));
}

QCoro::Task<void> RetryUtil::defaultSleep(int delayMs)
{
    // Suspends the coroutine on a timer instead of blocking the thread, so the event loop keeps
    // running during the wait.
    co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
}

// Gathers the message, inner error and response body of an HTTP error into one text, since the
// telling phrase may be in any of them. The closing line with the kind keeps the result from being
// empty.
QString RetryUtil::_stringifyError(std::exception_ptr error)
{
    std::optional<HttpClientError> holder;
    const HttpClientError *http = asHttp(error, holder);
    if (!http)
        return errorText(error);
    QStringList parts;
    if (!http->message().isEmpty())
        parts.append(http->message());
    if (http->innerError())
        parts.append(*http->innerError());
    if (http->responseBody())
        parts.append(*http->responseBody());
    parts.append(QStringLiteral("HttpClientError(%1): %2").arg(HttpClientError::kindName(http->kind()), http->message()));
    return parts.join(u'\n');
}

// Needs a hit in both lists. The first only says that the text is about length or tokens; "token
// expired" passes it but matches nothing in the second. "maximum context length is 8192 tokens"
// matches both.
bool RetryUtil::_isTokenLimitError(std::exception_ptr error)
{
    const QString text = _stringifyError(error).toLower();
    return containsAny(text, {"token", "context", "length", "prompt", "max_tokens", "maxtokens"})
        && containsAny(text, {"maximum context length", "context_length_exceeded", "token limit",
                              "maximum number of tokens", "requested", "prompt is too long", "max_tokens to be less than",
                              "request too large", "reduce the length"});
}

bool RetryUtil::_isQuotaExhaustedError(std::exception_ptr error)
{
    std::optional<HttpClientError> holder;
    const HttpClientError *http = asHttp(error, holder);
    if (!http)
        return false;
    // The message is consulted only when there is no response body at all; a body that is present
    // but empty still wins.
    const QString text = (http->responseBody() ? *http->responseBody() : http->message()).toLower();
    return containsAny(text, {"insufficient_quota", "billing_hard_limit_reached", "exceeded your current quota",
                              "check your plan and billing", "billing limit", "account has been deactivated",
                              "api key has been revoked"});
}

// Looks for known connection failures in the inner error and message of an HTTP error whose kind
// says nothing definite. Text that matches none of them counts as permanent, so the call is not
// repeated.
bool RetryUtil::_isTransientNetworkError(std::exception_ptr error)
{
    std::optional<HttpClientError> holder;
    const HttpClientError *http = asHttp(error, holder);
    if (!http)
        return false;
    const QString inner = http->innerError().value_or(QString()).toLower();
    const QString text = inner + u' ' + http->message().toLower();
    if (containsAny(text, {"connection reset", "broken pipe", "connection refused", "network is unreachable",
                           "no route to host", "software caused connection abort", "connection timed out", "timed out",
                           "recv failure", "send failure", "connection aborted", "name resolution",
                           "temporary failure in name resolution", "host lookup failed", "errno =", "socket exception",
                           "handshake error", "connection closed prematurely"})) {
        log().info(QStringLiteral("检测到临时性网络错误，将重试: ") + inner);
        return true;
    }
    log().warn(HttpClientError::kindName(http->kind()) + QStringLiteral("，无法确认为临时错误，不重试: ") + inner);
    return false;
}

// Recognises the two stream errors by their exact message, so rewording them where they are thrown
// would make them count as ordinary StateErrors, which are not retried.
bool RetryUtil::isStreamCompletionError(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const StateError &e) {
        return e.message() == QLatin1String("LLM stream completed without CompletionEvent")
            || e.message() == QLatin1String("LLM stream completed without CompletionEvent or delta");
    } catch (...) {
    }
    return false;
}

bool RetryUtil::isRetryableError(std::exception_ptr error)
{
    // Must come before the status check: an over-long request reported with status 500 would
    // otherwise be retried, though the same request would be too long again.
    if (_isTokenLimitError(error)) {
        log().warn(QStringLiteral("检测到 token 超限错误，不重试: ") + errorText(error));
        return false;
    }
    // These are StateErrors too, so they have to be picked out before the handler below rejects
    // that type.
    if (isStreamCompletionError(error))
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const HttpClientError &e) {
        using Kind = HttpClientError::Kind;
        switch (e.kind()) {
        case Kind::connectionTimeout:
        case Kind::sendTimeout:
        case Kind::receiveTimeout:
        case Kind::connectionError:
            return true;
        case Kind::badCertificate:
        case Kind::cancel:
            return false;
        case Kind::badResponse: {
            // A response without a status counts as 0 and is therefore not retried.
            const int status = e.statusCode().value_or(0);
            if (status == 429) {
                // Status 429 covers both a passing rate limit and a used-up quota; only the text
                // tells them apart, and waiting a few seconds does not refill a quota.
                if (_isQuotaExhaustedError(error)) {
                    log().warn(QStringLiteral("检测到 API 配额用尽，不重试: ") + errorText(error));
                    return false;
                }
                return true;
            }
            return status == 408 || (status >= 500 && status <= 599);
        }
        case Kind::unknown:
            return _isTransientNetworkError(error);
        }
        return false;
    } catch (const StateError &) {
        return false;
    } catch (const TypeError &) {
        return false;
    } catch (const base::InvalidArgumentError &) {
        return false;
    } catch (const std::invalid_argument &) {
        return false;
    } catch (const std::out_of_range &) {
        return false;
    } catch (...) {
    }
    // Exceptions of a type not listed above end up here and are retried.
    return true;
}

} // namespace agent
