#pragma once

#include "app/widgets/file_picker/file_system_adapter.h"

namespace tavrio {

// The disks of this computer: drive letters on Windows, "/" and the home
// folder elsewhere. Disk work runs off the UI thread.
class LocalFileSystemAdapter final : public FileSystemAdapter
{
public:
    QString id() const override { return QStringLiteral("local"); }
    QString name() const override { return QStringLiteral("本地文件"); }
    bool isSupported() const override { return true; }
    bool isLocal() const override { return true; }
    QCoro::Task<std::vector<FileItem>> getRootPaths() override;
    QCoro::Task<std::vector<FileItem>> listDirectory(QString path) override;
    QCoro::Task<bool> createDirectory(QString path) override;
    QString getParentPath(const QString &path) const override;
    QStringList getBreadcrumbs(const QString &path) const override;

    // The reading itself, on the calling thread.
    static std::vector<FileItem> readDirectory(const QString &path, QChar separator);
};

} // namespace tavrio
