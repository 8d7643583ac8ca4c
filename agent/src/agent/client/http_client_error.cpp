#include "agent/src/agent/client/http_client_error.h"

#include <QNetworkReply>

namespace agent {

HttpClientError::HttpClientError(Kind kind, QString message, std::optional<int> statusCode,
                                 std::optional<QString> responseBody, std::optional<QString> innerError)
    : base::Error(message), _kind(kind), _statusCode(statusCode), _responseBody(std::move(responseBody)),
      _innerError(std::move(innerError))
{
}

QString HttpClientError::kindName(Kind kind)
{
    switch (kind) {
    case Kind::connectionTimeout: return QStringLiteral("connectionTimeout");
    case Kind::sendTimeout: return QStringLiteral("sendTimeout");
    case Kind::receiveTimeout: return QStringLiteral("receiveTimeout");
    case Kind::badCertificate: return QStringLiteral("badCertificate");
    case Kind::badResponse: return QStringLiteral("badResponse");
    case Kind::cancel: return QStringLiteral("cancel");
    case Kind::connectionError: return QStringLiteral("connectionError");
    case Kind::unknown: break;
    }
    return QStringLiteral("unknown");
}

HttpClientError HttpClientError::fromReply(QNetworkReply *reply, const QByteArray &body)
{
    using Kind = HttpClientError::Kind;
    const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttr.isValid() ? statusAttr.toInt() : 0;
    if (status > 0 && (status < 200 || status >= 300))
        return HttpClientError(Kind::badResponse, QStringLiteral("HTTP %1").arg(status), status, QString::fromUtf8(body));
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return HttpClientError(Kind::cancel, reply->errorString());
    if (reply->error() == QNetworkReply::ConnectionRefusedError)
        return HttpClientError(Kind::connectionError, reply->errorString());
    return HttpClientError(Kind::unknown, reply->errorString(), std::nullopt, std::nullopt,
                           QStringLiteral("connection closed prematurely: ") + reply->errorString());
}

} // namespace agent
