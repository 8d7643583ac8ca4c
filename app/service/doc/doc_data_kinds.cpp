/*
 * Registers the document kinds with the data kind registry, each as one entry that ties a wire
 * name and a table to a converter and a merge function. The three tree kinds share one converter,
 * while content rows take the standard one alone. The merge functions all end in
 * DocServiceImpl::mergeRows of the row's space, which tells the kinds apart by the type handed to
 * it.
 */
#include "app/service/content/content_data_kinds.h"
#include "app/service/doc/doc_service_impl.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/sync/zolt_model_convert.h"

namespace tavrio {

namespace {

// Rewrites the row in place, the standard columns first and then the tree's own: three as text,
// orderIndex as an integer and favorite as a bool.
void convertDocTreeRow(base::Json &row)
{
    ZoltModelConvert::convertStandardColumns(row);
    ZoltModelConvert::convertColumns(row, {"title", "description", "parentNodeId"}, &ZoltModelConvert::toText);
    ZoltModelConvert::convertColumns(row, {"orderIndex"}, &ZoltModelConvert::parseInt);
    ZoltModelConvert::convertColumns(row, {"favorite"}, &ZoltModelConvert::parseBool);
}

// The kind is a template argument because the entry's merge function is given only a space and
// rows; each instantiation is a plain function with its kind built in.
template<ZoltbakDataType Type>
QCoro::Task<void> mergeDocRows(QString spaceId, std::vector<base::Json> rows)
{
    co_await DocServiceImpl::getInstance(spaceId).mergeRows(Type, std::move(rows));
}

} // namespace

void registerDocDataKinds(DataKindRegistry &registry)
{
    registry.add({.type = ZoltbakDataType::docRepository,
                  .wireName = QStringLiteral("docRepository"),
                  .table = QStringLiteral("zolt_doc_repository"),
                  .converter = &convertDocTreeRow,
                  .merge = &mergeDocRows<ZoltbakDataType::docRepository>,
                  .tagTarget = DataKindTagTarget{QStringLiteral("doc_repo"), QStringLiteral("文档仓库"), 2},
                  .packing = DataKindPacking{9, true, QStringLiteral("⚠️ 打包文档仓库数据失败: ")}});
    // Groups name no tag target, unlike repositories and nodes, and tagStep is not run for them
    // either.
    registry.add({.type = ZoltbakDataType::docGroup,
                  .wireName = QStringLiteral("docGroup"),
                  .table = QStringLiteral("zolt_doc_group"),
                  .converter = &convertDocTreeRow,
                  .merge = &mergeDocRows<ZoltbakDataType::docGroup>,
                  .packing = DataKindPacking{10, true, QStringLiteral("⚠️ 打包文档组数据失败: ")}});
    registry.add({.type = ZoltbakDataType::docNode,
                  .wireName = QStringLiteral("docNode"),
                  .table = QStringLiteral("zolt_doc_node"),
                  .converter = &convertDocTreeRow,
                  .merge = &mergeDocRows<ZoltbakDataType::docNode>,
                  .tagTarget = DataKindTagTarget{QStringLiteral("doc_node"), QStringLiteral("文档节点"), 3},
                  .packing = DataKindPacking{11, true, QStringLiteral("⚠️ 打包文档节点数据失败: ")}});
    registry.add({.type = ZoltbakDataType::docNodeContent,
                  .wireName = QStringLiteral("docNodeContent"),
                  .table = QStringLiteral("zolt_doc_node_content"),
                  .converter = &ZoltModelConvert::convertStandardColumns,
                  .merge = &mergeDocRows<ZoltbakDataType::docNodeContent>,
                  .packing = DataKindPacking{8, false, QStringLiteral("⚠️ 打包文档内容数据失败: ")}});
}

} // namespace tavrio
