#include "agent/src/agent/client/streaming_post.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/client/request_log.h"
#include "agent/src/agent/client/sse_parser.h"
#include "agent/src/jsonrpc/json_rpc_message.h"
#include "agent/src/utils/post_reading_ahead.h"
#include "base/signal_within.h"

#include <qcoro/qcorotimer.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace agent {

namespace {

enum class Expiry { none, idle, whole };

bool isSuccess(QNetworkReply *reply)
{
    const QVariant s = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return s.isValid() && s.toInt() >= 200 && s.toInt() < 300;
}

// Qt can end a body cut short by the peer as if it were complete; a declared
// length that was not reached tells the cut apart.
std::optional<qint64> shortfall(QNetworkReply *reply, qint64 received)
{
    if (!reply->rawHeader("Content-Encoding").isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
    if (!ok || received >= declared)
        return std::nullopt;
    return declared;
}

} // namespace

StreamingPost StreamingPost::forSettings(const LlmClientSettings &settings, QNetworkAccessManager *network,
                                         const QString &defaultBase, const QString &path, Headers headers,
                                         QByteArray body, QString logTag)
{
    QString base = settings.baseUrl && !settings.baseUrl->isEmpty() ? *settings.baseUrl : defaultBase;
    while (base.endsWith(u'/'))
        base.chop(1);
    StreamingPost post;
    post.network = network;
    post.url = QUrl(base + path);
    post.headers = std::move(headers);
    post.body = std::move(body);
    post.logTag = std::move(logTag);
    post.logRequest = settings.logRequests;
    post.idleTimeoutMs = settings.idleTimeoutMs;
    post.requestTimeoutMs = settings.requestTimeoutMs;
    post.secret = settings.apiKey;
    return post;
}

QCoro::Task<void> StreamingPost::run(LineSink onLine, AbortHandle abort) const
{
    QNetworkRequest request(url);
    // A redirect would resend the key to wherever it points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (logRequest)
        RequestLog::logRequest(logTag, "POST", url, headers, body);
    if (abort.isAborted())
        throw HttpClientError(HttpClientError::Kind::cancel, QStringLiteral("request aborted"));

    // The reply and its timers are never deleted from this frame: a time-out
    // aborts the reply from inside the timer's emission, and the manager may go
    // first and take the reply with it. Handlers are cut, then deleteLater.
    // The network thread reads no further ahead of us than this, so a peer
    // faster than we parse keeps its flood.
    QPointer<QNetworkReply> reply = postReadingAhead(network, request, body, base::kNetworkReadAheadBytes);
    QNetworkReply *r = reply.data();
    abort.attach(r);
    auto expiry = std::make_shared<Expiry>(Expiry::none);
    auto *idle = new QTimer(r);
    idle->setSingleShot(true);
    auto *whole = new QTimer(r);
    whole->setSingleShot(true);
    QList<QMetaObject::Connection> handlers;
    const auto release = qScopeGuard([&handlers, reply, idle, whole, &abort] {
        for (const QMetaObject::Connection &handler : handlers)
            QObject::disconnect(handler);
        abort.detach();
        if (!reply)
            return;
        idle->stop();
        whole->stop();
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    });
    const auto expire = [expiry, r](Expiry why) {
        if (*expiry == Expiry::none && r->isRunning()) {
            *expiry = why;
            r->abort();
        }
    };
    handlers << QObject::connect(idle, &QTimer::timeout, r, [expire] { expire(Expiry::idle); });
    handlers << QObject::connect(whole, &QTimer::timeout, r, [expire] { expire(Expiry::whole); });
    const int idleMs = int(std::min<qint64>(idleTimeoutMs, std::numeric_limits<int>::max()));
    if (idleTimeoutMs > 0)
        idle->start(idleMs);
    if (requestTimeoutMs && *requestTimeoutMs > 0)
        whole->start(int(std::min<qint64>(*requestTimeoutMs, std::numeric_limits<int>::max())));
    const auto stillActive = [idle, idleMs] {
        if (idle->isActive())
            idle->start(idleMs);
    };
    handlers << QObject::connect(r, &QNetworkReply::uploadProgress, r, stillActive);

    auto pending = std::make_shared<QByteArray>();
    auto errorBody = std::make_shared<QByteArray>();
    auto received = std::make_shared<qint64>(0);
    // A line nested past the limit is never handed on: copying its value would overflow the stack.
    auto tooDeep = std::make_shared<bool>(false);
    // What ended the call from this side: a line past the bound, or what the
    // sink threw. Caught here, since it must not cross the reply's emission.
    auto failure = std::make_shared<std::exception_ptr>();
    // A failed answer's body past what is kept is not read on.
    auto errorCut = std::make_shared<bool>(false);
    const qint64 maxLine = maxLineBytes;
    const qint64 maxErrorBody = maxErrorBodyBytes;
    // At once, not queued: behind a fast peer's queued data an abort comes
    // only after the reply buffered all of it. The coroutine still resumes
    // from the event loop (see below).
    const auto stop = [r] {
        if (r->isRunning())
            r->abort();
    };
    const auto fail = [failure, stop](std::exception_ptr why) {
        if (!*failure)
            *failure = why;
        stop();
    };
    const auto lineTooLong = [maxLine] {
        return std::make_exception_ptr(
            HttpClientError(HttpClientError::Kind::badResponse,
                            QStringLiteral("模型响应的一行超过上限 %1，已中断").arg(base::describeBytes(maxLine))));
    };
    const auto deliver = [onLine, tooDeep, failure, fail, lineTooLong, maxLine](QByteArray line) {
        if (*failure)
            return;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > maxLine) {
            fail(lineTooLong());
            return;
        }
        if (!jsonrpc::jsonNestingWithin(line)) {
            *tooDeep = true;
            return;
        }
        try {
            onLine(line);
        } catch (...) {
            fail(std::current_exception());
        }
    };
    // An answer that comes faster than it is parsed (a local model, a long
    // reply) is read a slice a turn of the loop, so the events it brings never
    // hold the window up for long; readyRead does not come again for what is
    // there already, so the rest is taken up on the next turn.
    constexpr qint64 kSliceBytes = 128 * 1024;
    auto queued = std::make_shared<bool>(false);
    auto consume = std::make_shared<std::function<void()>>();
    *consume = [=, next = std::weak_ptr<std::function<void()>>(consume)] {
        if (!r->isOpen())
            return; // an aborted reply has nothing more to read
        if (*failure || *errorCut) {
            r->skip(r->bytesAvailable());
            return;
        }
        const QByteArray chunk = r->read(kSliceBytes);
        *received += chunk.size();
        if (!isSuccess(r)) {
            errorBody->append(chunk.left(maxErrorBody - errorBody->size()));
            if (errorBody->size() >= maxErrorBody) {
                *errorCut = true;
                stop();
            }
        } else {
            // Only the new bytes are searched for a line end, so a long line costs no more than its length.
            const qsizetype from = pending->size();
            pending->append(chunk);
            qsizetype start = 0;
            for (qsizetype nl, at = from; (nl = pending->indexOf('\n', at)) >= 0; start = at = nl + 1)
                deliver(pending->mid(start, nl - start));
            pending->remove(0, start);
            if (pending->size() > maxLine) {
                pending->clear();
                pending->squeeze();
                fail(lineTooLong());
            }
        }
        if (r->isOpen() && r->bytesAvailable() > 0 && !std::exchange(*queued, true))
            QMetaObject::invokeMethod(
                r,
                [queued, next] {
                *queued = false;
                if (const auto again = next.lock())
                    (*again)();
                },
                Qt::QueuedConnection);
    };
    handlers << QObject::connect(r, &QNetworkReply::readyRead, r, [stillActive, consume, queued] {
        stillActive();
        // A slice already waiting for its turn reads these bytes too.
        if (!*queued)
            (*consume)();
    });
    // Resumed from the event loop, never inside the reply's own emission.
    if (!r->isFinished())
        co_await base::signalWithin(r, &QNetworkReply::finished, std::nullopt);
    if (!reply)
        throw HttpClientError(HttpClientError::Kind::cancel, QStringLiteral("request aborted"));
    idle->stop();
    whole->stop();
    abort.detach();
    // What was read ahead of us when the answer ended, a slice a turn.
    (*consume)();
    while (reply && r->isOpen() && r->bytesAvailable() > 0 && !*failure && !*errorCut && !abort.isAborted()) {
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (reply && !*queued)
            (*consume)();
    }
    if (!reply)
        throw HttpClientError(HttpClientError::Kind::cancel, QStringLiteral("request aborted"));

