#pragma once

#include "local_store/src/models/zolt_file_info.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace local_store {

// The rows of zolt_file_info of one space file; each operation is one statement.
class ZoltFileInfoDao final
{
public:
    static ZoltFileInfoDao &getInstance(const QString &databasePath);
    static void resetForTesting();

    // Stamps createdOn when unset (on the caller's record too).
    QCoro::Task<qint64> insert(ZoltFileInfo &info);
    // Throws std::invalid_argument for a record without id.
    QCoro::Task<int> update(ZoltFileInfo info);
    QCoro::Task<std::optional<ZoltFileInfo>> queryByUuid(QString uuid);
    QCoro::Task<std::optional<ZoltFileInfo>> queryByUuidNoFilter(QString uuid);
    QCoro::Task<QList<ZoltFileInfo>> queryAll();
    QCoro::Task<int> softDelete(QString uuid);

private:
    explicit ZoltFileInfoDao(QString path);
    QCoro::Task<std::optional<ZoltFileInfo>> queryOne(QString sqlText, QString uuid);
    QCoro::Task<int> updateStored(ZoltFileInfo info);

    QString _path;
};

} // namespace local_store
