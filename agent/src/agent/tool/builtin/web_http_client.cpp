/*
 * Performs an HTTP exchange and follows its redirects by hand, so that a guarded client can check
 * every target before connecting. send runs the redirect loop and carries URL, method and body
 * from hop to hop, while _once does a single request: it resolves and pins the address, collects
 * the body up to a bound and sorts the outcome. Only a 2xx answer reaches the caller; other
 * outcomes are thrown as HttpClientError or WebAddressRefused. The object must outlive a pending
 * send, since each hop uses its network manager.
 */
#include "agent/src/agent/tool/builtin/web_http_client.h"

#include "agent/src/agent/client/http_client_error.h"
#include "agent/src/agent/tool/builtin/web_address_guard.h"

#include "base/input_bounds.h"
#include "base/signal_within.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>

#include <memory>

namespace agent {
namespace {

using Kind = HttpClientError::Kind;

// Counts redirects, not requests: hops 0 to 5 make up to six requests, and a redirect in answer to
// the sixth is the one that throws.
constexpr int kMaxRedirects = 5;

// Other 3xx codes, such as 304, are not followed and end as badResponse in _once.
bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A timeout is named by how far the exchange got: before any headers it is a connection timeout,
// after them a receive timeout.
HttpClientError transportFailure(QNetworkReply *reply, bool gotHeaders)
{
    switch (reply->error()) {
    case QNetworkReply::TimeoutError:
        return HttpClientError(gotHeaders ? Kind::receiveTimeout : Kind::connectionTimeout, reply->errorString());
    case QNetworkReply::OperationCanceledError: return HttpClientError(Kind::cancel, reply->errorString());
    case QNetworkReply::SslHandshakeFailedError: return HttpClientError(Kind::badCertificate, reply->errorString());
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::UnknownNetworkError: return HttpClientError(Kind::connectionError, reply->errorString());
    default: return HttpClientError(Kind::unknown, reply->errorString());
    }
}

} // namespace

WebHttpClient::WebHttpClient(int timeoutMs, Headers defaultHeaders, bool guarded)
    : _timeoutMs(timeoutMs), _defaultHeaders(std::move(defaultHeaders)), _guarded(guarded),
      _network(std::make_unique<QNetworkAccessManager>())
{
    // Redirects are followed here, so each target is checked before it is requested.
    _network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

// release() keeps the unique_ptr from deleting the manager at once; the event loop deletes it
// later, together with the replies it still owns as children.
WebHttpClient::~WebHttpClient()
{
    // A request of ours may still be inside one of the manager's emissions.
    _network.release()->deleteLater();
}

// An address typed without a scheme is refused too, with nothing after "Got: ".
std::optional<QString> WebHttpClient::schemeRefusal(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return std::nullopt;
    return QStringLiteral("Only HTTP and HTTPS protocols are allowed. Got: ") + url.scheme();
}

// Takes its arguments by value because the coroutine can outlast the caller's temporaries. _once
// borrows them by reference, which holds because this frame waits until _once has ended.
QCoro::Task<WebHttpResponse> WebHttpClient::send(QString method, QUrl url, std::optional<QString> body, Headers headers,
                                                 qint64 maxBodyBytes)
{
    // No body and an empty body differ: an empty string is still sent as a body and gets a
    // Content-Type.
    std::optional<QByteArray> bytes;
    if (body)
        bytes = body->toUtf8();
    for (int hop = 0;; ++hop) {
        WebHttpResponse response = co_await _once(method, url, bytes, headers, maxBodyBytes);
        if (!isRedirect(response.status))
            co_return response;
        const QString location = response.headers.value(QStringLiteral("location"));
        if (location.isEmpty())
            throw HttpClientError(Kind::badResponse, QStringLiteral("HTTP %1").arg(response.status), response.status);
        if (hop >= kMaxRedirects)
            throw HttpClientError(Kind::unknown,
                                  QStringLiteral("Redirect loop detected (more than %1 redirects)").arg(kMaxRedirects));
        // A relative Location such as "/login" keeps the current scheme and host. The base here is
        // the URL with the original name, since _once puts the address into its own copy.
        url = url.resolved(QUrl(location));
        // A POST answered with 303 goes on as a GET without a body; after 301, 302, 307 or 308 the
        // same method and body are sent again.
        if (response.status == 303 && method != QLatin1String("HEAD")) {
            method = QStringLiteral("GET");
            bytes.reset();
        }
    }
}

QCoro::Task<WebHttpResponse> WebHttpClient::_once(const QString &method, const QUrl &url,
                                                  const std::optional<QByteArray> &body, const Headers &headers,
                                                  qint64 maxBodyBytes)
{
    // Only this copy gets the numeric address; url keeps the name needed for the Host header and
    // the certificate check.
    QUrl target = url;
    QNetworkRequest request;
    if (_guarded) {
        // Repeated for each hop, because a redirect may lead to another scheme than the first URL
        // had.
        if (const auto refusal = schemeRefusal(url))
            throw WebAddressRefused(*refusal);
        const WebAddressGuard::Verdict verdict = co_await WebAddressGuard::check(url.host());
        if (verdict.refusal)
            throw WebAddressRefused(*verdict.refusal);
        if (verdict.addresses.isEmpty())
            throw HttpClientError(Kind::connectionError, QStringLiteral("Host not found: ") + url.host());
        // Connect to the address that was checked; name and certificate stay the original host's.
        QHostAddress address = verdict.addresses.first();
        // The first IPv4 address wins even when an IPv6 one comes before it; without any IPv4
        // address the first entry stays.
        for (const QHostAddress &a : verdict.addresses) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                address = a;
                break;
            }
        }
        target.setHost(address.toString());
        QString hostHeader = url.host(QUrl::FullyEncoded);
        // A colon in the host means an IPv6 literal, which needs brackets so that a port can
        // follow: "::1" with port 8080 becomes "[::1]:8080".
        if (hostHeader.contains(u':'))
            hostHeader = u'[' + hostHeader + u']';
        if (url.port() != -1)
            hostHeader += u':' + QString::number(url.port());
        request.setRawHeader("Host", hostHeader.toUtf8());
        request.setPeerVerifyName(url.host());
        // HTTP/2 would name the address in :authority instead of the Host header.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    }
    request.setUrl(target);
    // Set on each request, so every redirect hop starts with a fresh timeout. Qt measures it as
    // time without any transfer, not as the length of the whole exchange.
    request.setTransferTimeout(_timeoutMs);
    bool hasContentType = false;
    auto apply = [&](const Headers &list) {
        for (const auto &[name, value] : list) {
            // A Host header from the caller would overwrite the one built above from the original
            // URL.
            if (name.compare(QLatin1String("host"), Qt::CaseInsensitive) == 0 && _guarded)
                continue;
            if (name.compare(QLatin1String("content-type"), Qt::CaseInsensitive) == 0)
                hasContentType = true;
            request.setRawHeader(name.toUtf8(), value.toUtf8());
        }
    };
    // Defaults go first: setRawHeader replaces an earlier value of the same name, so the headers
    // of this call win.
    apply(_defaultHeaders);
    apply(headers);
    if (body && !hasContentType)
        request.setRawHeader("Content-Type", "application/json");

    // Deleted only later, after our handlers are cut: the transfer time-out
    // aborts the reply from inside Qt's own timer.
    QPointer<QNetworkReply> reply(body ? _network->sendCustomRequest(request, method.toUtf8(), *body)
                                       : _network->sendCustomRequest(request, method.toUtf8()));
    // The network thread takes a read-ahead bound only once it holds the
    // request (see postReadingAhead), and a GET has no body to carry it: it is
    // set again when the thread starts connecting and when the request is out,
    // both before the answer's first byte, so a flood waits with its sender.
    const auto readAhead = [raw = reply.data()] { raw->setReadBufferSize(base::kNetworkReadAheadBytes); };
    readAhead();
    auto gotHeaders = std::make_shared<bool>(false);
    auto received = std::make_shared<QByteArray>();
    auto cut = std::make_shared<bool>(false);
    // A failure's body is read only for the start of its explanation.
    const auto bound = [raw = reply.data(), maxBodyBytes] {
        // Worked out anew at each read, because the status is unknown until the headers arrive. A
        // 404 or a redirect lowers the default 4 MiB to 64 KiB.
        const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool failure = status.isValid() && (status.toInt() < 200 || status.toInt() >= 300);
        return failure ? std::min(maxBodyBytes, kMaxFailureBodyBytes) : maxBodyBytes;
    };
    QList<QMetaObject::Connection> handlers;
    handlers << QObject::connect(reply.data(), &QNetworkReply::socketStartedConnecting, reply.data(), readAhead);
    handlers << QObject::connect(reply.data(), &QNetworkReply::requestSent, reply.data(), readAhead);
    handlers << QObject::connect(reply.data(), &QNetworkReply::metaDataChanged, reply.data(),
                                 [gotHeaders] { *gotHeaders = true; });
    handlers << QObject::connect(reply.data(), &QNetworkReply::readyRead, reply.data(),
                                 [raw = reply.data(), received, cut, bound] {
        const qint64 limit = bound();
        // With a limit of 100, 90 bytes held and 30 waiting, 10 are read and the 20 left over mark
        // the body as cut. A body of exactly 100 bytes is not cut.
        const qint64 room = limit - received->size();
        if (room > 0)
            received->append(raw->read(room));
        if (received->size() >= limit && raw->bytesAvailable() > 0 && !*cut) {
            *cut = true;
            // The flag is set before the abort, which ends the reply with an error; the code after
            // the wait needs it to tell this stop from a real failure.
            raw->abort();
        }
    });
    // Runs on every way out, including a throw or the destruction of the suspended coroutine. The
    // handlers are cut before the abort so that its signals no longer reach them.
    const auto release = qScopeGuard([reply, handlers] {
        for (const QMetaObject::Connection &handler : handlers)
            QObject::disconnect(handler);
        if (!reply)
            return;
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    });
    // Resumed from the event loop, never inside the reply's own emission.
    if (!reply->isFinished())
        co_await base::signalWithin(reply.data(), &QNetworkReply::finished, std::nullopt);
    // The QPointer is null when the reply was deleted during the wait, for example along with its
    // manager.
    if (!reply)
        throw HttpClientError(Kind::cancel, QStringLiteral("request aborted"));

    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    // Collects bytes still buffered when the reply finished; anything beyond the bound marks the
    // body as cut.
    if (!*cut) {
        const qint64 room = bound() - received->size();
        if (room > 0)
            received->append(reply->read(room));
        *cut = reply->bytesAvailable() > 0;
    }
    // Without a status no HTTP answer came at all, so the network error decides the kind.
    if (status == 0)
        throw transportFailure(reply.data(), *gotHeaders);
    WebHttpResponse response;
    response.status = status;
    // Lower-cased names are what the lookups of "location" and "content-type" rely on.
    for (const auto &[name, value] : reply->rawHeaderPairs())
        response.headers.insert(QString::fromLatin1(name).toLower(), QString::fromUtf8(value));
    // Must come before the 2xx test, which would otherwise throw for each redirect. The body stays
    // empty, as send needs only status and headers.
    if (isRedirect(status))
        co_return response;
    if (status < 200 || status >= 300)
        throw HttpClientError(Kind::badResponse, QStringLiteral("HTTP %1").arg(status), status,
                              QString::fromUtf8(*received));
    // A body cut at the bound ends with our own abort, which is no failure.
    if (!*cut && reply->error() != QNetworkReply::NoError)
        throw transportFailure(reply.data(), true);
    // A cut can split a multi-byte character, which then decodes to a replacement character.
    // bodyBytes therefore counts the raw bytes and not the length of the text.
    response.body = QString::fromUtf8(*received);
    response.bodyCut = *cut;
    response.bodyBytes = received->size();
    co_return response;
}

} // namespace agent
