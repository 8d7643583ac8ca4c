#pragma once

#include "app/service/task/task_service.h"
#include "base/async_mutex.h"
#include "base/date_time.h"

#include <QString>

namespace tavrio {

// The task service of one space. It keeps no rows: every operation resolves
// the space's database file and uses the repositories of that file.
class TaskServiceImpl final : public TaskService
{
public:
    static TaskServiceImpl &getInstance(const QString &spaceId);
    static void resetForTesting();

    ~TaskServiceImpl() override;

    const QString &spaceId() const { return _spaceId; }
    base::AsyncMutex &mergeLockForTesting() { return _mergeLock; }

    // Tasks
    QCoro::Task<void> createTask(Task task) override;
    QCoro::Task<void> updateTask(Task task) override;
    QCoro::Task<void> updateTaskStatus(Task task) override;
    QCoro::Task<void> deleteTask(QStringList uuids) override;
    QCoro::Task<void> copyTask(QString uuid) override;
    QCoro::Task<std::optional<Task>> queryTask(QString uuid) override;
    QCoro::Task<QList<Task>> queryTaskList(QString keyword, QStringList tagNames, QString dayText) override;
    QCoro::Task<Response> queryPage(cloud_client::ZoltPageRequest request) override;
    QCoro::Task<Response> queryPageFilter() override;
    QCoro::Task<QStringList> queryTaskTagList() override;
    QCoro::Task<Response> queryHeartMap() override;
    QCoro::Task<Response> queryTaskStatistics() override;

    // Items and item notes
    QCoro::Task<void> createTaskNode(Node node) override;
    QCoro::Task<void> updateTaskNode(Node node) override;
    QCoro::Task<void> updateTaskNodeStatus(Node node) override;
    QCoro::Task<void> deleteTaskNodeList(QStringList uuids) override;
    QCoro::Task<void> updateTaskNodeList(QList<Node> nodes) override;
    QCoro::Task<QList<Node>> queryTaskNodeList(QString keyword, QString dayText) override;
    QCoro::Task<QList<Node>> queryTaskNodeListByTaskId(QString taskUuid) override;
    QCoro::Task<std::optional<NoteEntry>> queryTaskNodeNote(QString nodeUuid) override;
    QCoro::Task<std::optional<NoteEntry>> createTaskNodeNote(QString nodeUuid, QString text) override;
    QCoro::Task<std::optional<NoteEntry>> updateTaskNodeNote(QString nodeUuid, QString text) override;

    // Progress records and tracked time
    QCoro::Task<void> createTaskNodeRecord(Record record) override;
    QCoro::Task<void> updateTaskNodeRecord(Record record) override;
    QCoro::Task<void> deleteTaskNodeRecord(QString uuid) override;
    QCoro::Task<QList<Record>> queryTaskNodeRecordList(QString taskUuid) override;
    QCoro::Task<std::optional<qint64>> queryTaskActualTime(QString taskUuid) override;
    QCoro::Task<std::optional<qint64>> queryTaskTodayActualTime(QString taskUuid) override;
    QCoro::Task<std::optional<qint64>> queryTaskNodeActualTime(QString taskUuid, QString nodeUuid) override;

    // Files, issues and links of items
    QCoro::Task<void> createTaskFile(File file) override;
    QCoro::Task<void> updateTaskFile(File file) override;
    QCoro::Task<void> deleteTaskFile(QString uuid) override;
    QCoro::Task<QList<File>> queryTaskFile(QString nodeUuid, bool wholeTask) override;
    QCoro::Task<QList<File>> queryTaskFilesByFileId(QString fileId) override;
    QCoro::Task<void> createTaskIssue(Issue issue) override;
    QCoro::Task<std::optional<Issue>> updateTaskIssue(Issue issue) override;
    QCoro::Task<void> deleteTaskIssue(QString uuid) override;
    QCoro::Task<QList<Issue>> queryTaskIssue(QString nodeUuid) override;
    QCoro::Task<void> createTaskLink(Link link) override;
    QCoro::Task<void> updateTaskLink(Link link) override;
    QCoro::Task<void> deleteTaskLink(QString uuid) override;
    QCoro::Task<QList<Link>> queryTaskLink(QString nodeUuid) override;

    // Charts of one year
    QCoro::Task<Response> queryTaskDailyCountStatistics(int year) override;
    QCoro::Task<Response> queryTaskWeeklyCountStatistics(int year) override;
    QCoro::Task<Response> queryTaskMonthlyCountStatistics(int year) override;
    QCoro::Task<Response> queryTaskItemDailyCountStatistics(int year) override;
    QCoro::Task<Response> queryTaskItemWeeklyCountStatistics(int year) override;
    QCoro::Task<Response> queryTaskItemMonthlyCountStatistics(int year) override;
    QCoro::Task<Response> queryTaskDailyDurationStatistics(int year) override;
    QCoro::Task<Response> queryTaskWeeklyDurationStatistics(int year) override;
    QCoro::Task<Response> queryTaskMonthlyDurationStatistics(int year) override;
    QCoro::Task<Response> queryTaskTop5TaskDurationStatistics(int year) override;
    QCoro::Task<Response> queryTaskTop5TaskNodeDurationStatistics(int year) override;

    // Synchronisation
    QCoro::Task<void> mergeRows(ZoltbakDataType type, std::vector<base::Json> rows) override;
    QCoro::Task<void> sendToZoltbak(ZoltbakDataType type, std::vector<base::Json> rows,
                                    std::optional<DataChangeType> changeType = std::nullopt) override;
    void onUpdateRows(ZoltbakDataType type, std::vector<base::Json> rows) override;

private:
    explicit TaskServiceImpl(QString spaceId);

    QCoro::Task<QString> databasePath() const;
    // "Now" at the precision the repositories store, so pushed rows match stored ones.
    static base::DateTime stampTime();
    // The push (not awaited) and the update notice of a write, two separate row copies.
    void publishWrite(ZoltbakDataType type, std::vector<base::Json> rows);
    // One repository write of a progress record, file, issue or link, then the
    // publish of the row it stored.
    template <typename Repo, typename Item>
    QCoro::Task<Item> writeStored(ZoltbakDataType type, QCoro::Task<Item> (Repo::*write)(Item), Item item);
    // The row of uuid read, removed, then published stamped as deleted; a
    // uuid that no row has publishes nothing.
    template <typename Repo, typename Item, typename Removed>
    QCoro::Task<void> deleteStored(ZoltbakDataType type, QCoro::Task<std::optional<Item>> (Repo::*lookup)(QString),
                                   QCoro::Task<Removed> (Repo::*remove)(QString), QString uuid);
    QCoro::Task<void> applyTags(QString databasePath, Task task);
    QCoro::Task<void> storeMerged(ZoltbakDataType type, std::vector<base::Json> rows);

    QString _spaceId;
    // Held only by mergeRows: merges of one space never interleave.
    base::AsyncMutex _mergeLock;
};

} // namespace tavrio
