#pragma once

#include "app/service/import/space_import_source.h"

#include <QList>

#include <qcoro/qcorotask.h>

namespace tavrio {

// The other spaces of this device, as import sources.
class SpaceDataSourceServiceImpl final
{
public:
    // Every configured space but the current one, in the order of the list.
    QCoro::Task<QList<SpaceImportSource>> getOtherSpaces();
    // A space whose database file does not exist yet holds nothing; one that
    // cannot be read throws.
    QCoro::Task<DataStats> getSpaceDataStats(QString spaceId);
    QCoro::Task<QString> getSpaceDatabasePath(QString spaceId);
};

class SpaceDataSourceService final
{
public:
    static SpaceDataSourceServiceImpl &instance();
};

} // namespace tavrio
