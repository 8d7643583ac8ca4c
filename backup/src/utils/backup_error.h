#pragma once

#include "base/error.h"
#include "base/file_system_error.h"

#include <QString>

#include <exception>

namespace backup {

// Failures of the engine carry their text (mostly Chinese) as UTF-8.
class BackupError : public base::Error
{
public:
    using base::Error::Error;
};

// A bad argument or a malformed input format.
class InvalidArgumentError final : public BackupError
{
public:
    using BackupError::BackupError;
};

// A file that is missing or cannot be read or written; keeps the path apart.
using base::FileSystemError;
// The engine's file errors name the path in their text as well, for its log lines.
FileSystemError fileSystemError(const QString &message, const QString &path);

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

// The app began to end while a sync ran: the work stopped at a safe point
// (between two objects) and goes on at the next start. Not a BackupError:
// nothing failed, and no caller may take it for the storage's failure.
class SyncStoppedError final : public base::Error
{
public:
    SyncStoppedError();
};

// A safe point of a long transfer: throws SyncStoppedError once the exit
// waits for pending work.
void stopIfExiting();

// The text of an error, for log lines and wrapped messages.
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

} // namespace backup
