#include "app/service/task/task_service_impl.h"

#include "app/service/content/content_support.h"
#include "local_store/src/services/local_zolt_task_node_record_service.h"
#include "local_store/src/services/local_zolt_task_service.h"
#include "local_store/src/services/task_companion_services.h"

#include <QHash>

// Items, item notes, progress records, files, issues and links of tasks.
// Deletions push the stored row found by its exact uuid, stamped as deleted;
// a uuid that no row has pushes nothing.

namespace tavrio {

using local_store::LocalZoltTaskNodeFileService;
using local_store::LocalZoltTaskNodeIssueService;
using local_store::LocalZoltTaskNodeLinkService;
using local_store::LocalZoltTaskNodeRecordService;
using local_store::LocalZoltTaskService;

// ---- items

QCoro::Task<void> TaskServiceImpl::createTaskNode(Node node)
{
    const QString path = co_await databasePath();
    const auto now = stampTime();
    node.userId = 0;
    if (!node.createTime)
        node.createTime = now;
    if (!node.updateTime)
        node.updateTime = now;
    co_await LocalZoltTaskService::getInstance(path).createTaskNode(node);
    publishWrite(ZoltbakDataType::taskNode, content::rowsOf(node));
}

QCoro::Task<void> TaskServiceImpl::updateTaskNode(Node node)
{
    const QString path = co_await databasePath();
    node.userId = 0;
    node.updateTime = stampTime();
    co_await LocalZoltTaskService::getInstance(path).updateTaskNode(node);
    publishWrite(ZoltbakDataType::taskNode, content::rowsOf(node));
}

QCoro::Task<void> TaskServiceImpl::updateTaskNodeStatus(Node node)
{
    const QString path = co_await databasePath();
    const auto now = stampTime();
    // As the repository completes it: an unset flag becomes true, an empty date now.
    node.userId = 0;
    if (!node.isCompleted)
        node.isCompleted = true;
    if (!node.completeDate)
        node.completeDate = now;
    node.updateTime = now;
    co_await LocalZoltTaskService::getInstance(path).updateTaskNodeStatus(node);
    publishWrite(ZoltbakDataType::taskNode, content::rowsOf(node));
}

QCoro::Task<void> TaskServiceImpl::deleteTaskNodeList(QStringList uuids)
{
    const QString path = co_await databasePath();
    const auto repository = [&]() -> LocalZoltTaskService & { return LocalZoltTaskService::getInstance(path); };
    const auto live = co_await repository().queryTaskNodesByUuids(uuids);
    // The lookup matches exactly; records read a stored uuid in lower case.
    QHash<QString, Node> byUuid;
    for (const auto &node : live)
        byUuid.insert(node.uuid.toString().toLower(), node);
    const auto now = stampTime();
    const auto user = content::signedInUserId();
    QList<Node> deleted;
    for (const QString &uuid : uuids) {
        const auto it = byUuid.constFind(uuid.toLower());
        if (it == byUuid.constEnd())
            continue;
        Node node = it.value();
        byUuid.erase(it);
        content::stampDeleted(node, now, user);
        deleted << node;
    }
    co_await repository().deleteTaskNodeList(uuids);
    publishWrite(ZoltbakDataType::taskNode, content::rowsOf(deleted));
}

QCoro::Task<void> TaskServiceImpl::updateTaskNodeList(QList<Node> nodes)
{
    if (nodes.isEmpty())
        co_return;
    const QString path = co_await databasePath();
    const auto repository = [&]() -> LocalZoltTaskService & { return LocalZoltTaskService::getInstance(path); };
    QStringList uuids;
    for (const auto &node : nodes)
        uuids << node.uuid.toString();
    const auto live = co_await repository().queryTaskNodesByUuids(uuids);
    QHash<QString, Node> stored;
    for (const auto &node : live)
        stored.insert(node.uuid.toString().toLower(), node);
    // An empty parent is the top level, as a missing one.
    const auto parentOf = [](const Node &n) { return n.puuid.value_or(QString()); };
    QList<Node> changed;
    for (Node &node : nodes) {
        const auto it = stored.constFind(node.uuid.toString().toLower());
        // Gone meanwhile (deleted here or by a merge): nothing to renumber.
        if (it == stored.constEnd())
            continue;
        if (it->orderIndex == node.orderIndex && parentOf(*it) == parentOf(node))
            continue;
        changed << std::move(node);
    }
    if (changed.isEmpty())
        co_return;
    const auto written = co_await repository().updateTaskNodeList(std::move(changed));
    publishWrite(ZoltbakDataType::taskNode, content::rowsOf(written));
}

QCoro::Task<QList<TaskService::Node>> TaskServiceImpl::queryTaskNodeList(QString keyword, QString dayText)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskService::getInstance(path).queryTaskNodeList(keyword, dayText);
}

