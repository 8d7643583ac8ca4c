#include "app/service/sync/received_rows_merger.h"

#include "app/service/doc/doc_service_impl.h"
#include "app/service/file/zolt_file_service_impl.h"
#include "app/service/link/zolt_link_service_impl.h"
#include "app/service/note/note_service_impl.h"
#include "app/service/tag/tag_service_impl.h"
#include "app/service/task/task_service_impl.h"
#include "app/utils/space_util.h"
#include "local_store/src/services/local_tag_scan_service.h"

namespace tavrio {

QCoro::Task<void> mergeReceivedRows(QString spaceId, ZoltbakDataType type, std::vector<base::Json> rows)
{
    switch (type) {
    case ZoltbakDataType::note:
        co_await NoteServiceImpl::getInstance(spaceId).mergeRows(std::move(rows));
        break;
    case ZoltbakDataType::docRepository:
    case ZoltbakDataType::docGroup:
    case ZoltbakDataType::docNode:
    case ZoltbakDataType::docNodeContent:
        co_await DocServiceImpl::getInstance(spaceId).mergeRows(type, std::move(rows));
        break;
    case ZoltbakDataType::task:
    case ZoltbakDataType::taskNode:
    case ZoltbakDataType::taskNodeNote:
    case ZoltbakDataType::taskNodeFile:
    case ZoltbakDataType::taskNodeIssue:
    case ZoltbakDataType::taskNodeLink:
    case ZoltbakDataType::taskNodeRecord:
        co_await TaskServiceImpl::getInstance(spaceId).mergeRows(type, std::move(rows));
        break;
    case ZoltbakDataType::link:
    case ZoltbakDataType::linkSet:
        co_await ZoltLinkServiceImpl::getInstance(spaceId).mergeRows(type, std::move(rows));
        break;
    case ZoltbakDataType::file:
        co_await ZoltFileServiceImpl::getInstance(spaceId).mergeRows(type, std::move(rows));
        break;
    case ZoltbakDataType::tag:
        co_await TagServiceImpl::getInstance(spaceId).mergeRows(std::move(rows));
        break;
    case ZoltbakDataType::project:
    case ZoltbakDataType::projectModule:
    case ZoltbakDataType::projectSkill:
    case ZoltbakDataType::projectIssue:
    case ZoltbakDataType::projectPermission:
        break;
    }
}

} // namespace tavrio
