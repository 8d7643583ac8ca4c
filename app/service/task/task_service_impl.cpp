/*
 * Implements task writes, task queries and the receive side of task sync for one space. Each
 * operation first resolves the database path and then looks up the repository for it. Local writes
 * stamp the task, store it, and go through publishWrite, which pushes the rows and announces them;
 * create and update then apply the tags. Received rows take another path: mergeRows picks the
 * winners under a lock and storeMerged writes them straight to the repositories, without
 * publishWrite, so they are not pushed back from here.
 */
#include "app/service/task/task_service_impl.h"

#include "app/service/content/content_support.h"
#include "app/service/content/merged_rows.h"
#include "app/utils/space_util.h"
#include "base/clock.h"
#include "base/instance_map.h"
#include "local_store/src/services/local_zolt_task_node_record_service.h"
#include "local_store/src/services/local_zolt_task_service.h"
#include "local_store/src/services/task_companion_services.h"

namespace tavrio {

TaskServiceImpl::TaskServiceImpl(QString spaceId)
    : _spaceId(std::move(spaceId))
{
}

TaskServiceImpl::~TaskServiceImpl() = default;

TaskServiceImpl &TaskServiceImpl::getInstance(const QString &spaceId)
{
    // The factory is a lambda written inside a member because the constructor is private.
    return base::InstanceMap<TaskServiceImpl>::get(spaceId, [&] { return new TaskServiceImpl(spaceId); });
}

void TaskServiceImpl::resetForTesting()
{
    base::InstanceMap<TaskServiceImpl>::reset();
}

QCoro::Task<QString> TaskServiceImpl::databasePath() const
{
    co_return co_await SpaceUtil::getDatabasePath(_spaceId);
}

// Awaits the push to its end; publishWrite starts it detached instead, so that a local write does
// not wait for it.
QCoro::Task<void> TaskServiceImpl::sendToZoltbak(ZoltbakDataType type, std::vector<base::Json> rows,
                                                 std::optional<DataChangeType> changeType)
{
    co_await content::pushRows(_spaceId, type, std::move(rows), changeType);
}

void TaskServiceImpl::onUpdateRows(ZoltbakDataType type, std::vector<base::Json> rows)
{
    content::announceUpdate(type, std::move(rows));
}

base::DateTime TaskServiceImpl::stampTime()
{
    return base::DateTime::fromMs(base::Clock::current().nowMs());
}

void TaskServiceImpl::publishWrite(ZoltbakDataType type, std::vector<base::Json> rows)
{
    // Reached with no rows when, for example, deleteTask found none of the given uuids; then
    // nothing is pushed or announced.
    if (rows.empty())
        return;
    // The copy must be taken before the push, which moves rows away; the announcement would
    // otherwise get an emptied vector.
    std::vector<base::Json> noticeRows = rows;
    // Since the push is not awaited, its failure does not reach the caller of the write, and the
    // announcement below does not depend on its outcome.
    content::startDetached(sendToZoltbak(type, std::move(rows)), QStringLiteral("发送数据到 zoltbak 失败: "));
    onUpdateRows(type, std::move(noticeRows));
}

// ---- tasks

QCoro::Task<void> TaskServiceImpl::createTask(Task task)
{
    const QString path = co_await databasePath();
    auto &repository = local_store::LocalZoltTaskService::getInstance(path);
    // The repository fills user id and times on its own copy; the pushed row
    // must carry them too, so they are filled here the same way first.
    task.userId = 0;
    const auto now = stampTime();
    // Times supplied by the caller are kept, and missing ones share a single instant, so a new
    // task without times has equal createTime and updateTime.
    if (!task.createTime)
        task.createTime = now;
    if (!task.updateTime)
        task.updateTime = now;
    // Passed as a copy because task is still needed for the published row and the tags. If this
    // write throws, nothing is published and no tags are applied.
    co_await repository.createTask(task);
    publishWrite(ZoltbakDataType::task, content::rowsOf(task));
    co_await applyTags(path, std::move(task));
}

QCoro::Task<void> TaskServiceImpl::updateTask(Task task)
{
    const QString path = co_await databasePath();
    task.userId = 0;
    // Unlike createTask, this overwrites whatever updateTime the caller sent, so each edit carries
    // a fresh time.
    task.updateTime = stampTime();
    co_await local_store::LocalZoltTaskService::getInstance(path).updateTask(task);
    publishWrite(ZoltbakDataType::task, content::rowsOf(task));
    co_await applyTags(path, std::move(task));
}

QCoro::Task<void> TaskServiceImpl::updateTaskStatus(Task task)
{
    const QString path = co_await databasePath();
    const auto now = stampTime();
    task.userId = 0;
    // A completeDate already set is kept; otherwise it gets the same instant as updateTime. The
    // status itself is not looked at here.
    if (!task.completeDate)
        task.completeDate = now;
    task.updateTime = now;
    co_await local_store::LocalZoltTaskService::getInstance(path).updateTaskStatus(task);
    // A status change ends with the publish; unlike createTask and updateTask, it leaves the tags
    // alone.
    publishWrite(ZoltbakDataType::task, content::rowsOf(task));
}

QCoro::Task<void> TaskServiceImpl::deleteTask(QStringList uuids)
{
    const QString path = co_await databasePath();
    // Looked up anew for each call, so no repository reference is held across the suspensions in
    // the loop below.
    const auto repository = [&]() -> local_store::LocalZoltTaskService & {
        return local_store::LocalZoltTaskService::getInstance(path);
    };
    // Taken once, so all tasks deleted by one call carry the same time and user.
    const auto now = stampTime();
    const auto user = content::signedInUserId();
    QList<Task> deleted;
    for (const QString &uuid : uuids) {
        // Rows are read before the delete because the publish needs the whole task, not just its
        // uuid.
        auto task = co_await repository().queryTask(uuid);
        // With three uuids of which one is unknown, two rows are published, while the repository
        // below is still given all three.
        if (!task)
            continue;
        // Stamps only the copy in memory; the stored rows are changed by the repository's
        // deleteTask.
        content::stampDeleted(*task, now, user);
        deleted << *task;
    }
    co_await repository().deleteTask(uuids);
    publishWrite(ZoltbakDataType::task, content::rowsOf(deleted));
}

QCoro::Task<void> TaskServiceImpl::copyTask(QString uuid)
{
    const QString path = co_await databasePath();
    // The copy stays on this device until it is written again.
    co_await local_store::LocalZoltTaskService::getInstance(path).copyTask(uuid);
}

// The queries share this shape: resolve the path, then return the repository's answer unchanged,
// with no lock and no publish. Arguments are taken by value because the coroutine may suspend
// before it uses them, when a caller's temporaries could be gone.
QCoro::Task<std::optional<TaskService::Task>> TaskServiceImpl::queryTask(QString uuid)
{
    const QString path = co_await databasePath();
    co_return co_await local_store::LocalZoltTaskService::getInstance(path).queryTask(uuid);
}

QCoro::Task<QList<TaskService::Task>> TaskServiceImpl::queryTaskList(QString keyword, QStringList tagNames, QString dayText)
{
    const QString path = co_await databasePath();
    co_return co_await local_store::LocalZoltTaskService::getInstance(path).queryTaskList(keyword, tagNames, dayText);
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryPage(cloud_client::ZoltPageRequest request)
{
    const QString path = co_await databasePath();
    co_return co_await local_store::LocalZoltTaskService::getInstance(path).queryPage(std::move(request));
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryPageFilter()
{
    const QString path = co_await databasePath();
    co_return co_await local_store::LocalZoltTaskService::getInstance(path).queryPageFilter();
}

QCoro::Task<QStringList> TaskServiceImpl::queryTaskTagList()
{
    const QString path = co_await databasePath();
    co_return co_await local_store::LocalZoltTaskService::getInstance(path).queryTaskTagList();
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryHeartMap()
{
    const QString path = co_await databasePath();
    co_return co_await local_store::LocalZoltTaskService::getInstance(path).queryHeartMap();
}

QCoro::Task<TaskService::Response> TaskServiceImpl::queryTaskStatistics()
{
    const QString path = co_await databasePath();
    co_return co_await local_store::LocalZoltTaskService::getInstance(path).queryTaskStatistics();
}

// ---- receive side

QCoro::Task<void> TaskServiceImpl::mergeRows(ZoltbakDataType type, std::vector<base::Json> rows)
{
    // Returns before the lock is taken, so an empty batch does not wait behind a running merge.
    if (rows.empty())
        co_return;
    // The guard lives until the coroutine ends and so covers both choosing the winners and storing
    // them. Released in between, a second merge could store newer rows first and have them
    // overwritten by this one's older winners.
    auto guard = co_await _mergeLock.scopedLock();
    auto winners = co_await content::mergeWinners(_spaceId, type, std::move(rows));
    co_await storeMerged(type, std::move(winners));
}

QCoro::Task<void> TaskServiceImpl::storeMerged(ZoltbakDataType type, std::vector<base::Json> rows)
{
    using namespace local_store;
    const QString path = co_await databasePath();
    // Tasks, nodes and node notes go to the main task repository, while files, issues, links and
    // records each have their own. A new task kind needs a case here as well as its registration,
    // or its rows fall through to default and are not stored.
    switch (type) {
    case ZoltbakDataType::task:
        // The emptiness test is on the converted records, not the rows, so the repository is not
        // called when no record results.
        if (auto records = content::recordsOf<Task>(rows); !records.isEmpty())
            co_await LocalZoltTaskService::getInstance(path).batchInsertTasks(std::move(records));
        break;
    case ZoltbakDataType::taskNode:
        if (auto records = content::recordsOf<Node>(rows); !records.isEmpty())
            co_await LocalZoltTaskService::getInstance(path).batchInsertTaskNodes(std::move(records));
        break;
    case ZoltbakDataType::taskNodeNote:
        // Notes use the repository's merge call, where the other kinds use a batch insert.
        if (auto records = content::recordsOf<NoteEntry>(rows); !records.isEmpty())
            co_await LocalZoltTaskService::getInstance(path).mergeTaskNodeNoteList(std::move(records));
        break;
    case ZoltbakDataType::taskNodeFile:
        if (auto records = content::recordsOf<File>(rows); !records.isEmpty())
            co_await LocalZoltTaskNodeFileService::getInstance(path).batchInsertTaskNodeFiles(std::move(records));
        break;
    case ZoltbakDataType::taskNodeIssue:
        if (auto records = content::recordsOf<Issue>(rows); !records.isEmpty())
            co_await LocalZoltTaskNodeIssueService::getInstance(path).batchInsertTaskNodeIssues(std::move(records));
        break;
    case ZoltbakDataType::taskNodeLink:
        if (auto records = content::recordsOf<Link>(rows); !records.isEmpty())
            co_await LocalZoltTaskNodeLinkService::getInstance(path).batchInsertTaskNodeLinks(std::move(records));
        break;
    case ZoltbakDataType::taskNodeRecord:
        if (auto records = content::recordsOf<Record>(rows); !records.isEmpty())
            co_await LocalZoltTaskNodeRecordService::getInstance(path).batchInsertTaskNodeRecords(std::move(records));
        break;
    default:
        // Other kinds belong to other services; the merge store has still recorded them.
        break;
    }
}

} // namespace tavrio
