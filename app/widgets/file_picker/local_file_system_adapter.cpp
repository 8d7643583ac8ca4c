#include "app/widgets/file_picker/local_file_system_adapter.h"

#include "app/widgets/file_picker/picker_paths.h"
#include "base/background.h"
#include "base/platform/local_roots.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace tavrio {

namespace {

FileItem itemFor(const QFileInfo &info, QString name, QString path, bool isDirectory)
{
    FileItem item{std::move(name), std::move(path), isDirectory, std::nullopt, std::nullopt};
    if (info.exists()) {
        item.size = info.size();
        item.modified = info.lastModified();
    }
    return item;
}

} // namespace

QCoro::Task<std::vector<FileItem>> LocalFileSystemAdapter::getRootPaths()
{
    co_return co_await base::runInBackground([] {
        std::vector<FileItem> items;
        for (const auto &root : base::platform::localRoots())
            items.push_back(itemFor(QFileInfo(root.path), root.name, root.path, true));
        return items;
    });
}

std::vector<FileItem> LocalFileSystemAdapter::readDirectory(const QString &path, QChar separator)
{
    if (!QFileInfo(path).isDir())
        throw FileSystemError(QStringLiteral("目录不存在"), path);
    QDir dir(path);
    if (!dir.isReadable())
        throw FileSystemError(QStringLiteral("无法读取目录: ") + QStringLiteral("权限不足"), path);
    std::vector<FileItem> items;
    const QString base = path.endsWith(separator) ? path : path + separator;
    const auto entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString entryPath = base + entry.fileName();
        const QString name = picker_paths::entryName(entryPath, separator);
        if (name.isEmpty())
            continue;
        // Status follows links; a missing target leaves nothing to show.
        const QFileInfo status(entry.canonicalFilePath().isEmpty() ? entry.absoluteFilePath() : entry.canonicalFilePath());
        if (!status.exists())
            continue;
        // A link to a folder counts as a file.
        const bool isDirectory = entry.isDir() && !entry.isSymLink();
        items.push_back(itemFor(status, name, entryPath, isDirectory));
    }
    picker_paths::sortEntries(items);
    return items;
}

QCoro::Task<std::vector<FileItem>> LocalFileSystemAdapter::listDirectory(QString path)
{
    const QChar separator = base::platform::localSeparator();
    co_return co_await base::runInBackground([path, separator] { return readDirectory(path, separator); });
}

QCoro::Task<bool> LocalFileSystemAdapter::createDirectory(QString path)
{
    co_return co_await base::runInBackground([path] { return QDir().mkpath(path) && QFileInfo(path).isDir(); });
}

QString LocalFileSystemAdapter::getParentPath(const QString &path) const
{
    const QChar separator = base::platform::localSeparator();
    const QString parent = picker_paths::parentPath(path, separator);
    // On a "/" file system the top folders still have the root above them.
    if (separator == QLatin1Char('/') && parent == path && path.startsWith(separator) && path != QStringLiteral("/"))
        return QStringLiteral("/");
    return parent;
}

QStringList LocalFileSystemAdapter::getBreadcrumbs(const QString &path) const
{
    return picker_paths::breadcrumbs(path, base::platform::localSeparator(), name());
}

} // namespace tavrio
