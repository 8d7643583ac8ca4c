#pragma once

#include "local_store/src/models/sync_task.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QMap>

namespace local_store {

// The rows of sync_task of one space file; each operation is one statement.
class SyncTaskDao final
{
public:
    static SyncTaskDao &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<qint64> insert(SyncTask task);
    // Stamps updatedAt itself; throws std::invalid_argument for a task without id.
    QCoro::Task<int> update(SyncTask task);
    QCoro::Task<std::optional<SyncTask>> queryByTaskId(QString taskId);
    QCoro::Task<int> deleteByTaskId(QString taskId);
    // The stored tasks among `taskIds`, in one read; missing ids are left out.
    QCoro::Task<QList<SyncTask>> queryByTaskIds(QStringList taskIds);
    QCoro::Task<QList<SyncTask>> queryAll();
    QCoro::Task<QList<SyncTask>> queryByStatus(SyncTaskStatus status,
                                               QString orderBy = QStringLiteral("createdAt DESC"),
                                               std::optional<int> limit = std::nullopt);
    QCoro::Task<QList<SyncTask>> queryPending(std::optional<int> limit = std::nullopt);
    QCoro::Task<QList<SyncTask>> queryRunning();
    QCoro::Task<QList<SyncTask>> queryFailed();
    QCoro::Task<QList<SyncTask>> queryByOperation(SyncOperation operation);
    // The five status texts first (0 each), then any other status found.
    QCoro::Task<QList<QPair<QString, qint64>>> getStatusCount();

    const QString &databasePath() const { return _path; }

private:
    explicit SyncTaskDao(QString path);
    QCoro::Task<QList<SyncTask>> queryList(QString sqlText, QList<base::SqlValue> args);
    QCoro::Task<int> updateStored(SyncTask task);

    QString _path;
};

} // namespace local_store
