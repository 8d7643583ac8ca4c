#include "app/service/sync/received_rows_merger.h"

#include "app/utils/space_util.h"
#include "local_store/src/services/local_tag_scan_service.h"

namespace tavrio {

bool isMergedKind(ZoltbakDataType type)
{
    switch (type) {
    case ZoltbakDataType::project:
    case ZoltbakDataType::projectModule:
    case ZoltbakDataType::projectSkill:
    case ZoltbakDataType::projectIssue:
    case ZoltbakDataType::projectPermission:
        return false;
    default:
        return true;
    }
}

void ReceivedTagTargets::collect(ZoltbakDataType type, const std::vector<base::Json> &rows)
{
    QSet<QString> *target = nullptr;
    switch (type) {
    case ZoltbakDataType::note:
        target = &_noteIds;
        break;
    case ZoltbakDataType::docRepository:
        target = &_repositoryIds;
        break;
    case ZoltbakDataType::docNode:
        target = &_nodeIds;
        break;
    case ZoltbakDataType::task:
        target = &_taskIds;
        break;
    default:
        return;
    }
    for (const auto &row : rows) {
        const auto it = row.find("uuid");
        if (it != row.end() && it->is_string())
            target->insert(base::fromStd(it->get<std::string>()));
    }
}

bool ReceivedTagTargets::isEmpty() const
{
    return _noteIds.isEmpty() && _repositoryIds.isEmpty() && _nodeIds.isEmpty() && _taskIds.isEmpty();
}

QCoro::Task<void> ReceivedTagTargets::rebuild(QString spaceId)
{
    const QString path = co_await SpaceUtil::getDatabasePath(spaceId);
    auto &scanner = local_store::LocalTagScanService::getInstance(path);
    // Ids are taken out before each scan, so ids arriving meanwhile wait for the next rebuild.
    const QStringList notes = std::exchange(_noteIds, {}).values();
    co_await scanner.scanNotesByIds(notes);
    const QStringList repositories = std::exchange(_repositoryIds, {}).values();
    co_await scanner.scanDocReposByIds(repositories);
    const QStringList nodes = std::exchange(_nodeIds, {}).values();
    co_await scanner.scanDocNodesByIds(nodes);
    const QStringList tasks = std::exchange(_taskIds, {}).values();
    co_await scanner.scanTasksByIds(tasks);
}

} // namespace tavrio
