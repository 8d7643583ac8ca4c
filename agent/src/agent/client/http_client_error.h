#pragma once

#include "base/error.h"

#include <QString>

#include <optional>

class QByteArray;
class QNetworkReply;

namespace agent {

// A failed HTTP exchange with a model provider, by what went wrong.
class HttpClientError : public base::Error
{
public:
    enum class Kind { connectionTimeout, sendTimeout, receiveTimeout, badCertificate, badResponse, cancel,
                      connectionError, unknown };

    HttpClientError(Kind kind, QString message, std::optional<int> statusCode = std::nullopt,
                    std::optional<QString> responseBody = std::nullopt, std::optional<QString> innerError = std::nullopt);

    Kind kind() const { return _kind; }
    std::optional<int> statusCode() const { return _statusCode; }
    const std::optional<QString> &responseBody() const { return _responseBody; }
    const std::optional<QString> &innerError() const { return _innerError; }

    static QString kindName(Kind kind);
    // What a finished reply that did not succeed amounts to; `body` is what it sent back.
    static HttpClientError fromReply(QNetworkReply *reply, const QByteArray &body);

private:
    Kind _kind;
    std::optional<int> _statusCode;
    std::optional<QString> _responseBody;
    std::optional<QString> _innerError;
};

} // namespace agent
