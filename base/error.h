#pragma once

#include <QString>

#include <stdexcept>

namespace base {

// An error whose message is meant for the user (Chinese where the UI shows it).
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message)
        : std::runtime_error(message.toStdString()), _message(message) {}
    const QString &message() const { return _message; }

private:
    QString _message;
};

// A call with a bad argument: an empty id, a duplicate, a missing record.
class InvalidArgumentError : public Error
{
public:
    using Error::Error;
};

// The message of any exception, for logs and for the user.
inline QString errorMessage(const std::exception &e)
{
    if (auto *err = dynamic_cast<const Error *>(&e))
        return err->message();
    return QString::fromUtf8(e.what());
}

} // namespace base
