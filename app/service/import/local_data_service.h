#pragma once

#include "app/service/import/local_import_source.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The users of an older installation's database in the documents folder, as import sources.
class LocalDataServiceImpl final
{
public:
    // No database there gives no users; the folder is never written.
    QCoro::Task<QList<LocalImportSource>> getLocalUsers();
    // Never throws: a failing count gives 0, a failing database all zeros.
    QCoro::Task<DataStats> getDataStats(qint64 localUserId, QString dbPath);
    QCoro::Task<QString> getDatabasePath();
};

class LocalDataService final
{
public:
    static LocalDataServiceImpl &instance();
};

} // namespace tavrio
