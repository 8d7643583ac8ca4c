#pragma once

#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"
#include "local_store/src/models/zolt_file_info.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace tavrio {

// The file records of one space (content is referenced by file uuid). Each
// local write hands the record to synchronisation; the content itself only
// travels as an asset of the space's remote storage.
class ZoltFileService
{
public:
    static ZoltFileService &forSpace(const std::optional<QString> &spaceId = std::nullopt);

    virtual ~ZoltFileService();

    virtual QCoro::Task<std::optional<local_store::ZoltFileInfo>> queryFile(QString uuid) = 0;
    // Every record, soft-deleted ones included, newest first.
    virtual QCoro::Task<QList<local_store::ZoltFileInfo>> queryAllFiles() = 0;
    virtual QCoro::Task<local_store::ZoltFileInfo> createFile(local_store::ZoltFileInfo info) = 0;
    // The record must carry its row id.
    virtual QCoro::Task<void> updateFile(local_store::ZoltFileInfo info) = 0;
    // Local-only changes (the path of fetched content): not pushed.
    virtual QCoro::Task<void> updateFileNotSend(local_store::ZoltFileInfo info) = 0;
    virtual QCoro::Task<void> deleteFile(QString uuid) = 0;
    virtual QCoro::Task<void> downloadFile(QString uuid) = 0;
    // The record's local file, only when it lies inside this space's asset
    // folder (links followed) and exists. Records arrive from other devices,
    // so their path is never trusted as it stands.
    virtual QCoro::Task<std::optional<QString>> localFilePath(local_store::ZoltFileInfo info) = 0;
    virtual QCoro::Task<void> mergeRows(ZoltbakDataType type, std::vector<base::Json> rows) = 0;
    virtual QCoro::Task<void> sendToZoltbak(std::vector<base::Json> rows,
                                            std::optional<DataChangeType> changeType = std::nullopt) = 0;
};

} // namespace tavrio
