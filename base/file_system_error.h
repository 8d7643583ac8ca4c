#pragma once

#include "base/error.h"

namespace base {

// A file or folder that is missing or cannot be read or written, with the path it concerns.
class FileSystemError : public Error
{
public:
    FileSystemError(const QString &message, QString path) : Error(message), _path(std::move(path)) {}
    const QString &path() const { return _path; }

private:
    QString _path;
};

} // namespace base
