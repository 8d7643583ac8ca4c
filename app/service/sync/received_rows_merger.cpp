#include "app/service/sync/received_rows_merger.h"

#include "app/service/sync/data_kind_registry.h"

namespace tavrio {

QCoro::Task<void> mergeReceivedRows(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)
{
    const DataKindMergeHandler &merge = DataKindRegistry::instance().kind(type).merge;
    if (merge)
        co_await merge(std::move(spaceId), std::move(rows));
}

} // namespace tavrio
