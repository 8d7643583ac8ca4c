#pragma once

#include <QString>

#include <stdexcept>

namespace cloud_client {

// A call that failed: a non-200 answer, a time-out or no answer at all
// (status code 0 for the last two).
class CloudClientException : public std::runtime_error
{
public:
    CloudClientException(const QString &message, int statusCode);

    const QString &message() const { return _message; }
    int statusCode() const { return _statusCode; }
    // "CloudClientException: Unauthorized, statusCode = 401", as failure toasts show it.
    QString toString() const;

private:
    QString _message;
    int _statusCode;
};

class CloudTimeoutException final : public CloudClientException
{
public:
    using CloudClientException::CloudClientException;
};

} // namespace cloud_client
