#pragma once

#include "base/error.h"
#include "base/json_util.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class QNetworkReply;

namespace agent {

// A failed HTTP exchange with a model provider, by what went wrong.
class HttpClientError : public base::Error
{
public:
    enum class Kind { connectionTimeout, sendTimeout, receiveTimeout, badCertificate, badResponse, cancel,
                      connectionError, unknown };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    HttpClientError(Kind kind, QString message, std::optional<int> statusCode = std::nullopt,
                    std::optional<QString> responseBody = std::nullopt, std::optional<QString> innerError = std::nullopt);

    Kind kind() const { return _kind; }
    std::optional<int> statusCode() const { return _statusCode; }
    const std::optional<QString> &responseBody() const { return _responseBody; }
    const std::optional<QString> &innerError() const { return _innerError; }
    const Headers &responseHeaders() const { return _headers; }
    HttpClientError &withHeaders(Headers headers);
    // How long the server asked to wait (Retry-After as seconds or an HTTP date), from `now`.
    std::optional<qint64> retryAfterMs(const QDateTime &now) const;

    static QString kindName(Kind kind);
    // What a finished reply that did not succeed amounts to; `body` is what it sent back.
    static HttpClientError fromReply(QNetworkReply *reply, const QByteArray &body,
                                     const std::optional<QString> &secret = std::nullopt);
    // The provider's own words in an error body or error event, trimmed, the secret masked.
    static QString providerReason(const QByteArray &body, const std::optional<QString> &secret = std::nullopt);
    // An error object a provider sent inside a 2xx stream ({"type","message"}, {"code","status","message"}
    // or a bare string), classified as the HTTP status the same error would carry.
    static HttpClientError fromStreamError(const base::Json &error, const QByteArray &raw,
                                           const std::optional<QString> &secret = std::nullopt);

    // True when a stream's `event` is an error ({"error": …}); the first one is kept in `slot`.
    static bool takeStreamError(const base::Json &event, const QByteArray &raw, std::optional<HttpClientError> &slot,
                                const std::optional<QString> &secret);

private:
    Kind _kind;
    std::optional<int> _statusCode;
    std::optional<QString> _responseBody;
    std::optional<QString> _innerError;
    Headers _headers;
};

} // namespace agent
