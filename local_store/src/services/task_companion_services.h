/*
 * Declares the local storage services for the files, issues and links attached to task items. One
 * template carries the shared create, update, remove, query and batch operations, working on the
 * database path and table name it was built with. Each service fixes the record type, owns one
 * such store and passes most calls straight to it. Callers obtain a service through getInstance
 * with a database path, since the constructors are private. Database work comes back as a QCoro
 * task, so a result or failure is seen only by awaiting it.
 */
#pragma once

#include "cloud_client/shared/zolt_response.h"
#include "cloud_client/src/protocol/entity_records.h"

#include <qcoro/qcorotask.h>

#include <QList>

namespace local_store {

// The shared shape of the files, issues and links of task items.
template <typename Record>
class TaskCompanionStore
{
public:
    explicit TaskCompanionStore(QString path, QString table);

    // Records are taken by value here and in the calls below, because a coroutine can outlive the
    // expression that called it; a reference to a temporary would dangle after the first
    // suspension.
    QCoro::Task<Record> create(Record record);
    QCoro::Task<Record> update(Record record);
    QCoro::Task<cloud_client::ZoltResponse> remove(QString uuid);
    QCoro::Task<QList<Record>> queryByNode(QString nodeUuid);
    // The live row with exactly this uuid.
    QCoro::Task<std::optional<Record>> queryByUuid(QString uuid);
    QCoro::Task<void> batchInsert(QList<Record> records);

    // Returns a reference into the store, valid only as long as the store itself.
    const QString &path() const { return _path; }

private:
    QCoro::Task<QList<Record>> queryNode(QString nodeUuid);
    QCoro::Task<std::optional<Record>> queryUuid(QString uuid);
    QCoro::Task<void> insertAll(QList<Record> records);

    QString _path;
    QString _table;
};

class LocalZoltTaskNodeFileService final
{
public:
    using Record = cloud_client::ZoltTaskNodeFile;
    static LocalZoltTaskNodeFileService &getInstance(const QString &databasePath);
    static void resetForTesting();

    // The inline forwarders are ordinary functions, not coroutines: they move the argument into
    // the store's by-value parameter and return the store's own task, which adds no second
    // coroutine frame.
    QCoro::Task<Record> createTaskFile(Record r) { return _store.create(std::move(r)); }
    QCoro::Task<Record> updateTaskFile(Record r) { return _store.update(std::move(r)); }
    QCoro::Task<cloud_client::ZoltResponse> deleteTaskFile(QString uuid) { return _store.remove(std::move(uuid)); }
    // wholeTask: the files of every live item of the item's task.
    QCoro::Task<QList<Record>> queryTaskFile(QString nodeUuid, bool wholeTask = false);
    QCoro::Task<std::optional<Record>> queryTaskFileByUuid(QString uuid) { return _store.queryByUuid(std::move(uuid)); }
    // The live attachments of one file of the space, newest first; none for an empty id.
    QCoro::Task<QList<Record>> queryTaskFilesByFileId(QString fileId);
    QCoro::Task<void> batchInsertTaskNodeFiles(QList<Record> r) { return _store.batchInsert(std::move(r)); }

private:
    explicit LocalZoltTaskNodeFileService(QString path);
    QCoro::Task<QList<Record>> queryTaskFiles(QString nodeUuid);
    QCoro::Task<QList<Record>> queryFileId(QString fileId);
    // Held by value, so the store lives exactly as long as the service around it.
    TaskCompanionStore<Record> _store;
};

// Deleting is the one operation not forwarded inline here, because it answers an empty uuid with
// its own response.
class LocalZoltTaskNodeIssueService final
{
public:
    using Record = cloud_client::ZoltTaskNodeIssue;
    static LocalZoltTaskNodeIssueService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<Record> createTaskIssue(Record r) { return _store.create(std::move(r)); }
    QCoro::Task<Record> updateTaskIssue(Record r) { return _store.update(std::move(r)); }
    // Code 500 "uuid is required" for an empty uuid.
    QCoro::Task<cloud_client::ZoltResponse> deleteTaskIssueByUuid(QString uuid);
    QCoro::Task<QList<Record>> queryTaskIssue(QString nodeUuid) { return _store.queryByNode(std::move(nodeUuid)); }
    QCoro::Task<std::optional<Record>> queryTaskIssueByUuid(QString uuid)
    {
        return _store.queryByUuid(std::move(uuid));
    }
    QCoro::Task<void> batchInsertTaskNodeIssues(QList<Record> r) { return _store.batchInsert(std::move(r)); }

private:
    explicit LocalZoltTaskNodeIssueService(QString path);
    TaskCompanionStore<Record> _store;
};

// Adds no rules of its own to the public operations: each create, update, delete, query and batch
// insert goes unchanged to the store.
class LocalZoltTaskNodeLinkService final
{
public:
    using Record = cloud_client::ZoltTaskNodeLink;
    static LocalZoltTaskNodeLinkService &getInstance(const QString &databasePath);
    static void resetForTesting();

    QCoro::Task<Record> createTaskLink(Record r) { return _store.create(std::move(r)); }
    QCoro::Task<Record> updateTaskLink(Record r) { return _store.update(std::move(r)); }
    QCoro::Task<cloud_client::ZoltResponse> deleteTaskLink(QString uuid) { return _store.remove(std::move(uuid)); }
    QCoro::Task<QList<Record>> queryTaskLink(QString nodeUuid) { return _store.queryByNode(std::move(nodeUuid)); }
    QCoro::Task<std::optional<Record>> queryTaskLinkByUuid(QString uuid) { return _store.queryByUuid(std::move(uuid)); }
    QCoro::Task<void> batchInsertTaskNodeLinks(QList<Record> r) { return _store.batchInsert(std::move(r)); }

private:
    explicit LocalZoltTaskNodeLinkService(QString path);
    TaskCompanionStore<Record> _store;
};

} // namespace local_store
