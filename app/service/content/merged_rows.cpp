#include "app/service/content/merged_rows.h"

#include "app/service/sync/zolt_model_convert.h"
#include "app/service/sync/zoltbak_row_merge_helper.h"

namespace tavrio::content {

QCoro::Task<std::vector<base::Json>> mergeWinners(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)
{
    auto winners = co_await ZoltbakRowMergeHelper::getInstance(spaceId).mergeRows(type, std::move(rows));
    ZoltModelConvert::convertToVoMap(type, winners);
    co_return winners;
}

} // namespace tavrio::content
