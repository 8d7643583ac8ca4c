#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace backup {

// Failures of the engine carry their text (mostly Chinese) as UTF-8.
class BackupError : public std::runtime_error
{
public:
    explicit BackupError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A bad argument or a malformed input format.
class InvalidArgumentError final : public BackupError
{
public:
    using BackupError::BackupError;
};

// A file that is missing or cannot be read or written; keeps the path apart.
class FileSystemError final : public BackupError
{
public:
    FileSystemError(const QString &message, const QString &path);
    QString path() const { return _path; }

private:
    QString _path;
};

// A storage request answered with an unexpected HTTP status.
class HttpStatusError final : public BackupError
{
public:
    HttpStatusError(const QString &message, int statusCode)
        : BackupError(message), _statusCode(statusCode) {}
    int statusCode() const { return _statusCode; }

private:
    int _statusCode;
};

// The text of an error, for log lines and wrapped messages.
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

} // namespace backup
