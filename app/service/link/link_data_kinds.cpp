#include "app/service/content/content_data_kinds.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zolt_model_convert.h"

namespace tavrio {

namespace {

void convertLinkRow(base::Json &row)
{
    ZoltModelConvert::convertStandardColumns(row);
    ZoltModelConvert::convertColumns(row, {"url", "sourceType", "targetType", "title"}, &ZoltModelConvert::toText);
}

template<ZoltbakDataType Type>
QCoro::Task<void> mergeLinkRows(QString spaceId, std::vector<base::Json> rows)
{
    co_await ZoltLinkServiceImpl::getInstance(spaceId).mergeRows(Type, std::move(rows));
}

} // namespace

void registerLinkDataKinds(DataKindRegistry &registry)
{
    registry.add({.type = ZoltbakDataType::link,
                  .wireName = QStringLiteral("link"),
                  .table = QStringLiteral("zolt_link"),
                  .converter = &convertLinkRow,
                  .merge = &mergeLinkRows<ZoltbakDataType::link>,
                  .packing = DataKindPacking{14, true, QStringLiteral("⚠️ 打包链接数据失败: ")}});
    registry.add({.type = ZoltbakDataType::linkSet,
                  .wireName = QStringLiteral("linkSet"),
                  .table = QStringLiteral("zolt_link_set"),
                  .converter = &convertLinkRow,
                  .merge = &mergeLinkRows<ZoltbakDataType::linkSet>,
                  .packing = DataKindPacking{13, true, QStringLiteral("⚠️ 打包链接集数据失败: ")}});
}

} // namespace tavrio