QCoro::Task<QList<TaskService::Node>> TaskServiceImpl::queryTaskNodeListByTaskId(QString taskUuid)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskService::getInstance(path).queryTaskNodeListByTaskId(taskUuid);
}

// ---- item notes

QCoro::Task<std::optional<TaskService::NoteEntry>> TaskServiceImpl::queryTaskNodeNote(QString nodeUuid)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskService::getInstance(path).queryTaskNodeNote(nodeUuid);
}

QCoro::Task<std::optional<TaskService::NoteEntry>> TaskServiceImpl::createTaskNodeNote(QString nodeUuid, QString text)
{
    const QString path = co_await databasePath();
    auto entry = co_await LocalZoltTaskService::getInstance(path).createTaskNodeNote(nodeUuid, text);
    if (entry)
        publishWrite(ZoltbakDataType::taskNodeNote, content::rowsOf(*entry));
    co_return entry;
}

QCoro::Task<std::optional<TaskService::NoteEntry>> TaskServiceImpl::updateTaskNodeNote(QString nodeUuid, QString text)
{
    const QString path = co_await databasePath();
    auto entry = co_await LocalZoltTaskService::getInstance(path).updateTaskNodeNote(nodeUuid, text);
    if (entry)
        publishWrite(ZoltbakDataType::taskNodeNote, content::rowsOf(*entry));
    co_return entry;
}

// ---- progress records, files, issues and links

template <typename Repo, typename Item>
QCoro::Task<Item> TaskServiceImpl::writeStored(ZoltbakDataType type, QCoro::Task<Item> (Repo::*write)(Item), Item item)
{
    const QString path = co_await databasePath();
    Item stored = co_await (Repo::getInstance(path).*write)(std::move(item));
    publishWrite(type, content::rowsOf(stored));
    co_return stored;
}

template <typename Repo, typename Item, typename Removed>
QCoro::Task<void> TaskServiceImpl::deleteStored(ZoltbakDataType type,
                                                QCoro::Task<std::optional<Item>> (Repo::*lookup)(QString),
                                                QCoro::Task<Removed> (Repo::*remove)(QString), QString uuid)
{
    const QString path = co_await databasePath();
    const auto repository = [&]() -> Repo & { return Repo::getInstance(path); };
    // Read first: after the removal the lookup no longer finds the row (records go for good).
    auto item = co_await (repository().*lookup)(uuid);
    co_await (repository().*remove)(uuid);
    if (!item)
        co_return;
    content::stampDeleted(*item, stampTime(), content::signedInUserId());
    publishWrite(type, content::rowsOf(*item));
}

// ---- progress records

QCoro::Task<void> TaskServiceImpl::createTaskNodeRecord(Record record)
{
    co_await writeStored(ZoltbakDataType::taskNodeRecord, &LocalZoltTaskNodeRecordService::createTaskNodeRecord,
                         std::move(record));
}

QCoro::Task<void> TaskServiceImpl::updateTaskNodeRecord(Record record)
{
    co_await writeStored(ZoltbakDataType::taskNodeRecord, &LocalZoltTaskNodeRecordService::updateTaskNodeRecord,
                         std::move(record));
}

QCoro::Task<void> TaskServiceImpl::deleteTaskNodeRecord(QString uuid)
{
    co_await deleteStored(ZoltbakDataType::taskNodeRecord, &LocalZoltTaskNodeRecordService::queryTaskNodeRecord,
                          &LocalZoltTaskNodeRecordService::deleteTaskNodeRecord, std::move(uuid));
}

QCoro::Task<QList<TaskService::Record>> TaskServiceImpl::queryTaskNodeRecordList(QString taskUuid)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskNodeRecordService::getInstance(path).queryTaskNodeRecordList(taskUuid);
}

QCoro::Task<std::optional<qint64>> TaskServiceImpl::queryTaskActualTime(QString taskUuid)
{
    if (taskUuid.isEmpty())
        co_return std::nullopt;
    // Every record but a start carries the time since the event before it, timer stops
    // included, as the day's and the item's sums count them: the total is their sum too.
    qint64 total = 0;
    for (const auto &record : co_await queryTaskNodeRecordList(taskUuid))
        if (record.eventType != QStringLiteral("startTimer"))
            total += record.actualTime.value_or(0);
    co_return total;
}

