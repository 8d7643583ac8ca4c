#include "app/service/content/row_readers.h"

#include "app/service/log/log_util.h"
#include "app/service/sync/data_kind_registry.h"
#include "app/service/tag/row_map_json.h"
#include "base/console.h"
#include "base/error.h"
#include "cloud_client/src/protocol/entity_records.h"
#include "local_store/src/models/zolt_file_info.h"
#include "local_store/src/services/zolt_tag.h"

namespace tavrio::content {

void readAsRecord(ZoltbakDataType type, const base::Json &row)
{
    using namespace cloud_client;
    switch (type) {
    case ZoltbakDataType::note: static_cast<void>(ZoltNote::fromJson(row)); break;
    case ZoltbakDataType::docRepository: static_cast<void>(DuvuZirRepository::fromJson(row)); break;
    case ZoltbakDataType::docGroup: static_cast<void>(DuvuZirGroup::fromJson(row)); break;
    case ZoltbakDataType::docNode: static_cast<void>(DuvuZirNode::fromJson(row)); break;
    case ZoltbakDataType::docNodeContent: static_cast<void>(DuvuZirNodeContent::fromJson(row)); break;
    case ZoltbakDataType::task: static_cast<void>(ZoltTask::fromJson(row)); break;
    case ZoltbakDataType::taskNode: static_cast<void>(ZoltTaskNode::fromJson(row)); break;
    case ZoltbakDataType::taskNodeNote: static_cast<void>(ZoltTaskNodeNoteRecord::fromJson(row)); break;
    case ZoltbakDataType::taskNodeFile: static_cast<void>(ZoltTaskNodeFile::fromJson(row)); break;
    case ZoltbakDataType::taskNodeIssue: static_cast<void>(ZoltTaskNodeIssue::fromJson(row)); break;
    case ZoltbakDataType::taskNodeLink: static_cast<void>(ZoltTaskNodeLink::fromJson(row)); break;
    case ZoltbakDataType::taskNodeRecord: static_cast<void>(ZoltTaskNodeRecord::fromJson(row)); break;
    case ZoltbakDataType::link: static_cast<void>(ZoltLink::fromJson(row)); break;
    case ZoltbakDataType::linkSet: static_cast<void>(ZoltLinkSet::fromJson(row)); break;
    case ZoltbakDataType::file: static_cast<void>(local_store::ZoltFileInfo::fromJson(row)); break;
    case ZoltbakDataType::tag: static_cast<void>(local_store::ZoltTag::fromMap(jsonToRowMap(row))); break;
    default: break;
    }
}

std::optional<QString> unreadableReason(ZoltbakDataType type, const base::Json &row)
{
    try {
        if (!row.is_object())
            throw std::invalid_argument("row is not a map");
        base::Json converted = row;
        if (const DataKindConverter convert = DataKindRegistry::instance().kind(type).converter)
            convert(converted);
        readAsRecord(type, converted);
        return std::nullopt;
    } catch (const std::exception &e) {
        return base::errorMessage(e);
    }
}

std::vector<base::Json> readableRows(ZoltbakDataType type, std::vector<base::Json> rows)
{
    std::vector<base::Json> readable;
    readable.reserve(rows.size());
    for (base::Json &row : rows) {
        if (const auto reason = unreadableReason(type, row)) {
            const auto uuid = row.is_object() ? row.find("uuid") : row.end();
            const QString id = row.is_object() && uuid != row.end() && uuid->is_string()
                                   ? base::fromStd(uuid->get<std::string>())
                                   : QStringLiteral("(无)");
            LogUtil::error(QStringLiteral("跳过无法读取的数据行(") + zoltbakDataTypeName(type)
                           + QStringLiteral("): uuid=") + id + QStringLiteral(", 原因: ") + *reason);
            continue;
        }
        readable.push_back(std::move(row));
    }
    return readable;
}

} // namespace tavrio::content
