/*
 * Registers tags as a kind of synchronised data: the name and table they go by, the conversion of
 * their columns and the function that merges received rows. A merge ends in mergeRows of the
 * space's TagServiceImpl.
 */
#include "app/service/content/content_data_kinds.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zolt_model_convert.h"
#include "app/service/tag/tag_service_impl.h"

namespace tavrio {

namespace {

// Tag rows keep their times as epoch milliseconds and their deletion flag as 0/1.
void convertTagRow(base::Json &row)
{
    ZoltModelConvert::convertStandardColumnsAsEpoch(row);
    ZoltModelConvert::convertColumns(row, {"name", "color"}, &ZoltModelConvert::toText);
}

// Both parameters are taken by value so that the coroutine owns them while it is suspended.
QCoro::Task<void> mergeTagRows(QString spaceId, std::vector<base::Json> rows)
{
    co_await TagServiceImpl::getInstance(spaceId).mergeRows(std::move(rows));
}

} // namespace

void registerTagDataKinds(DataKindRegistry &registry)
{
    registry.add({.type = ZoltbakDataType::tag,
                  .wireName = QStringLiteral("tag"),
                  .table = QStringLiteral("zolt_tag"),
                  .converter = &convertTagRow,
                  .merge = &mergeTagRows,
                  .packing = DataKindPacking{15, true, QStringLiteral("⚠️ 打包标签数据失败: ")}});
}

} // namespace tavrio
