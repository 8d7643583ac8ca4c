#pragma once

#include "base/sql/row_map.h"
#include "cloud_client/shared/zolt_page_request.h"
#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QStringList>

namespace local_store {

class SqlBatch;

// Tasks of one space file: writes, lists, the task table page and its figures.
class LocalZoltTaskService final
{
public:
    using Task = cloud_client::ZoltTask;

    static LocalZoltTaskService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<void> createTask(Task task);
    QCoro::Task<void> updateTask(Task task);
    QCoro::Task<void> updateTaskStatus(Task task);
    QCoro::Task<void> deleteTask(QStringList uuids);
    QCoro::Task<void> copyTask(QString uuid);
    QCoro::Task<std::optional<Task>> queryTask(QString uuid);
    QCoro::Task<QList<Task>> queryTaskList(QString keyword, QStringList tagNames, QString dayText);
    QCoro::Task<cloud_client::ZoltResponse> queryPage(cloud_client::ZoltPageRequest request);
    QCoro::Task<cloud_client::ZoltResponse> queryPageFilter();
    QCoro::Task<QStringList> queryTaskTagList();
    QCoro::Task<cloud_client::ZoltResponse> queryTaskStatistics();
    QCoro::Task<cloud_client::ZoltResponse> queryHeartMap();
    QCoro::Task<void> batchInsertTasks(QList<Task> tasks);
    QCoro::Task<QList<base::RowMap>> removeTagFromAllTasks(QString tagName);
    QCoro::Task<QList<base::RowMap>> renameTagInAllTasks(QString oldName, QString newName);

    using Node = cloud_client::ZoltTaskNode;
    using NoteRecord = cloud_client::ZoltTaskNodeNoteRecord;

    QCoro::Task<void> createTaskNode(Node node);
    QCoro::Task<void> updateTaskNode(Node node);
    QCoro::Task<void> updateTaskNodeStatus(Node node);
    QCoro::Task<void> deleteTaskNodeList(QStringList uuids);
    // Writes every item as given in one transaction; each gets a fresh updateTime.
    QCoro::Task<QList<Node>> updateTaskNodeList(QList<Node> nodes);
    QCoro::Task<QList<Node>> queryTaskNodeList(QString keyword, QString dayText);
    QCoro::Task<QList<Node>> queryTaskNodeListByTaskId(QString taskUuid);
    // The live items that carry exactly one of the uuids, in no set order.
    QCoro::Task<QList<Node>> queryTaskNodesByUuids(QStringList uuids);
    QCoro::Task<std::optional<NoteRecord>> queryTaskNodeNote(QString nodeUuid);
    QCoro::Task<std::optional<NoteRecord>> createTaskNodeNote(QString nodeUuid, QString text);
    QCoro::Task<std::optional<NoteRecord>> updateTaskNodeNote(QString nodeUuid, QString text);
    QCoro::Task<void> mergeTaskNodeNoteList(QList<NoteRecord> entries);
    QCoro::Task<void> batchInsertTaskNodes(QList<Node> nodes);

    // The columns a column filter or an order key may name; anything else is ignored.
    static bool isTaskColumn(const QString &name);

private:
    explicit LocalZoltTaskService(QString path);
    QCoro::Task<void> writeUpdate(Task task);
    QCoro::Task<void> deleteAll(QStringList uuids);
    QCoro::Task<void> insertAll(QList<Task> tasks);
    QCoro::Task<void> writeNodeUpdate(Node node);
    QCoro::Task<QList<Node>> writeNodeUpdates(QList<Node> nodes);
    QCoro::Task<void> deleteNodes(QStringList uuids);
    QCoro::Task<void> insertNodes(QList<Node> nodes);
    QCoro::Task<QList<Node>> nodesByUuids(QStringList uuids);
    // The note entry an item's note row names, as a merge sees it.
    struct PointedEntry
    {
        bool hasRow = false;
        QString recordId;
        qint64 changedAt = 0;
    };
    // Points the item's note row at a received entry unless it names one changed later.
    QCoro::Task<void> pointNoteAt(NoteRecord entry, QHash<QString, PointedEntry> &pointed, SqlBatch &batch);

    QString _path;
};

} // namespace local_store
