/*
 * Gathers the uuids of received rows into one set per kind, and rebuild later has the space's tag
 * scanner go over them. Collecting and rebuilding both check tagTarget, so the sets of other kinds
 * stay empty. A uuid received twice between two rebuilds is scanned once.
 */
#include "app/service/sync/received_rows_merger.h"

#include "app/service/sync/data_kind_registry.h"
#include "app/utils/space_util.h"
#include "local_store/src/services/local_tag_scan_service.h"

#include <algorithm>

namespace tavrio {

bool isMergedKind(ZoltbakDataType type)
{
    return bool(DataKindRegistry::instance().kind(type).merge);
}

void ReceivedTagTargets::collect(ZoltbakDataType type, const std::vector<base::Json> &rows)
{
    if (!DataKindRegistry::instance().kind(type).tagTarget)
        return;
    QSet<QString> &target = _ids[std::size_t(type)];
    for (const auto &row : rows) {
        // On a row that is not an object, find answers end(), so it is skipped like one without a
        // string uuid.
        const auto it = row.find("uuid");
        if (it != row.end() && it->is_string())
            target.insert(base::fromStd(it->get<std::string>()));
    }
}

bool ReceivedTagTargets::isEmpty() const
{
    return std::all_of(_ids.begin(), _ids.end(), [](const QSet<QString> &ids) { return ids.isEmpty(); });
}

qsizetype ReceivedTagTargets::size() const
{
    qsizetype total = 0;
    for (const QSet<QString> &ids : _ids)
        total += ids.size();
    return total;
}

QCoro::Task<void> ReceivedTagTargets::rebuild(QString spaceId)
{
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    auto &scanner = local_store::LocalTagScanService::getInstance(path);
    // Ids are taken out before each scan, so ids arriving meanwhile wait for the next rebuild.
    for (const DataKind *kind : DataKindRegistry::instance().kinds()) {
        if (!kind->tagTarget)
            continue;
        const QStringList ids = std::exchange(_ids[std::size_t(kind->type)], {}).values();
        // A scan that throws ends the loop; kinds not reached yet keep their ids for a later
        // rebuild.
        co_await scanner.scanTableByIds(DataKindRegistry::taggedTable(*kind), ids);
    }
}

} // namespace tavrio
