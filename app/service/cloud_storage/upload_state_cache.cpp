/*
 * Keeps the progress of unfinished uploads as one JSON file per pair of paths, so that a later run
 * can pick it up. The file name comes from both paths, so a load must pass the same two strings
 * that were in the saved state. No coroutine here awaits anything, so the file work is done on the
 * calling thread before the task is returned.
 */
#include "app/service/cloud_storage/upload_state_cache.h"

#include "base/app_paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tavrio {

UploadStateCache::UploadStateCache(QString folder) : _folder(std::move(folder))
{
    if (_folder.isEmpty())
        _folder = base::documentsDir() + u'/' + QString::fromLatin1(kFolderName);
}

void UploadStateCache::ensureFolder() const
{
    QDir().mkpath(_folder);
}

QString UploadStateCache::stateFilePath(const QString &localPath, const QString &remotePath) const
{
    return _folder + u'/' + UploadState::stateKey(localPath, remotePath) + QString::fromLatin1(kSuffix);
}

QCoro::Task<std::optional<UploadState>> UploadStateCache::loadState(QString localPath, QString remotePath)
{
    ensureFolder();
    QFile file(stateFilePath(localPath, remotePath));
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        co_return std::nullopt;
    try {
        const auto json = base::tryParseJson(QString::fromUtf8(file.readAll()));
        if (!json)
            co_return std::nullopt;
        co_return UploadState::fromJson(*json);
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> UploadStateCache::saveState(UploadState state)
{
    ensureFolder();
    // The new text replaces the old file only at commit, so a save cut short leaves the previous
    // state readable.
    QSaveFile file(stateFilePath(state.localPath, state.remotePath));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray::fromStdString(state.toJson().dump()));
        file.commit();
    }
    co_return;
}

QCoro::Task<void> UploadStateCache::clearState(UploadState state)
{
    ensureFolder();
    QFile::remove(stateFilePath(state.localPath, state.remotePath));
    co_return;
}

} // namespace tavrio
