#pragma once

#include <QString>

#include <stdexcept>

namespace cloud_client {

// A value read from JSON that does not fit its record; never repaired.
class RecordError : public std::runtime_error
{
public:
    explicit RecordError(const QString &message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    const QString &message() const { return _message; }

private:
    QString _message;
};

// A key that is missing or holds the wrong JSON kind.
class TypeError : public RecordError
{
public:
    using RecordError::RecordError;
};

// A text of the right kind whose content does not parse (UUID, date-time, unknown type).
class FormatError : public RecordError
{
public:
    using RecordError::RecordError;
};

} // namespace cloud_client
