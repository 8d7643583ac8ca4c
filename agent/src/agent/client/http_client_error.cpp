#include "agent/src/agent/client/http_client_error.h"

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

} // namespace agent
