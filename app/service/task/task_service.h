#pragma once

#include "app/service/sync/data_change_notifier.h"
#include "app/service/sync/zoltbak_data_type.h"
#include "base/json_util.h"
#include "cloud_client/shared/zolt_page_request.h"
#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace tavrio {

// The tasks of one space with their items, item notes, progress records,
// files, issues and links, and the task charts. Every write is handed to the
// space's backup bridge and announced as an update on the change bus.
class TaskService
{
public:
    using Task = cloud_client::ZoltTask;
    using Node = cloud_client::ZoltTaskNode;
    using NoteEntry = cloud_client::ZoltTaskNodeNoteRecord;
    using Record = cloud_client::ZoltTaskNodeRecord;
    using File = cloud_client::ZoltTaskNodeFile;
    using Issue = cloud_client::ZoltTaskNodeIssue;
    using Link = cloud_client::ZoltTaskNodeLink;
    using Response = cloud_client::ZoltResponse;

    // The service of the given space, or of the current one.
    static TaskService &forSpace(const std::optional<QString> &spaceId = std::nullopt);

    virtual ~TaskService();

    // Tasks
    virtual QCoro::Task<void> createTask(Task task) = 0;
    virtual QCoro::Task<void> updateTask(Task task) = 0;
    virtual QCoro::Task<void> updateTaskStatus(Task task) = 0;
    virtual QCoro::Task<void> deleteTask(QStringList uuids) = 0;
    virtual QCoro::Task<void> copyTask(QString uuid) = 0;
    virtual QCoro::Task<std::optional<Task>> queryTask(QString uuid) = 0;
    virtual QCoro::Task<QList<Task>> queryTaskList(QString keyword, QStringList tagNames, QString dayText) = 0;
    virtual QCoro::Task<Response> queryPage(cloud_client::ZoltPageRequest request) = 0;
    virtual QCoro::Task<Response> queryPageFilter() = 0;
    virtual QCoro::Task<QStringList> queryTaskTagList() = 0;
    virtual QCoro::Task<Response> queryHeartMap() = 0;
    virtual QCoro::Task<Response> queryTaskStatistics() = 0;

    // Items and item notes
    virtual QCoro::Task<void> createTaskNode(Node node) = 0;
    virtual QCoro::Task<void> updateTaskNode(Node node) = 0;
    virtual QCoro::Task<void> updateTaskNodeStatus(Node node) = 0;
    virtual QCoro::Task<void> deleteTaskNodeList(QStringList uuids) = 0;
    // A renumbering of a task's items: of the given items only those whose
    // orderIndex or puuid differ from the stored row are written, in one
    // transaction, one push and one change event.
    virtual QCoro::Task<void> updateTaskNodeList(QList<Node> nodes) = 0;
    virtual QCoro::Task<QList<Node>> queryTaskNodeList(QString keyword, QString dayText) = 0;
    virtual QCoro::Task<QList<Node>> queryTaskNodeListByTaskId(QString taskUuid) = 0;
    virtual QCoro::Task<std::optional<NoteEntry>> queryTaskNodeNote(QString nodeUuid) = 0;
    virtual QCoro::Task<std::optional<NoteEntry>> createTaskNodeNote(QString nodeUuid, QString text) = 0;
    virtual QCoro::Task<std::optional<NoteEntry>> updateTaskNodeNote(QString nodeUuid, QString text) = 0;

    // Progress records and tracked time
    virtual QCoro::Task<void> createTaskNodeRecord(Record record) = 0;
    virtual QCoro::Task<void> updateTaskNodeRecord(Record record) = 0;
    virtual QCoro::Task<void> deleteTaskNodeRecord(QString uuid) = 0;
    virtual QCoro::Task<QList<Record>> queryTaskNodeRecordList(QString taskUuid) = 0;
    virtual QCoro::Task<std::optional<qint64>> queryTaskActualTime(QString taskUuid) = 0;
    virtual QCoro::Task<std::optional<qint64>> queryTaskTodayActualTime(QString taskUuid) = 0;
    virtual QCoro::Task<std::optional<qint64>> queryTaskNodeActualTime(QString taskUuid, QString nodeUuid) = 0;

    // Files, issues and links of items
    virtual QCoro::Task<void> createTaskFile(File file) = 0;
    virtual QCoro::Task<void> updateTaskFile(File file) = 0;
    virtual QCoro::Task<void> deleteTaskFile(QString uuid) = 0;
    virtual QCoro::Task<QList<File>> queryTaskFile(QString nodeUuid, bool wholeTask) = 0;
    // The live attachments of one file of the space (by its file id, not their own uuid).
    virtual QCoro::Task<QList<File>> queryTaskFilesByFileId(QString fileId) = 0;
    virtual QCoro::Task<void> createTaskIssue(Issue issue) = 0;
    virtual QCoro::Task<std::optional<Issue>> updateTaskIssue(Issue issue) = 0;
    virtual QCoro::Task<void> deleteTaskIssue(QString uuid) = 0;
    virtual QCoro::Task<QList<Issue>> queryTaskIssue(QString nodeUuid) = 0;
    virtual QCoro::Task<void> createTaskLink(Link link) = 0;
    virtual QCoro::Task<void> updateTaskLink(Link link) = 0;
    virtual QCoro::Task<void> deleteTaskLink(QString uuid) = 0;
    virtual QCoro::Task<QList<Link>> queryTaskLink(QString nodeUuid) = 0;

    // Charts of one year
    virtual QCoro::Task<Response> queryTaskDailyCountStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskWeeklyCountStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskMonthlyCountStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskItemDailyCountStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskItemWeeklyCountStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskItemMonthlyCountStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskDailyDurationStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskWeeklyDurationStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskMonthlyDurationStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskTop5TaskDurationStatistics(int year) = 0;
    virtual QCoro::Task<Response> queryTaskTop5TaskNodeDurationStatistics(int year) = 0;

    // Synchronisation
    virtual QCoro::Task<void> mergeRows(ZoltbakDataType type, std::vector<base::Json> rows) = 0;
    virtual QCoro::Task<void> sendToZoltbak(ZoltbakDataType type, std::vector<base::Json> rows,
                                            std::optional<DataChangeType> changeType = std::nullopt) = 0;
    virtual void onUpdateRows(ZoltbakDataType type, std::vector<base::Json> rows) = 0;
};

} // namespace tavrio
