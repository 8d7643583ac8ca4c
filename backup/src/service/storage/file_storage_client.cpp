/*
 * Maps storage paths onto files below one base folder. Each operation first passes its path to
 * _getFullPath, which throws for a path it refuses, so nothing on disk is touched before that
 * check. Writes go through QSaveFile and replace the target only at commit(). Whole-file copies,
 * for upload and download, run through base::runInBackground, while the other operations do their
 * disk work directly in the coroutine.
 */
#include "backup/src/service/storage/file_storage_client.h"

#include "backup/src/utils/backup_error.h"
#include "backup/src/utils/file_utils.h"
#include "base/background.h"
#include "base/safe_path.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace backup {

namespace {

// Copies through a temporary beside the target, so a reader never sees half a file.
void copyReplacing(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.exists())
        throw fileSystemError(QStringLiteral("文件不存在"), source);
    if (!in.open(QIODevice::ReadOnly))
        throw fileSystemError(in.errorString(), source);
    FileUtils::createParentDir(target);
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw fileSystemError(out.errorString(), target);
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    // read() gives 0 at the end and a negative number on failure, so the two are told apart. A
    // file of 2.5 MiB comes as 1, 1 and 0.5 MiB, then 0. A throw from here skips commit(), and
    // QSaveFile then drops its temporary and keeps the old target.
    for (;;) {
        const qint64 n = in.read(buffer.data(), buffer.size());
        if (n < 0)
            throw fileSystemError(in.errorString(), source);
        if (n == 0)
            break;
        if (out.write(buffer.constData(), n) != n)
            throw fileSystemError(out.errorString(), target);
    }
    if (!out.commit())
        throw fileSystemError(out.errorString(), target);
}

} // namespace

FileStorageClient::FileStorageClient(QString basePath) : _basePath(std::move(basePath)) {}

QString FileStorageClient::_getFullPath(const QString &path) const
{
    QString relative = path;
    // Done before the check, so ".." between backslashes counts as a path segment on every
    // platform.
    relative.replace(u'\\', u'/');
    const auto full = base::resolveInside(_basePath, relative);
    if (!full || QDir::cleanPath(*full) == QDir::cleanPath(QFileInfo(_basePath).absoluteFilePath()))
        throw BackupError(QString(QStringLiteral("非法的存储路径: ") + path));
    return *full;
}

QCoro::Task<void> FileStorageClient::createFolder(QString path)
{
    const QString full = _getFullPath(path);
    if (!QDir(full).exists() && !QDir().mkpath(full))
        throw fileSystemError(QStringLiteral("无法创建文件夹"), full);
    co_return;
}

QCoro::Task<void> FileStorageClient::deleteFile(QString path)
{
    const QString full = _getFullPath(path);
    QFile file(full);
    // A path that is missing or is a folder is passed over without an error, so deleting twice is
    // fine.
    if (QFileInfo(full).isFile() && !file.remove())
        throw fileSystemError(file.errorString(), full);
    co_return;
}

QCoro::Task<void> FileStorageClient::deleteFolder(QString path)
{
    const QString full = _getFullPath(path);
    QDir dir(full);
    if (dir.exists() && !dir.removeRecursively())
        throw fileSystemError(QStringLiteral("无法删除文件夹"), full);
    co_return;
}

QCoro::Task<QList<ZoltbakStorageFile>> FileStorageClient::listFiles(QString path)
{
    const QString full = _getFullPath(path);
    QList<ZoltbakStorageFile> entries;
    QDir dir(full);
    // A missing folder lists as empty and does not throw.
    if (!dir.exists())
        co_return entries;
    QString base = QFileInfo(_basePath).absoluteFilePath();
    base.replace(u'\\', u'/');
    const auto infos = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &info : infos) {
        QString child = info.absoluteFilePath();
        child.replace(u'\\', u'/');
        // Entries are named relative to the base: with base "/srv/store", "/srv/store/dev/a.txt"
        // becomes "/dev/a.txt" and then "dev/a.txt", a path the other methods accept again.
        if (child.startsWith(base))
            child = child.mid(base.size());
        if (child.startsWith(u'/'))
            child.remove(0, 1);
        entries.append({child, info.isDir()});
    }
    co_return entries;
}

QCoro::Task<void> FileStorageClient::downloadFile(QString remotePath, QString localPath)
{
    const QString full = _getFullPath(remotePath);
    // Captured by value, so the job owns its paths while it runs elsewhere.
    auto job1 = [full, localPath] { copyReplacing(full, localPath); };
    co_await base::runInBackground(job1);
}

QCoro::Task<std::optional<QByteArray>> FileStorageClient::readFile(QString path)
{
    const QString full = _getFullPath(path);
    QFile file(full);
    // No file gives nullopt; a file that exists but cannot be opened throws.
    if (!QFileInfo(full).isFile())
        co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw fileSystemError(file.errorString(), full);
    co_return file.readAll();
}

QCoro::Task<void> FileStorageClient::uploadFile(QString remotePath, QString localPath)
{
    const QString full = _getFullPath(remotePath);
    auto job2 = [full, localPath] { copyReplacing(localPath, full); };
    co_await base::runInBackground(job2);
}

QCoro::Task<void> FileStorageClient::writeFile(QString path, QByteArray bytes)
{
    const QString full = _getFullPath(path);
    FileUtils::createParentDir(full);
    QSaveFile file(full);
    // The chain stops at the first failing step, so a short write is never committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw fileSystemError(file.errorString(), full);
    co_return;
}

} // namespace backup
