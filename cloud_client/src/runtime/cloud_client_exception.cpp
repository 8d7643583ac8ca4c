#include "cloud_client/src/runtime/cloud_client_exception.h"

namespace cloud_client {

namespace {

QString textForm(const QString &message, int statusCode)
{
    return QStringLiteral("CloudClientException: %1, statusCode = %2").arg(message.trimmed()).arg(statusCode);
}

} // namespace

CloudClientException::CloudClientException(const QString &message, int statusCode)
    : std::runtime_error(textForm(message, statusCode).toStdString()), _message(message), _statusCode(statusCode)
{
}

QString CloudClientException::toString() const
{
    return textForm(_message, _statusCode);
}

} // namespace cloud_client
