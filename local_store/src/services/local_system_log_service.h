/*
 * Declares a log store bound to one database path, whose reads and deletes each name the space
 * they apply to.
 */
#pragma once

#include "local_store/src/models/system_log.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace local_store {

// The per-space log table; entries are removed for good.
class LocalSystemLogService final
{
public:
    static LocalSystemLogService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<void> insertLog(SystemLog log);
    QCoro::Task<QList<SystemLog>> queryLogs(std::optional<LogLevel> level, int limit, int offset, QString spaceId);
    // Entries stamped exactly at before are kept; the result is the number of entries removed.
    QCoro::Task<int> deleteOldLogs(base::DateTime before, QString spaceId);
    QCoro::Task<void> clearAllLogs(QString spaceId);

    const QString &path() const { return _path; }

private:
    explicit LocalSystemLogService(QString path);
    QString _path;
};

} // namespace local_store
