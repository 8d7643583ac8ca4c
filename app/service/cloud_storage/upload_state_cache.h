#pragma once

#include "app/service/cloud_storage/upload_state.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace tavrio {

// The state files of unfinished uploads: "<key>.upload_state.json" in
// ".upload_cache" under the documents folder. Nothing here ever fails the upload.
class UploadStateCache final
{
public:
    static constexpr auto kFolderName = ".upload_cache";
    static constexpr auto kSuffix = ".upload_state.json";

    // The documents folder's cache folder unless a folder is given.
    explicit UploadStateCache(QString folder = {});

    QCoro::Task<std::optional<UploadState>> loadState(QString localPath, QString remotePath);
    QCoro::Task<void> saveState(UploadState state);
    QCoro::Task<void> clearState(UploadState state);

    QString stateFilePath(const QString &localPath, const QString &remotePath) const;
    const QString &folder() const { return _folder; }

private:
    void ensureFolder() const;

    QString _folder;
};

} // namespace tavrio
