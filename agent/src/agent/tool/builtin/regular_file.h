#pragma once

#include <QFile>
#include <QString>

#include <optional>

namespace agent {

// What a tool answers for a path that is no regular file.
QString notRegularFileText(const QString &path);

// Opens `file` (its name set) only when it is a regular file, never waiting
// on it: a named pipe would hold the tool's worker until someone writes to
// it, a device or a socket hand out bytes without end. The error text when
// it cannot be opened so; a file made by a write is a regular one.
std::optional<QString> openRegularFile(QFile &file, QIODevice::OpenMode mode);

} // namespace agent
