#pragma once

#include "app/entity/backup_data_row.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace base {
class Box;
}

namespace tavrio {

struct DataKind;

// Copies what a local-only space already holds into a persistent box, so
// that a cache upload task can hand it to the backup storage once the space
// gets a server. Failures only print and give an empty result.
class DataCacheServiceImpl final
{
public:
    static constexpr auto kBoxName = "local_upload_cache";
    static constexpr int kPageSize = 500;

    explicit DataCacheServiceImpl(QString spaceId) : _spaceId(std::move(spaceId)) {}

    QCoro::Task<bool> packLocalData();
    QCoro::Task<bool> hasCache();
    QCoro::Task<QList<BackupDataRow>> readCachedData();
    QCoro::Task<void> clearCache();

private:
    QCoro::Task<base::Box *> cacheBox();
    QCoro::Task<void> packTable(const DataKind &kind, int &running);

    QString _spaceId;
    base::Box *_box = nullptr;
};

inline DataCacheServiceImpl DataCacheService(const QString &spaceId)
{
    return DataCacheServiceImpl(spaceId);
}

} // namespace tavrio
