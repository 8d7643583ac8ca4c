#pragma once

#include "agent/src/agent/entity/device_file_results.h"
#include "agent/src/utils/logger.h"

#include "base/json_util.h"

#include <qcoro/qcorotask.h>

#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace agent {

class DeviceConnectionManager;

// Files on other devices of the LAN: the file methods run remotely, announced
// files fetched as binary chunk frames, and folder skills copied as archives.
class DeviceFileTransfer final
{
public:
    using Progress = std::function<void(double fraction)>;

    DeviceFileTransfer(DeviceConnectionManager &connection, QString skillsDir);

    const QString &skillsDir() const { return _skillsDir; }
    // Where a downloaded file is checked against its digest; the global pool
    // unless told, a file may be large.
    void setWorkerPool(QThreadPool *pool) { _workers = pool; }

    QCoro::Task<base::Json> invokeFileRpc(QString method, base::Json params, QString targetDeviceId);
    QCoro::Task<FileReadResult> readRemoteFile(QString path, QString targetDeviceId, std::optional<qint64> offset = {},
                                               std::optional<qint64> limit = {}, std::optional<qint64> maxBytes = {});
    QCoro::Task<FileWriteResult> writeRemoteFile(QString path, QString contentBase64, QString targetDeviceId,
                                                 bool append = false);
    QCoro::Task<FileInfoResult> getRemoteFileInfo(QString path, QString targetDeviceId);
    QCoro::Task<DirectoryListingResult> listRemoteDirectory(QString path, QString targetDeviceId);

    // Gives the local path; a failed stream or a digest mismatch leaves no file.
    QCoro::Task<QString> downloadFileByMeta(FileMetaMessage file, Progress progress, QString localFolder);
    // Gives the local skill folder.
    QCoro::Task<QString> syncFolderSkillFiles(QString remoteFolderPath, QString sourceDeviceId, QString skillId,
                                              std::optional<QString> localSkillsDir = std::nullopt,
                                              std::optional<QString> targetFolderName = std::nullopt);

private:
    void _requireConnected() const;
    QCoro::Task<base::Json> _resultOf(QString method, base::Json params, QString targetDeviceId);

    QPointer<DeviceConnectionManager> _connection;
    QString _skillsDir;
    QPointer<QThreadPool> _workers;
    Logger _log{QStringLiteral("DeviceClient")};
};

} // namespace agent
