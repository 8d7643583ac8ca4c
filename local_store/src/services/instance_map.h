#pragma once

#include <qcoro/qcorotask.h>

#include "base/instance_map.h"
#include "base/sql/row_map.h"

#include <QString>

namespace local_store {

// The per-key instances of one repository class; instances live until reset.
template<typename Repo>
using InstanceMap = base::InstanceMap<Repo>;

// "0_" + path: the key of repositories that serve the local user 0.
inline QString localUserKey(const QString &path, qint64 userId = 0)
{
    return QString(QString::number(userId) + QLatin1Char('_') + path);
}

// A finished task for early exits that must not touch the database.
inline QCoro::Task<void> doneTask()
{
    co_return;
}

class SqlBatch;
// Commits a batch on the space file of path as one job.
QCoro::Task<void> commitBatch(QString path, SqlBatch batch);
// One statement with bound arguments on the space file of path.
QCoro::Task<QList<base::RowMap>> queryRows(QString path, QString sqlText, QList<base::SqlValue> args);
QCoro::Task<int> executeSql(QString path, QString sqlText, QList<base::SqlValue> args);

} // namespace local_store