QCoro::Task<std::optional<qint64>> TaskServiceImpl::queryTaskTodayActualTime(QString taskUuid)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskNodeRecordService::getInstance(path).queryTaskTodayActualTime(taskUuid);
}

QCoro::Task<std::optional<qint64>> TaskServiceImpl::queryTaskNodeActualTime(QString taskUuid, QString nodeUuid)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskNodeRecordService::getInstance(path).queryTaskNodeActualTime(taskUuid, nodeUuid);
}

// ---- files

QCoro::Task<void> TaskServiceImpl::createTaskFile(File file)
{
    co_await writeStored(ZoltbakDataType::taskNodeFile, &LocalZoltTaskNodeFileService::createTaskFile, std::move(file));
}

QCoro::Task<void> TaskServiceImpl::updateTaskFile(File file)
{
    co_await writeStored(ZoltbakDataType::taskNodeFile, &LocalZoltTaskNodeFileService::updateTaskFile, std::move(file));
}

QCoro::Task<void> TaskServiceImpl::deleteTaskFile(QString uuid)
{
    co_await deleteStored(ZoltbakDataType::taskNodeFile, &LocalZoltTaskNodeFileService::queryTaskFileByUuid,
                          &LocalZoltTaskNodeFileService::deleteTaskFile, std::move(uuid));
}

QCoro::Task<QList<TaskService::File>> TaskServiceImpl::queryTaskFile(QString nodeUuid, bool wholeTask)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskNodeFileService::getInstance(path).queryTaskFile(nodeUuid, wholeTask);
}

QCoro::Task<QList<TaskService::File>> TaskServiceImpl::queryTaskFilesByFileId(QString fileId)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskNodeFileService::getInstance(path).queryTaskFilesByFileId(fileId);
}

// ---- issues

QCoro::Task<void> TaskServiceImpl::createTaskIssue(Issue issue)
{
    co_await writeStored(ZoltbakDataType::taskNodeIssue, &LocalZoltTaskNodeIssueService::createTaskIssue,
                         std::move(issue));
}

QCoro::Task<std::optional<TaskService::Issue>> TaskServiceImpl::updateTaskIssue(Issue issue)
{
    std::optional<Issue> stored = co_await writeStored(
        ZoltbakDataType::taskNodeIssue, &LocalZoltTaskNodeIssueService::updateTaskIssue, std::move(issue));
    co_return stored;
}

QCoro::Task<void> TaskServiceImpl::deleteTaskIssue(QString uuid)
{
    // An empty uuid is refused with code 500; the deletion still ends normally.
    co_await deleteStored(ZoltbakDataType::taskNodeIssue, &LocalZoltTaskNodeIssueService::queryTaskIssueByUuid,
                          &LocalZoltTaskNodeIssueService::deleteTaskIssueByUuid, std::move(uuid));
}

QCoro::Task<QList<TaskService::Issue>> TaskServiceImpl::queryTaskIssue(QString nodeUuid)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskNodeIssueService::getInstance(path).queryTaskIssue(nodeUuid);
}

// ---- links

QCoro::Task<void> TaskServiceImpl::createTaskLink(Link link)
{
    co_await writeStored(ZoltbakDataType::taskNodeLink, &LocalZoltTaskNodeLinkService::createTaskLink, std::move(link));
}

QCoro::Task<void> TaskServiceImpl::updateTaskLink(Link link)
{
    co_await writeStored(ZoltbakDataType::taskNodeLink, &LocalZoltTaskNodeLinkService::updateTaskLink, std::move(link));
}

QCoro::Task<void> TaskServiceImpl::deleteTaskLink(QString uuid)
{
    co_await deleteStored(ZoltbakDataType::taskNodeLink, &LocalZoltTaskNodeLinkService::queryTaskLinkByUuid,
                          &LocalZoltTaskNodeLinkService::deleteTaskLink, std::move(uuid));
}

QCoro::Task<QList<TaskService::Link>> TaskServiceImpl::queryTaskLink(QString nodeUuid)
{
    const QString path = co_await databasePath();
    co_return co_await LocalZoltTaskNodeLinkService::getInstance(path).queryTaskLink(nodeUuid);
}

} // namespace tavrio
