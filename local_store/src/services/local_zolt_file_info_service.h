#pragma once

#include "local_store/src/models/zolt_file_info.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace local_store {

// File records of one space file, stamped with this instance's user.
class LocalZoltFileInfoService final
{
public:
    static LocalZoltFileInfoService &getInstance(const QString &databasePath, qint64 localUserId = 0);
    static void resetForTesting();

    QCoro::Task<ZoltFileInfo> createFileInfo(ZoltFileInfo info);
    // Throws std::invalid_argument for a record without id. Given `stored`,
    // puts the record there as written (user id and modifiedOn set here).
    QCoro::Task<void> updateFileInfo(ZoltFileInfo info, ZoltFileInfo *stored = nullptr);
    QCoro::Task<std::optional<ZoltFileInfo>> queryFileInfo(QString uuid);
    QCoro::Task<std::optional<ZoltFileInfo>> queryFileInfoNoFilter(QString uuid);
    QCoro::Task<QList<ZoltFileInfo>> queryAllFileInfos();
    QCoro::Task<void> deleteFileInfo(QString uuid);
    // Stores a changed record without a time stamp; only a row of this user changes.
    QCoro::Task<void> updateFileInfoFromMerge(ZoltFileInfo info);
    // Received rows: each keeps the path this device already stored for its
    // uuid, since another device's path means nothing here.
    QCoro::Task<void> batchInsertFiles(QList<ZoltFileInfo> infos);
    // Where this device keeps the file: no change of the row's own, so it is
    // neither stamped nor owed to the other devices.
    QCoro::Task<void> storeLocalPath(QString uuid, QString path);

    qint64 localUserId() const { return _localUserId; }
    const QString &path() const { return _path; }

private:
    LocalZoltFileInfoService(qint64 localUserId, QString path);
    QCoro::Task<void> insertAll(QList<ZoltFileInfo> infos);

    qint64 _localUserId;
    QString _path;
};

} // namespace local_store
