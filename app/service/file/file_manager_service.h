#pragma once

#include "app/service/file/file_manager_records.h"
#include "app/service/file/file_reference_info.h"
#include "base/error.h"

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace tavrio {

// Asked of a feature that does not exist yet.
class NotImplementedError final : public base::Error
{
public:
    using base::Error::Error;
};

// Which of a space's files are still used, for the settings window's file
// pane: scans, usage figures and the deletion of single files.
class FileManagerService
{
public:
    using Progress = std::function<void(const QString &stage, int percent)>;

    // The file manager of the given space, or of the current one.
    static FileManagerService &forSpace(const std::optional<QString> &spaceId = std::nullopt);

    virtual ~FileManagerService();

    // Live records, newest first.
    virtual QCoro::Task<QList<local_store::ZoltFileInfo>> getLocalFiles() = 0;
    // Reads every live item of the space; nothing is cached.
    virtual QCoro::Task<FileManagerResult> scanReferencedFiles() = 0;
    virtual QCoro::Task<SpaceUsageInfo> calculateSpaceUsage() = 0;
    virtual QCoro::Task<void> deleteFile(QString fileUuid) = 0;
    // The reference scanner's full scan; its result stays in its cache.
    virtual QCoro::Task<FileReferenceScanResult> scanLocalFiles(Progress progress = {}) = 0;
    virtual QCoro::Task<FileManagerResult> scanCloudFiles() = 0;

protected:
    FileManagerService() = default;
};

} // namespace tavrio
