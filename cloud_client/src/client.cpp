/*
 * Sends calls to the cloud server and turns each outcome into JSON or an exception. The endpoint
 * groups hold a reference to the client and reach callServerEndpoint through the call template,
 * which then decodes the result. A call copies what it needs from the client before it first
 * waits, so it can finish after the client is destroyed. The session manager is only observed,
 * while the key manager, monitor and network manager are shared.
 */
#include "cloud_client/src/client.h"

#include "base/delete_later.h"
#include "cloud_client/src/runtime/authentication_key_manager.h"
#include "cloud_client/src/runtime/cloud_client_exception.h"
#include "cloud_client/src/runtime/connectivity_monitor.h"
#include "cloud_client/src/session_manager.h"

#include <qcoro/qcoronetworkreply.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace cloud_client {

namespace {

// Only 400 and statuses without a case of their own pass the body on. A 400 with the body "uuid is
// required" gives "Bad request: uuid is required"; a 500 with the same body gives just "Internal
// server error".
QString statusMessage(int status, const QByteArray &body)
{
    switch (status) {
    case 400:
        return body.isEmpty() ? QStringLiteral("Bad request")
                              : QStringLiteral("Bad request: ") + QString::fromUtf8(body);
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not found");
    case 500: return QStringLiteral("Internal server error");
    default: return QStringLiteral("Unknown error, data: ") + QString::fromUtf8(body);
    }
}

} // namespace

// The groups are built before _host and _network, following the declaration order in the header;
// EndpointRef only stores the reference and the name, so this does no harm. Each name becomes the
// tail of the request address and must match the server's group name.
Client::Client(const QString &host, std::shared_ptr<AuthenticationKeyManager> keyManager)
    : unifiedQuery(*this, QStringLiteral("unifiedQuery")),
      upload(*this, QStringLiteral("upload")),
      duvuZirContent(*this, QStringLiteral("duvuZirContent")),
      duvuZir(*this, QStringLiteral("duvuZir")),
      zoltFile(*this, QStringLiteral("zoltFile")),
      zoltLink(*this, QStringLiteral("zoltLink")),
      zoltNote(*this, QStringLiteral("zoltNote")),
      zoltNoteShare(*this, QStringLiteral("zoltNoteShare")),
      zoltTask(*this, QStringLiteral("zoltTask")),
      zoltTaskNodeFile(*this, QStringLiteral("zoltTaskNodeFile")),
      zoltTaskNodeIssue(*this, QStringLiteral("zoltTaskNodeIssue")),
      zoltTaskNodeLink(*this, QStringLiteral("zoltTaskNodeLink")),
      zoltTaskNodeRecord(*this, QStringLiteral("zoltTaskNodeRecord")),
      zoltTaskStatistic(*this, QStringLiteral("zoltTaskStatistic")),
      zoltUser(*this, QStringLiteral("zoltUser")),
      zoltbakStorage(*this, QStringLiteral("zoltbakStorage")),
      modules(*this),
      _host(host),
      _keyManager(std::move(keyManager)),
      _network(std::make_shared<QNetworkAccessManager>())
{
}

Client::~Client() = default;

void Client::setConnectivityMonitor(std::shared_ptr<ConnectivityMonitor> monitor)
{
    // callServerEndpoint doesn't consult the monitor; it is only held here and handed out by
    // connectivityMonitor().
    _monitor = std::move(monitor);
}

SessionManager *Client::sessionManager() const
{
    // The QPointer turns null by itself once the manager is destroyed, so callers must expect null
    // even after a manager was attached.
    return _sessionManager.data();
}

void Client::attachSessionManager(SessionManager *manager)
{
    _sessionManager = manager;
}

QCoro::Task<base::Json> Client::callServerEndpoint(QString endpoint, QString method, base::Json arguments)
{
    // Indexing an array or a number by a string key throws in the JSON library, so anything but an
    // object is replaced by an empty one.
    if (!arguments.is_object())
        arguments = base::Json::object();
    // Set last, so an argument that is itself called "method" is overwritten.
    arguments["method"] = base::toStd(method);

    QNetworkRequest request(QUrl(_host + endpoint));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));
    // A redirect would carry the session key to wherever it points; treat it as an answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (_keyManager) {
        if (auto header = _keyManager->getHeaderValue())
            request.setRawHeader(QByteArrayLiteral("authorization"), header->toUtf8());
    }

    // Nothing of the client is touched after the wait: it may be gone by then.
    const auto network = _network;
    // Copied because the time-out message below needs it after the wait.
    const auto timeout = _timeout;
    base::LaterPtr<QNetworkReply> reply(network->post(request, QByteArray::fromStdString(arguments.dump())));
    const bool finished = co_await qCoro(reply.get()).waitForFinished(timeout);
    if (!finished) {
        // Ends the transfer on this side only: the server may already have carried out the call,
        // so a time-out doesn't prove that nothing changed.
        reply->abort();
        throw CloudTimeoutException(QStringLiteral("No answer within %1 ms").arg(timeout.count()), 0);
    }

    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QByteArray body = reply->readAll();
    // Without an HTTP status no answer arrived at all, for instance when the connection was
    // refused; code 0 marks this, as it does for time-outs.
    if (!statusAttribute.isValid())
        throw CloudClientException(reply->errorString(), 0);

    const int status = statusAttribute.toInt();
    if (status == 200) {
        if (body.trimmed().isEmpty())
            co_return base::Json();
        // The last argument turns exceptions off, so bad input comes back as a discarded value
        // that has to be tested for.
        auto parsed = base::Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
        if (parsed.is_discarded())
            throw FormatError(QStringLiteral("The answer of %1.%2 is no JSON").arg(endpoint, method));
        co_return parsed;
    }

    // The body of a failure may carry an envelope; none of our classes is an
    // exception, so only the status decides what the caller sees.
    auto parsed = base::Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    // A discarded parse is no object either, so a plain text body skips this block. The empty
    // catch keeps a malformed envelope from hiding the status error thrown below.
    if (parsed.is_object()) {
        try {
            Protocol::instance().deserializeByClassName(parsed);
        } catch (const std::exception &) {
        }
    }
    // Reached for every status but 200, so 204 and an unfollowed 302 throw as well.
    throw CloudClientException(statusMessage(status, body), status);
}

} // namespace cloud_client
