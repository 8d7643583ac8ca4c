#pragma once

#include "app/widgets/file_picker/file_item.h"

#include "base/file_system_error.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <vector>

namespace tavrio {

// A listing failure: the message the user reads and the path it concerns.
using base::FileSystemError;

// A browsable file source; the empty path is the virtual root above everything.
class FileSystemAdapter
{
public:
    virtual ~FileSystemAdapter() = default;
    virtual QString id() const = 0;
    virtual QString name() const = 0;
    virtual bool isSupported() const = 0;
    virtual QCoro::Task<std::vector<FileItem>> getRootPaths() = 0;
    // Throws FileSystemError when the folder is missing or unreadable.
    virtual QCoro::Task<std::vector<FileItem>> listDirectory(QString path) = 0;
    // Creates the folder with missing parents; true when it now exists.
    virtual QCoro::Task<bool> createDirectory(QString path) = 0;
    // The path itself when there is nothing above it.
    virtual QString getParentPath(const QString &path) const = 0;
    virtual QStringList getBreadcrumbs(const QString &path) const = 0;
    virtual bool isLocal() const { return false; }
};

} // namespace tavrio
