#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The application-wide folders: databases, logs and the configuration store.
class ZoltPathUtil final
{
public:
    static QCoro::Task<QString> getDatabaseDir();
    // "logs" beside the executable, created when missing; a read-only install
    // falls back to <data root>/logs. Fails when neither can be created.
    static QCoro::Task<QString> getLogsDir();
    static QCoro::Task<QString> getConfigStoreDir();

    static QString databaseDir();
    static QString logsDir();
    static QString configStoreDir();
};

} // namespace tavrio