    if (abort.isAborted())
        throw HttpClientError(HttpClientError::Kind::cancel, QStringLiteral("request aborted"));
    if (*failure)
        std::rethrow_exception(*failure);
    if (*expiry == Expiry::idle)
        throw HttpClientError(HttpClientError::Kind::receiveTimeout,
                              QStringLiteral("流式响应超时: %1 秒内未收到任何数据").arg(idleTimeoutMs / 1000.0));
    if (*expiry == Expiry::whole)
        throw HttpClientError(HttpClientError::Kind::receiveTimeout,
                              QStringLiteral("请求超时: 超过 %1 秒仍未完成").arg(*requestTimeoutMs / 1000.0));
    // A body cut at what is kept still reads as the failure its status says.
    if (reply->error() != QNetworkReply::NoError || !isSuccess(r))
        throw HttpClientError::fromReply(r, *errorBody, secret);
    if (const auto declared = shortfall(r, *received)) {
        const QString inner = QStringLiteral("connection closed prematurely: body ended after %1 of %2 bytes")
                                  .arg(*received)
                                  .arg(*declared);
        throw HttpClientError(HttpClientError::Kind::unknown, QStringLiteral("响应在传输中断开"), std::nullopt,
                              std::nullopt, inner);
    }
    if (!pending->isEmpty())
        deliver(*pending);
    if (*failure)
        std::rethrow_exception(*failure);
    if (*tooDeep)
        throw HttpClientError(HttpClientError::Kind::badResponse,
                              QStringLiteral("模型响应的 JSON 嵌套超过 %1 层，已拒绝").arg(jsonrpc::kMaxJsonNesting));
}

QCoro::Task<void> StreamingPost::runEvents(LineSink onData, AbortHandle abort) const
{
    SseParser parser(maxLineBytes);
    co_await run(
        [&](const QByteArray &line) {
        if (auto data = parser.line(line))
            onData(*data);
        if (parser.overflowed())
            throw HttpClientError(
                HttpClientError::Kind::badResponse,
                QStringLiteral("模型响应的一个事件超过上限 %1，已中断").arg(base::describeBytes(parser.maxBytes())));
        },
        abort);
    if (auto last = parser.line({}))
        onData(*last);
}

} // namespace agent
