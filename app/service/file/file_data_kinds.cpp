#include "app/service/content/content_data_kinds.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zolt_model_convert.h"

namespace tavrio {

namespace {

void convertFileRow(base::Json &row)
{
    ZoltModelConvert::convertStandardColumns(row);
    ZoltModelConvert::convertColumns(row, {"fileName", "mimeType", "filePath"}, &ZoltModelConvert::toText);
    ZoltModelConvert::convertColumns(row, {"fileSize"}, &ZoltModelConvert::parseInt);
}

QCoro::Task<void> mergeFileRows(QString spaceId, std::vector<base::Json> rows)
{
    co_await ZoltFileServiceImpl::getInstance(spaceId).mergeRows(ZoltbakDataType::file, std::move(rows));
}

} // namespace

void registerFileDataKinds(DataKindRegistry &registry)
{
    registry.add({.type = ZoltbakDataType::file,
                  .wireName = QStringLiteral("file"),
                  .table = QStringLiteral("zolt_file_info"),
                  .converter = &convertFileRow,
                  .merge = &mergeFileRows,
                  .packing = DataKindPacking{12, false, QStringLiteral("⚠️ 打包文件信息失败: ")}});
}

} // namespace tavrio
